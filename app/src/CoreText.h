// Small helpers the document, the analysis run and the launcher share: the plain message box,
// the reason a text file was not read, and the document's file steps told when they fail.
#pragma once

#include <functional>
#include <string>

#include "platform/file.h"
#include "platform/path.h"
#include "platform/message.h"
#include "platform/textfile.h"

namespace coretext {

inline int Message(const std::string& text, unsigned style = plat::kMbOk) {
  return plat::MessageBox(nullptr, text, "", style);
}

// The text with, on a line of its own, why the last text file read on this thread was refused
// or not read whole (a library reports only that it failed). Clear the reader's problem with
// plat::ClearTextReadProblem before the call whose failure this explains.
inline std::string WithReadProblem(const std::string& text) {
  const std::string problem = plat::LastTextReadProblem();
  return problem.empty() ? text : text + "\n" + problem;
}

// A file step that failed, told naming the file.
inline void ReportFile(plat::FileError::Cause cause, const std::string& path) {
  plat::ReportError(plat::FileError(cause, path, plat::FileErrorText(cause, path)));
}

// `from` copied whole to `to`; a failure is told naming the file it concerns.
inline bool CopyWhole(const std::string& from, const std::string& to) {
  plat::CopyFailure failure;
  if (plat::CopyFileWhole(from, to, &failure)) return true;
  plat::ReportCopyFailure(failure);
  return false;
}

// The folder made (with its parents); a failure is told as access denied to it.
inline bool MakeFolder(const std::string& folder) {
  if (plat::CreateDirectories(folder)) return true;
  ReportFile(plat::FileError::kAccessDenied, folder);
  return false;
}

// The solver input `target` composed from a copy of `source` and what `append` adds to that copy
// (given its path), put in its place whole only when every step succeeded. A failure to read
// `source` is told by `sourceUnread` where one is given, as any other copy failure otherwise;
// `append` tells its own failures.
inline bool ComposeSolverInput(const std::string& source, const std::string& target,
                               const std::function<bool(const std::string& copy)>& append,
                               const std::function<void(const plat::CopyFailure&)>& sourceUnread = {}) {
  plat::FileReplacement composed;
  plat::FileError::Cause cause = plat::FileError::kGeneric;
  if (!composed.Begin(target, &cause)) {
    ReportFile(cause, target);
    return false;
  }
  plat::CopyFailure copy;
  if (!plat::CopyFileBytes(source, composed.TempPath(), &copy)) {
    if (copy.path == source && sourceUnread) {
      sourceUnread(copy);
      return false;
    }
    if (copy.path != source) copy.path = target;  // the temporary file stands for the target
    plat::ReportCopyFailure(copy);
    return false;
  }
  if (!append(composed.TempPath())) return false;
  if (!composed.Commit(&cause)) {
    ReportFile(cause, target);
    return false;
  }
  return true;
}

}  // namespace coretext

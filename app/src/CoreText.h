// Small helpers the document, the analysis run and the launcher share: the plain message box,
// the reason a text file was not read, and the document's file steps told when they fail.
#pragma once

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

}  // namespace coretext

// Small helpers the document, the analysis run and the launcher share: a text item of a record
// and the plain message box.
#pragma once

#include <string>

#include "Lodric.h"
#include "platform/message.h"
#include "platform/textfile.h"

namespace coretext {

// Text item `index` of a record, read through a buffer of `size` bytes.
inline std::string StrData(const CData2* record, int index, int size = 1024) {
  std::string buffer(static_cast<size_t>(size) + 1, '\0');
  GetCData2StrData(record, index, buffer.data(), size);
  return buffer.c_str();
}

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

}  // namespace coretext

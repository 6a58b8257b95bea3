// Small helpers the document, the analysis run and the launcher share: the plain message box
// and the reason a text file was not read.
#pragma once

#include <string>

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

}  // namespace coretext

// Stand-in programs for the solver programs and the outside programs: small shell scripts
// that log how they were started and write what the real ones would.
#pragma once

#include <string>
#include <vector>

namespace doctest {

// Writes an executable shell script at `path` (folders created) running `body`.
void WriteProgram(const std::string& path, const std::string& body);

// The lines of a log file written by stand-ins ("" lines dropped, CR removed).
std::vector<std::string> LogLines(const std::string& path);

// True once process `pid` is gone (or only a zombie), waiting up to a few seconds for it.
bool ProcessGone(int pid);

}  // namespace doctest

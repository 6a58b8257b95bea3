// Cavell: the pre-check program, run in the solver folder with no arguments.
#include <iostream>

#include "precheck/precheckmain.h"
#include "solvercore/zeroedmemory.h"

int main() {
  core::LeaveMappingsToExit();
  return precheck::PreCheckMain(0, std::cin);
}

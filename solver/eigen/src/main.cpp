// Modrin: the eigenvalue program, run in the solver folder with no arguments.
#include <iostream>

#include "eigen/EigenMain.h"
#include "solvercore/zeroedmemory.h"

int main() {
  core::LeaveMappingsToExit();
  return eigen::EigenMain(0, std::cin);
}

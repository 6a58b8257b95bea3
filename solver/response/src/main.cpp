// Tarrow: the response analysis program, run in the solver folder with no arguments.
#include <iostream>

#include "response/ResponseMain.h"
#include "solvercore/zeroedmemory.h"

int main() {
  core::LeaveMappingsToExit();
  return response::ResponseMain(0, std::cin);
}

// Cavell: the pre-check program, run in the solver folder with no arguments.
#include <iostream>

#include "precheck/precheckmain.h"

int main() { return precheck::PreCheckMain(0, std::cin); }

// Modrin: the eigenvalue program, run in the solver folder with no arguments.
#include <iostream>

#include "eigen/EigenMain.h"

int main() { return eigen::EigenMain(0, std::cin); }

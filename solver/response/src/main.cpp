// Tarrow: the response analysis program, run in the solver folder with no arguments.
#include <iostream>

#include "response/ResponseMain.h"

int main() { return response::ResponseMain(0, std::cin); }

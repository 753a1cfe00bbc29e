/*
 * Hands the command-line arguments, without the program's name, to StarterMain.
 */
#include <string>
#include <vector>

#include "starter/StarterMain.h"

int main(int argc, char** argv) { return StarterMain(std::vector<std::string>(argv + 1, argv + argc)); }

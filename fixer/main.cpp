/*
 * Drops argv[0] and returns FixerMain's result as the exit code.
 */
#include <string>
#include <vector>

#include "fixer/Fixer.h"

int main(int argc, char** argv) { return FixerMain(std::vector<std::string>(argv + 1, argv + argc)); }

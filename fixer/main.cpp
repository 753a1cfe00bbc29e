#include "fixer/Fixer.h"

int main() { return FixerMain(); }

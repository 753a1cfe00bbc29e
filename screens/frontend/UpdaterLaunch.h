#pragma once
// Starting the updater from the main menu: the updater program lies beside
// the game's own executable and is started with an argument vector, never
// through a shell or a path cut out of the command line.
#include <string>

// The updater's path in the folder of gameExecutable (a full path); empty
// when the folder cannot be told.
std::string UpdaterPathBeside(const std::string& gameExecutable);
// Starts the updater beside this process's executable; its process id, or -1.
int StartUpdater();

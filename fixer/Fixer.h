#pragma once
// The fixer: puts the updater's downloaded new copy ("New" before the
// updater's name) in place of the updater in the fixer's own folder (the
// installation, wherever the fixer was started from) and starts the updater
// again with the arguments "_execl" and "two", by which the updater knows not
// to hand over to the fixer once more.
#include <string>
#include <vector>

// The program's entry: works in its executable's folder and hands its
// arguments (the starter's own) on to the restarted starter; always 0.
int FixerMain(const std::vector<std::string>& arguments);

// First finishes or undoes an update cut short, then the swap and the restart
// in the folder.
void RunFixer(const std::string& folder, const std::vector<std::string>& arguments = {});

// Renames the new copy over the updater when the new copy is a regular file.
// The rename replaces the old file in one step, so a failure leaves both files
// as they were. True when the new copy was put in place.
bool SwapInNewUpdater(const std::string& folder);

// Starts the folder's updater with the restart arguments and then `passed`;
// its process id, or -1.
int StartUpdater(const std::string& folder, const std::vector<std::string>& passed = {});

// The paths of the swap, made the way the installation names them.
std::string NewUpdaterPath(const std::string& folder);
std::string UpdaterPath(const std::string& folder);

#pragma once
// The starter program: one instance per game folder, the hand-over to the
// fixer, then its fixed 400 x 300 window until it is closed or the game starts.
#include <string>
#include <vector>

inline constexpr char kStarterWindowTitle[] = "Solvantis Updater";
inline constexpr char kStarterInstanceName[] = "runzlm";

// arguments: the words after the program name. The exit code: 0, or -1 after
// the hand-over to the fixer.
int StarterMain(const std::vector<std::string>& arguments);

// Whether any argument asks for an update ("-update" in any letter case,
// anywhere in the joined argument text).
bool AsksForUpdate(const std::vector<std::string>& arguments);

#pragma once
// The front end's button sounds: one ".bsnd" per scene, beside the scene's
// mesh, from each text list in `sources` (this module's sources/ folder).
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "ui/3d/3DUISoundFile.h"

struct ShellSoundList {
  std::string file;  // under the data tree
  std::vector<UISoundRecord> records;
};

// A list's text: "file <path>", "select|hover|unhover|deselect <sound>" (the
// sounds of every button after it), and one button a line, named through its
// containers ("GROUP/BUTTON"). False for a line it does not take or a list
// without a file.
bool ParseShellSoundList(std::string_view text, ShellSoundList& out);

bool WriteShellSoundContent(const std::filesystem::path& sources, const std::filesystem::path& dataRoot,
                            std::vector<std::string>& written);

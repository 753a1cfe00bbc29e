#pragma once
// The sample game's tree-control link texture (data/textures/treelinks.tga):
// 32 x 32 pixels, light grey on transparent. The left half holds the expand
// boxes (expanded above, collapsed below); the right half the line pieces:
// a vertical line and the first top-level corner above, the middle and last
// child joints below.
#include <cstdint>
#include <string>
#include <vector>

std::vector<uint8_t> WriteSampleTreeLinks();
// Writes the texture to a file; false when it cannot be written.
bool WriteSampleTreeLinksFile(const std::string& path);

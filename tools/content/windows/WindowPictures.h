#pragma once
// The picture series of the windows, drawn from the sources the game's
// meshes are made from: each structure type in its own shape and colours,
// each character type's head in its own skin, hair, hat and shirt, and the
// ship's decks with one of them lit.
#include <filesystem>
#include <vector>

#include "tools/content/Painter.h"

// Frame n of "BuildingPics" shows the structure type whose picture frame is n
// (a plain marked box for a frame that no type uses).
std::vector<Canvas> PaintBuildingPictures(const std::filesystem::path& sourceRoot, int width, int height,
                                          PaintColour sky);
std::vector<Canvas> PaintStaffHeads(const std::filesystem::path& sourceRoot, int width, int height,
                                    PaintColour backdrop);
std::vector<Canvas> PaintGuestHeads(const std::filesystem::path& sourceRoot, int width, int height,
                                    PaintColour backdrop);
std::vector<Canvas> PaintDecks(int width, int height, PaintColour sky);

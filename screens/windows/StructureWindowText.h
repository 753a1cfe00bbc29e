#pragma once
// What the building window says about a building: its picture frame, whether
// it is a decoration, and its Information page.
#include <cstdint>
#include <string>
#include <vector>

inline constexpr int32_t kUnknownBuildingFrame = 55;

// The frame of "BuildingPics" for the type's unique name (compared exactly).
int32_t BuildingPictureFrame(const std::string& uniqueName);
bool IsDecoration(const std::string& uniqueName);

struct StructureFacts {
  std::string name;
  float cost = 0.0f;
  float condition = 1.0f;
  float construction = 1.0f;
  float operatingCost = 0.0f;
  std::vector<float> guestPrices;  // the UseCost of each use point that serves guests
  int32_t employees = 0;
  int32_t customers = 0;
  uint32_t wallTheme = 0;
  bool open = true;
};

std::string StructureInformationText(const StructureFacts& facts);

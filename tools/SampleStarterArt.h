#pragma once
// The sample starter's art set (data/ui/updater/main.bin): a 400 x 300
// "BackGround" gradient and the four buttons "Play", "Varnholt", "Quillmoor"
// and "Update", stacked in the middle, each with normal, hover and pressed
// frames whose hit boxes cover the button.
#include <cstdint>
#include <string>
#include <vector>

struct SampleButtonPlace {
  const char* name;
  int32_t left, top, right, bottom;  // inclusive
};
inline constexpr SampleButtonPlace kSampleStarterButtons[] = {
    {"Play", 120, 60, 279, 95},
    {"Varnholt", 120, 110, 279, 145},
    {"Quillmoor", 120, 160, 279, 195},
    {"Update", 120, 210, 279, 245},
};

std::vector<uint8_t> WriteSampleStarterArtSet();
// false when the file cannot be written.
bool WriteSampleStarterArtFile(const std::string& path);

#pragma once
// Our writer of art-set files: named entries of frames, each frame a list of
// QM pictures placed relative to the sprite. Tests, fuzz seeds and the sample
// data's interface art are made with it.
#include <cstdint>
#include <string>
#include <vector>

struct ArtSetWriterImage {
  int32_t used[4] = {0, 0, 0, 0};  // left, top, right, bottom of the used part (inclusive)
  int32_t x = 0;                   // placement relative to the sprite
  int32_t y = 0;
  std::vector<uint8_t> qm;  // the QM picture (see ImageWriter.h)
};

struct ArtSetWriterFrame {
  int32_t hitBox[4] = {-1, 0, 0, 0};  // left -1: no box
  float time = 0.1f;
  uint32_t hitMode = 0;  // non-zero: hit-test the pictures' pixels
  std::vector<ArtSetWriterImage> images;
};

struct ArtSetWriterEntry {
  std::string name;  // at most 63 characters
  std::vector<ArtSetWriterFrame> frames;
};

std::vector<uint8_t> WriteArtSet(const std::vector<ArtSetWriterEntry>& entries);
// Writes the bytes to a file; false when it cannot be written.
bool WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes);

#pragma once
// Soft sprite pictures for particles and light blobs, painted by formula:
// a colour with an alpha shape, square, as a 32-bit TGA.
#include <cstdint>
#include <string>
#include <vector>

enum class SpriteShape : uint8_t {
  kGlow,   // a round blob fading from the centre
  kPuff,   // a cloudy blob with a ragged edge
  kDrop,   // a tall thin streak
  kFlake,  // a six-armed star
  kSpark,  // a bright point with a cross glint
};

// False for a name that is no shape.
bool ParseSpriteShape(const std::string& name, SpriteShape& out);

struct SpriteRecipe {
  std::string path;  // below the data folder
  int size = 32;     // width and height in pixels
  SpriteShape shape = SpriteShape::kGlow;
  uint8_t red = 255, green = 255, blue = 255;
};

inline constexpr int kMinSpriteSize = 4;
inline constexpr int kMaxSpriteSize = 256;

std::vector<uint8_t> WriteSpriteTga(const SpriteRecipe& recipe);

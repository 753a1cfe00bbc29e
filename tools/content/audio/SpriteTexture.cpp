/*
 * Paints a square sprite by evaluating an alpha formula at each pixel's centre; the colour is the
 * same everywhere and only alpha draws the shape. WriteSpriteTga maps pixels to -1..1, ShapeAlpha
 * gives the opacity there, and WriteTga packs the result.
 */
#include "tools/content/audio/SpriteTexture.h"

#include <algorithm>
#include <cmath>

#include "tools/ImageWriter.h"

namespace {

// Alpha (0..1) of the shape at a point of the square, both coordinates in
// -1..1 from the centre.
double ShapeAlpha(SpriteShape shape, double x, double y) {
  const double r = std::sqrt(x * x + y * y);
  // 1 at the centre and 0 from the inscribed circle outwards, so the corners stay clear in shapes
  // scaled by it.
  const double fall = std::max(0.0, 1.0 - r);
  switch (shape) {
    case SpriteShape::kGlow: return fall * fall;
    case SpriteShape::kPuff: {
      // Lumps around the edge from a few fixed ripples of the angle.
      const double angle = std::atan2(y, x);
      // The edge radius stays within 0.6 to 1.0. Whole multiples of the angle make the ripples
      // meet where atan2 jumps from pi to -pi.
      const double edge = 0.8 + 0.12 * std::sin(5.0 * angle) + 0.08 * std::sin(9.0 * angle + 1.3);
      return std::clamp((edge - r) / 0.35, 0.0, 1.0) * (0.7 + 0.3 * fall);
    }
    case SpriteShape::kDrop: {
      // Weighting x by 4 before squaring makes the streak a quarter as wide as tall: alpha reaches
      // 0 at x = 0.25 but at y = 1.
      const double stretched = std::sqrt(x * x * 16.0 + y * y);
      return std::pow(std::max(0.0, 1.0 - stretched), 1.5);
    }
    case SpriteShape::kFlake: {
      const double angle = std::atan2(y, x);
      // The absolute cosine peaks every 60 degrees, giving six arms; the high power thins them,
      // leaving about 0.03 at 10 degrees off an arm.
      const double arm = std::pow(std::abs(std::cos(3.0 * angle)), 24.0);
      return std::clamp(arm * fall * 1.5 + std::max(0.0, 1.0 - r * 5.0), 0.0, 1.0);
    }
    case SpriteShape::kSpark: {
      const double core = std::pow(fall, 4.0);
      const double glint = std::max(0.0, 1.0 - std::abs(x) * 12.0) * fall + std::max(0.0, 1.0 - std::abs(y) * 12.0) * fall;
      return std::clamp(core + 0.6 * glint, 0.0, 1.0);
    }
  }
  return 0.0;
}

}  // namespace

bool ParseSpriteShape(const std::string& name, SpriteShape& out) {
  static constexpr struct {
    const char* name;
    SpriteShape shape;
  } kShapes[] = {{"glow", SpriteShape::kGlow},
                 {"puff", SpriteShape::kPuff},
                 {"drop", SpriteShape::kDrop},
                 {"flake", SpriteShape::kFlake},
                 {"spark", SpriteShape::kSpark}};
  // On no match, out keeps the value the caller gave it.
  for (const auto& entry : kShapes) {
    if (name == entry.name) {
      out = entry.shape;
      return true;
    }
  }
  return false;
}

std::vector<uint8_t> WriteSpriteTga(const SpriteRecipe& recipe) {
  const int size = recipe.size;
  std::vector<uint8_t> pixels;
  pixels.reserve(static_cast<size_t>(size) * size * 4);
  for (int row = 0; row < size; ++row) {
    for (int column = 0; column < size; ++column) {
      // Pixel centres, so the picture is symmetric about its middle.
      const double x = (column + 0.5) / size * 2.0 - 1.0;
      const double y = (row + 0.5) / size * 2.0 - 1.0;
      const double alpha = ShapeAlpha(recipe.shape, x, y);
      pixels.insert(pixels.end(), {recipe.blue, recipe.green, recipe.red,
                                   static_cast<uint8_t>(std::lround(std::clamp(alpha, 0.0, 1.0) * 255.0))});
    }
  }
  return WriteTga(size, size, 32, pixels);
}

/*
 * Turns 32-bit ARGB images into DXT3 blocks and back. Encoding cuts the image into 4 x 4 blocks,
 * stores the alpha nibbles, fits two end colours along the main direction of the block's colours
 * and gives each texel the nearest of four palette entries. That palette comes from running the
 * decoder on a scratch block, so a change to the decoder's colour mixing also changes which
 * indices the encoder picks. No state is kept between calls.
 */
#include "render/Dxt3.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "render/PixelLayout.h"

namespace {

struct Rgb {
  float r, g, b;
};

uint16_t PackRgb565(const Rgb& c) {
  // The texel reads expand a channel without replicating its top bits, so the
  // nearest stored value is the channel divided by its step, rounded.
  auto quantise = [](float v, float step, int levels) {
    const int q = static_cast<int>(std::lround(std::clamp(v, 0.0f, 255.0f) / step));
    // 255 / 8 rounds to 32, one more than five bits hold. Without the upper clamp the value would
    // spill into the neighbouring channel or out of the 16 bits.
    return static_cast<uint16_t>(std::clamp(q, 0, levels));
  };
  return static_cast<uint16_t>(quantise(c.r, 8.0f, 31) << 11 | quantise(c.g, 4.0f, 63) << 5 |
                               quantise(c.b, 8.0f, 31));
}

// The palette the texel reads reconstruct from a colour pair.
std::array<std::array<uint8_t, 4>, 4> PaletteOf(uint16_t c0, uint16_t c1) {
  uint8_t block[16] = {};
  std::memcpy(block + 8, &c0, 2);
  std::memcpy(block + 10, &c1, 2);
  std::array<std::array<uint8_t, 4>, 4> palette{};
  for (uint8_t index = 0; index < 4; ++index) {
    // Row 0 of the indices starts at byte 12, and its lowest two bits belong to texel (0, 0), the
    // one decoded on the next line.
    block[12] = index;
    DecodeDxt3Texel(block, 0, 0, palette[index].data());
  }
  return palette;
}

// Alpha is left out, as it is stored separately. The largest sum is 3 x 255 x 255 = 195075, well
// within an int.
int SquaredError(const uint8_t* texel, const std::array<uint8_t, 4>& colour) {
  int sum = 0;
  for (int c = 0; c < 3; ++c) {
    const int d = static_cast<int>(texel[c]) - colour[c];
    sum += d * d;
  }
  return sum;
}

// Endpoints along the principal axis of the block's colours.
void ChooseEndpoints(const uint8_t texels[16][4], Rgb& low, Rgb& high) {
  Rgb mean{0, 0, 0};
  for (int i = 0; i < 16; ++i) {
    mean.r += texels[i][2];
    mean.g += texels[i][1];
    mean.b += texels[i][0];
  }
  mean = {mean.r / 16, mean.g / 16, mean.b / 16};
  // The upper triangle of the symmetric matrix: rr, rg, rb, gg, gb, bb. The sums are not divided
  // by 16, because only the direction matters.
  float cov[6] = {};
  for (int i = 0; i < 16; ++i) {
    const float r = texels[i][2] - mean.r, g = texels[i][1] - mean.g, b = texels[i][0] - mean.b;
    cov[0] += r * r, cov[1] += r * g, cov[2] += r * b, cov[3] += g * g, cov[4] += g * b, cov[5] += b * b;
  }
  // Power iteration from the covariance column of the widest channel, which
  // is never orthogonal to the principal axis unless the block is flat.
  Rgb axis{cov[0], cov[1], cov[2]};
  if (cov[3] > cov[0] && cov[3] >= cov[5]) axis = {cov[1], cov[3], cov[4]};
  if (cov[5] > cov[0] && cov[5] > cov[3]) axis = {cov[2], cov[4], cov[5]};
  // A block of one colour has no spread and gets an arbitrary axis. The loop below then stops at
  // once, and both ends come out as the mean.
  if (axis.r == 0 && axis.g == 0 && axis.b == 0) axis = {1, 1, 1};
  for (int iteration = 0; iteration < 8; ++iteration) {
    const Rgb next{cov[0] * axis.r + cov[1] * axis.g + cov[2] * axis.b,
                   cov[1] * axis.r + cov[3] * axis.g + cov[4] * axis.b,
                   cov[2] * axis.r + cov[4] * axis.g + cov[5] * axis.b};
    const float length = std::max({std::fabs(next.r), std::fabs(next.g), std::fabs(next.b)});
    // Stops before dividing by zero and keeps the last usable axis. Scaling by the largest
    // component keeps the values from growing with each round.
    if (length <= 0.0f) break;
    axis = {next.r / length, next.g / length, next.b / length};
  }
  float lowest = 0, highest = 0;
  for (int i = 0; i < 16; ++i) {
    const float t = (texels[i][2] - mean.r) * axis.r + (texels[i][1] - mean.g) * axis.g +
                    (texels[i][0] - mean.b) * axis.b;
    lowest = std::min(lowest, t);
    highest = std::max(highest, t);
  }
  // The axis is not of unit length, so a projection must be divided by its squared length. For
  // axis (1, 1, 1) and an offset of 10 in each channel, t is 30 and norm is 3, which gives back
  // 10.
  const float norm = axis.r * axis.r + axis.g * axis.g + axis.b * axis.b;
  const float scale = norm > 0 ? 1.0f / norm : 0.0f;
  low = {mean.r + axis.r * lowest * scale, mean.g + axis.g * lowest * scale, mean.b + axis.b * lowest * scale};
  high = {mean.r + axis.r * highest * scale, mean.g + axis.g * highest * scale, mean.b + axis.b * highest * scale};
}

void GatherTexels(const uint8_t* argb, uint32_t pitch, uint32_t width, uint32_t height, uint8_t texels[16][4]) {
  for (uint32_t y = 0; y < 4; ++y) {
    for (uint32_t x = 0; x < 4; ++x) {
      // Repeats the last column and row: a width of 2 reads columns 0, 1, 1, 1. Width and height
      // must be at least 1 or the subtraction wraps, which is why EncodeDxt3Block raises them
      // first.
      const uint32_t sx = std::min(x, width - 1), sy = std::min(y, height - 1);
      std::memcpy(texels[y * 4 + x], argb + static_cast<size_t>(sy) * pitch + sx * 4, 4);
    }
  }
}

}  // namespace

void EncodeDxt3Block(const uint8_t* argb, uint32_t pitch, uint32_t width, uint32_t height, uint8_t out[16]) {
  uint8_t texels[16][4];
  GatherTexels(argb, pitch, std::max(width, 1u), std::max(height, 1u), texels);
  // Alpha and indices are merged in with OR, so the block has to start at zero.
  std::memset(out, 0, 16);
  for (int i = 0; i < 16; ++i) {
    // The top four bits: within 15 of the source whether the nibble is read
    // back as nibble << 4 or as nibble x 17.
    const uint32_t nibble = texels[i][3] >> 4u;
    // Even texels take the low nibble and odd ones the high nibble; texel 5 lands in the high half
    // of byte 2.
    out[i / 2] |= static_cast<uint8_t>(nibble << (4 * (i % 2)));
  }
  Rgb low{}, high{};
  ChooseEndpoints(texels, low, high);
  uint16_t c0 = PackRgb565(high), c1 = PackRgb565(low);
  if (c0 < c1) std::swap(c0, c1);
  std::memcpy(out + 8, &c0, 2);
  std::memcpy(out + 10, &c1, 2);
  // Built after the swap, so that the indices refer to the colours in the order they are stored.
  const auto palette = PaletteOf(c0, c1);
  for (int i = 0; i < 16; ++i) {
    int best = 0;
    int bestError = SquaredError(texels[i], palette[0]);
    // With equal end colours every texel keeps index 0, since the truncated mixes could only
    // differ from the stored colour by rounding. On a tie the lower index stays.
    for (int index = 1; index < 4 && c0 != c1; ++index) {
      const int error = SquaredError(texels[i], palette[index]);
      if (error < bestError) best = index, bestError = error;
    }
    out[12 + i / 4] |= static_cast<uint8_t>(best << (2 * (i % 4)));
  }
}

std::vector<uint8_t> EncodeDxt3Image(const uint8_t* argb, uint32_t width, uint32_t height) {
  const uint32_t blocksWide = (width + 3) / 4, blocksHigh = (height + 3) / 4;
  std::vector<uint8_t> blocks(static_cast<size_t>(blocksWide) * blocksHigh * kDxt3BlockBytes);
  const uint32_t pitch = width * 4;
  for (uint32_t by = 0; by < blocksHigh; ++by) {
    for (uint32_t bx = 0; bx < blocksWide; ++bx) {
      // A block is 16 bytes wide in the source, four texels of four bytes. At the right and bottom
      // edges the remaining size is passed: an image 5 wide has two block columns, the second with
      // a width of 1.
      EncodeDxt3Block(argb + static_cast<size_t>(by * 4) * pitch + bx * 16, pitch, std::min(4u, width - bx * 4),
                      std::min(4u, height - by * 4), &blocks[(static_cast<size_t>(by) * blocksWide + bx) * 16]);
    }
  }
  return blocks;
}

// x and y must lie in 0 to 3, as they select bytes and bits within the block directly.
void DecodeDxt3Texel(const uint8_t block[16], uint32_t x, uint32_t y, uint8_t out[4]) {
  uint16_t alphaRow = 0, c0 = 0, c1 = 0;
  std::memcpy(&alphaRow, block + 2 * y, 2);
  std::memcpy(&c0, block + 8, 2);
  std::memcpy(&c1, block + 10, 2);
  auto expand = [](uint16_t c, uint8_t colour[4]) {
    colour[0] = static_cast<uint8_t>(ExtractChannel8(c, 0x1F));
    colour[1] = static_cast<uint8_t>(ExtractChannel8(c, 0x7E0));
    colour[2] = static_cast<uint8_t>(ExtractChannel8(c, 0xF800));
    colour[3] = 0;
  };
  uint8_t first[4], second[4];
  expand(c0, first);
  expand(c1, second);
  // Each index row is one byte with two bits per texel, the leftmost lowest. For x = 2, y = 1 this
  // is byte 13 shifted right by 4.
  const uint32_t index = (block[12 + y] >> (2 * x)) & 3u;
  if (index == 0) {
    std::memcpy(out, first, 3);
  } else if (index == 1) {
    std::memcpy(out, second, 3);
  } else {
    // 0x3F2AAA9F and 0x3EAAAA9F: the two weights of the stored mix.
    const float major = 0.666666f, minor = 0.333333f;
    ScaleColor(first, index == 2 ? major : minor);
    ScaleColor(second, index == 2 ? minor : major);
    for (int c = 0; c < 3; ++c) out[c] = static_cast<uint8_t>(std::min(255, first[c] + second[c]));
  }
  // A nibble of 15 becomes 240, so full opacity does not come back as 255.
  out[3] = static_cast<uint8_t>(((alphaRow >> (4 * x)) & 0xF) << 4);
}

std::vector<uint8_t> DecodeDxt3Image(const uint8_t* blocks, uint32_t width, uint32_t height) {
  std::vector<uint8_t> argb(static_cast<size_t>(width) * height * 4);
  const uint32_t blocksWide = (width + 3) / 4;
  for (uint32_t y = 0; y < height; ++y) {
    for (uint32_t x = 0; x < width; ++x) {
      // The blocks must cover the whole image, partial edge blocks included, because no length is
      // passed in.
      const uint8_t* block = blocks + (static_cast<size_t>(y / 4) * blocksWide + x / 4) * kDxt3BlockBytes;
      DecodeDxt3Texel(block, x % 4, y % 4, &argb[(static_cast<size_t>(y) * width + x) * 4]);
    }
  }
  return argb;
}

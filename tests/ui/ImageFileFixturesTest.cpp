// Image files written by other programs (tests/data/images/, made by make.sh
// there): each is read to the pixels the other program decodes from it, or
// refused with a message that names the layout.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>

#include "ImageFixtures.h"
#include "platform/DebugSink.h"
#include "support/TestFiles.h"
#include "ui/image/QMGenericDibImpl.h"

namespace {

// A PPM (P6) or PAM (P7) decode: R, G, B(, A) bytes, top row first.
struct Reference {
  int width = 0, height = 0, channels = 0;
  std::vector<uint8_t> samples;
};

std::string NextWord(std::istringstream& in) {
  std::string word;
  while (in >> word && word[0] == '#') std::getline(in, word);
  return word;
}

Reference ReadPnm(const std::string& name) {
  const std::string text = testing_support::ReadFileText(testing_support::TestDataPath("images/" + name));
  std::istringstream in(text);
  Reference ref;
  const std::string magic = NextWord(in);
  if (magic == "P6") {
    ref.width = std::atoi(NextWord(in).c_str());
    ref.height = std::atoi(NextWord(in).c_str());
    NextWord(in);  // maxval 255
    ref.channels = 3;
  } else {
    for (std::string key = NextWord(in); key != "ENDHDR" && !key.empty(); key = NextWord(in)) {
      const std::string value = NextWord(in);
      if (key == "WIDTH") ref.width = std::atoi(value.c_str());
      if (key == "HEIGHT") ref.height = std::atoi(value.c_str());
      if (key == "DEPTH") ref.channels = std::atoi(value.c_str());
    }
  }
  const size_t count = static_cast<size_t>(ref.width) * ref.height * ref.channels;
  const size_t start = text.size() - count;  // one white-space byte ends the header
  ref.samples.assign(text.begin() + static_cast<ptrdiff_t>(start), text.end());
  return ref;
}

HeldImage ReadImage(const std::string& name) {
  return HeldImage(testing_support::ReadFileBytes(testing_support::TestDataPath("images/" + name)));
}

// Files of 5-bit channels compare within one 5-bit step: programs differ in
// how they round when they narrow or widen a channel.
void ExpectPixels(const std::string& file, const std::string& reference, int channelBits) {
  SCOPED_TRACE(file);
  HeldImage image = ReadImage(file);
  const Reference ref = ReadPnm(reference);
  ASSERT_TRUE(image.ref && image.ref->IsValid());
  QMGenericDibImpl& generic = *image.ref->AsGeneric();
  ASSERT_EQ(generic.Width(), ref.width);
  ASSERT_EQ(generic.Height(), ref.height);
  EXPECT_EQ(generic.AlphaPlane() != nullptr, ref.channels == 4);
  const int top = (1 << channelBits) - 1;
  // A channel as a value of channelBits bits: the top bits of ours, the exact
  // fraction of the reference.
  const auto ours = [&](int v) { return static_cast<double>(v >> (8 - channelBits)); };
  const auto theirs = [&](int v) { return v * top / 255.0; };
  const double tolerance = channelBits == 8 ? 0.0 : 1.0;
  for (int y = 0; y < ref.height; ++y) {
    for (int x = 0; x < ref.width; ++x) {
      const uint8_t* want = &ref.samples[(static_cast<size_t>(y) * ref.width + x) * ref.channels];
      const uint32_t got = generic.GetRgb(x, y);
      const int gotChannels[3] = {static_cast<int>(got >> 16 & 0xFF), static_cast<int>(got >> 8 & 0xFF),
                                  static_cast<int>(got & 0xFF)};
      for (int c = 0; c < 3; ++c) EXPECT_NEAR(ours(gotChannels[c]), theirs(want[c]), tolerance) << x << "," << y << " channel " << c;
      if (ref.channels == 4) {
        EXPECT_EQ(generic.AlphaPlane()[y * ref.width + x], want[3]) << x << "," << y;
      }
    }
  }
}

}  // namespace

TEST(ImageFileFixturesTest, ReadsFilesOfOtherProgramsAsTheyDecodeThem) {
  struct Case {
    const char* file;
    const char* reference;
    int channelBits;
  };
  const Case cases[] = {
      {"tiff_rgb_netpbm.tif", "tiff_rgb_netpbm.ppm", 8},  // one strip of more rows than the image
      {"tiff_rgb_msb.tif", "tiff_rgb_msb.ppm", 8},
      {"tiff_rgb_strips.tif", "tiff_rgb_strips.ppm", 8},
      {"tiff_rgba.tif", "tiff_rgba.pam", 8},
      // ImageMagick declares bit fields but writes no masks, and its own reader
      // then takes masks from the rows: compared with the picture it was made from.
      {"bmp_rgb555_bitfields.bmp", "source.ppm", 5},
      {"bmp_8bit_palette.bmp", "bmp_8bit_palette.ppm", 8},
      {"tga_16bit.tga", "tga_16bit.ppm", 5},
      {"tga_16bit_top_left.tga", "tga_16bit_top_left.ppm", 5},
      {"tga_rle_top_left.tga", "tga_rle_top_left.ppm", 8},
      {"tga_rle_netpbm.tga", "tga_rle_netpbm.ppm", 8},
  };
  for (const Case& c : cases) ExpectPixels(c.file, c.reference, c.channelBits);
}

TEST(ImageFileFixturesTest, RefusesLayoutsItDoesNotTakeByName) {
  struct Case {
    const char* file;
    const char* message;
  };
  const Case cases[] = {
      {"tiff_rgb16.tif", "unsupported TIFF: 16 bits per sample"},
      {"tiff_tiled.tif", "unsupported TIFF: tiles"},
      {"tiff_grey.tif", "unsupported TIFF: greyscale"},
      {"tiff_palette.tif", "unsupported TIFF: palette colour"},
      {"tiff_lzw.tif", "unsupported TIFF: compression 5"},
      {"bmp_os2.bmp", "unsupported BMP: OS/2 header"},
      {"bmp_4bit.bmp", "unsupported BMP: 4 bits per pixel"},
  };
  for (const Case& c : cases) {
    platform::DebugCapture capture;
    HeldImage image = ReadImage(c.file);
    EXPECT_FALSE(image.ref && image.ref->IsValid()) << c.file;
    EXPECT_TRUE(capture.Contains(c.message)) << c.file;
    EXPECT_FALSE(capture.Contains("truncated")) << c.file;
  }
}

/*
 * Runs the texture level codecs directly on byte buffers, with no device involved: run-length
 * alpha planes, JPEG, LZO blocks, and the splitting and joining of colour channels. The tests
 * encode known data, decode it and compare, then hand the decoders damaged, cut or wrongly sized
 * input. The rule behind the refusals is that the caller states the output size and a block that
 * would produce more or less is rejected with false. The tests share no state and can run in any
 * order.
 */
#include "render/TextureCodecs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "TextureFixtures.h"
#include "framework/ByteReader.h"
#include "platform/DebugSink.h"
#include "render/JpegCodec.h"
#include "render/Texture.h"

// Pairs are value then count, and a count is at most 255. The flat plane becomes three runs of 255
// and one of 235, together 1000. The alternating plane would double to 2000 bytes as pairs, so it
// is returned unencoded.
TEST(TextureCodecsTest, AlphaPlaneRunLengths) {
  const std::vector<uint8_t> flat(1000, 0xFF);
  const std::vector<uint8_t> pairs = RunLengthEncodeBytes(flat);
  const std::vector<uint8_t> expected = {255, 255, 255, 255, 255, 255, 255, 235};
  EXPECT_EQ(pairs, expected);
  std::vector<uint8_t> alternating(1000);
  for (size_t i = 0; i < alternating.size(); ++i) alternating[i] = i % 2 ? 0x10 : 0x20;
  EXPECT_EQ(RunLengthEncodeBytes(alternating), alternating);

  for (const std::vector<uint8_t>* plane : std::vector<const std::vector<uint8_t>*>{&flat, &alternating}) {
    const std::vector<uint8_t> stored = RunLengthEncodeBytes(*plane);
    std::vector<uint8_t> framed(4 + stored.size());
    const uint32_t length = static_cast<uint32_t>(stored.size());
    // The frame is a 32-bit length followed by the bytes, with no marker for raw or paired data.
    // The stored length is what differs: 8 for the flat plane and 1000, the plane size itself, for
    // the alternating one.
    std::memcpy(framed.data(), &length, 4);
    std::copy(stored.begin(), stored.end(), framed.begin() + 4);
    ByteReader reader(framed.data(), framed.size());
    std::vector<uint8_t> back;
    ASSERT_TRUE(ReadRunLengthBytes(reader, 1000, back));
    EXPECT_EQ(back, *plane);
  }
}

TEST(TextureCodecsTest, DamagedAlphaPlanesAreRefused) {
  struct Case {
    std::vector<uint8_t> bytes;
  } cases[] = {
      {{4, 0, 0, 0, 1, 2, 3}},        // shorter than its length
      {{2, 0, 0, 0, 9, 0}},           // a run of 0
      {{2, 0, 0, 0, 9, 11}},          // expands past the plane
      {{2, 0, 0, 0, 9, 3}},           // expands short of the plane
      {{3, 0, 0, 0, 9, 3, 1}},        // odd pair bytes
  };
  // The plane is 10 bytes and every stored length is below that, so the data has to be treated as
  // pairs. Runs of 11 and of 3 miss the size on either side.
  for (const Case& c : cases) {
    ByteReader reader(c.bytes.data(), c.bytes.size());
    std::vector<uint8_t> out;
    EXPECT_FALSE(ReadRunLengthBytes(reader, 10, out));
  }
}

TEST(TextureCodecsTest, JpegImageErrorsReturnToTheCaller) {
  platform::DebugCapture capture;
  std::vector<uint8_t> out(16 * 16 * 3);
  const uint8_t garbage[64] = {0xFF, 0xD8, 0xFF, 0xC0, 0x00, 0x01, 0x02};
  // libjpeg's default error handler ends the process, so getting false back at all shows that the
  // error is caught and turned into a return value and a debug message.
  EXPECT_FALSE(DecodeJpegImage(garbage, sizeof(garbage), out.data(), 16, 16));
  EXPECT_TRUE(capture.Contains("Previous error pertains to: JPEG Decompression failed.\n"));
  // A valid stream of another size is refused rather than overrunning the level.
  std::vector<uint8_t> rgb(8 * 8 * 3, 0x80);
  std::vector<uint8_t> stream;
  ASSERT_TRUE(EncodeJpegImage(stream, rgb.data(), 8, 8, "texture_jpg_data"));
  std::vector<uint8_t> small(4 * 4 * 3);
  EXPECT_FALSE(DecodeJpegImage(stream.data(), stream.size(), small.data(), 4, 4));
  std::vector<uint8_t> same(8 * 8 * 3);
  EXPECT_TRUE(DecodeJpegImage(stream.data(), stream.size(), same.data(), 8, 8));
  // JPEG is lossy, so the grey value is compared with a tolerance of 2.
  EXPECT_NEAR(same[0], 0x80, 2);
  // A stream cut short: libjpeg warns and fills; no crash, no overrun.
  std::vector<uint8_t> cut(stream.begin(), stream.begin() + static_cast<ptrdiff_t>(stream.size() / 2));
  DecodeJpegImage(cut.data(), cut.size(), same.data(), 8, 8);
}

TEST(TextureCodecsTest, FailedJpegEncodeReturnsFalse) {
  platform::DebugCapture capture;
  std::vector<uint8_t> stream;
  // Three bytes are enough because libjpeg checks the dimensions, at most 65500 each, before it
  // reads a row. The 70000 is refused there and the stream stays empty.
  const uint8_t rgb[3] = {};
  // libjpeg refuses an image wider than its limit.
  EXPECT_FALSE(EncodeJpegImage(stream, rgb, 1, 70000, "texture_jpg_data"));
  EXPECT_TRUE(capture.Contains("Previous error pertains to: JPEG Compression failed on image texture_jpg_data.\n"));
  EXPECT_TRUE(stream.empty());
}

// Colour comes out as red, green, blue whatever the masks are. In 0x80102030 red is the low byte,
// so the result is 0x30, 0x20, 0x10 with 0x80 in the alpha plane. Joining with the same masks must
// restore both pixels exactly.
TEST(TextureCodecsTest, SplitAndJoinChannelsFollowTheMasks) {
  CTexture texture;
  const uint32_t pixels[2] = {0x80102030u, 0x00FFEEDDu};
  // Red in the low byte, blue in the third: byte-wide channels at any place.
  texture.Create(pixels, 4, 2, 1, 0xFF, 0xFF00, 0xFF0000, 0xFF000000u, 0, "s", true);
  std::vector<uint8_t> colour, alpha;
  SplitChannels(*texture.GetBitmap(), colour, &alpha);
  const std::vector<uint8_t> expectedColour = {0x30, 0x20, 0x10, 0xDD, 0xEE, 0xFF};
  EXPECT_EQ(colour, expectedColour);
  EXPECT_EQ(alpha, (std::vector<uint8_t>{0x80, 0x00}));
  uint32_t joined[2] = {};
  JoinChannels(*texture.GetBitmap(), colour.data(), 2, alpha.data(), 0, reinterpret_cast<uint8_t*>(joined));
  EXPECT_EQ(joined[0], pixels[0]);
  EXPECT_EQ(joined[1], pixels[1]);
}

TEST(TextureCodecsTest, LzoBlocksAreBoundedByTheLevel) {
  const std::vector<uint8_t> data = texture_fixtures::Gradient(32, 32, true);
  std::vector<uint8_t> block;
  ASSERT_TRUE(CompressLzo1x(data.data(), data.size(), block));
  std::vector<uint8_t> out(data.size());
  EXPECT_TRUE(DecompressLzo1x(block.data(), block.size(), out.data(), out.size()));
  EXPECT_EQ(out, data);
  // A level smaller than the block expands to is refused, as is a cut block.
  std::vector<uint8_t> tooSmall(data.size() / 2);
  EXPECT_FALSE(DecompressLzo1x(block.data(), block.size(), tooSmall.data(), tooSmall.size()));
  EXPECT_FALSE(DecompressLzo1x(block.data(), block.size() / 2, out.data(), out.size()));
  // The block itself is intact and would fit, but it fills half of this buffer. That is refused as
  // well, since the rest of the level would be left undefined.
  std::vector<uint8_t> tooLarge(data.size() * 2);
  EXPECT_FALSE(DecompressLzo1x(block.data(), block.size(), tooLarge.data(), tooLarge.size()));
}

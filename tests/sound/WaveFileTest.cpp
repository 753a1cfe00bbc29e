/*
 * Checks which WAV images the reader accepts and with what message it refuses the others.
 * Well-formed images come from the shared writer, while odd and broken ones are put together chunk
 * by chunk with Riff and Fmt. The last test goes through the resource loader, which turns a
 * refusal into a null object.
 */
#include <gtest/gtest.h>

#include "FakeAudioDevice.h"
#include "framework/ByteWriter.h"
#include "framework/ResourceRegistry.h"
#include "platform/DebugSink.h"
#include "sound/SoundLoaders.h"
#include "sound/WaveFile.h"

using sound_testing::MakeWave;

namespace {

struct WaveCase {
  uint16_t channels;
  uint16_t bits;
  uint32_t rate;
};

class WaveFormats : public ::testing::TestWithParam<WaveCase> {};

TEST_P(WaveFormats, OpenCopiesFormatAndSamples) {
  const WaveCase c = GetParam();
  const std::vector<uint8_t> image = MakeWave(c.channels, c.bits, c.rate, 10);
  CWaveFile wave;
  ASSERT_TRUE(wave.Open(image.data(), static_cast<uint32_t>(image.size())));
  EXPECT_EQ(wave.GetFormat().channels, c.channels);
  EXPECT_EQ(wave.GetFormat().bitsPerSample, c.bits);
  EXPECT_EQ(wave.GetFormat().samplesPerSec, c.rate);
  EXPECT_EQ(wave.GetFormat().blockAlign, c.channels * c.bits / 8);
  EXPECT_EQ(wave.IsMono(), c.channels == 1);
  // The images hold 10 frames, so 16 bit stereo comes to 10 * 2 * 16 / 8 = 40 bytes.
  ASSERT_EQ(wave.GetDataSize(), 10u * c.channels * c.bits / 8);
  // The samples begin at byte 44 of a canonical image: 12 for the RIFF header, 24 for the format
  // chunk and 8 for the header of the data chunk.
  EXPECT_EQ(0, std::memcmp(wave.GetData(), image.data() + 44, wave.GetDataSize()));
}

INSTANTIATE_TEST_SUITE_P(Pcm, WaveFormats,
                         ::testing::Values(WaveCase{1, 8, 11025}, WaveCase{1, 16, 22050}, WaveCase{2, 8, 22050},
                                           WaveCase{2, 16, 44100}));

// A WAV image from chunks, for the layouts the canonical writer does not make.
std::vector<uint8_t> Riff(const std::vector<std::pair<std::string, std::vector<uint8_t>>>& chunks) {
  ByteWriter w;
  w.Bytes("RIFF", 4);
  // A placeholder, since the total is known only after the chunks. It is patched below and leaves
  // out the 8 bytes of the tag and of the size itself.
  w.U32(0);
  w.Bytes("WAVE", 4);
  for (const auto& [tag, body] : chunks) {
    w.Bytes(tag.data(), 4);
    w.U32(static_cast<uint32_t>(body.size()));
    w.Bytes(body.data(), body.size());
    // RIFF chunks start at even offsets. The pad byte isn't counted in the chunk's size, so a body
    // of 3 bytes takes up 4.
    if (body.size() & 1) w.U8(0);
  }
  std::vector<uint8_t> bytes = w.Take();
  const uint32_t riffSize = static_cast<uint32_t>(bytes.size() - 8);
  std::memcpy(bytes.data() + 4, &riffSize, 4);
  return bytes;
}

// The block size is passed in and not worked out, so that a test can make it contradict the
// channels and bits. The result is the 16 byte PCM form.
std::vector<uint8_t> Fmt(uint16_t tag, uint16_t channels, uint16_t bits, uint16_t blockAlign) {
  ByteWriter w;
  w.U16(tag);
  w.U16(channels);
  w.U32(22050);
  w.U32(22050u * blockAlign);
  w.U16(blockAlign);
  w.U16(bits);
  return w.Take();
}

// A reader that forgot the pad byte would look for the next tag one byte too early, here after
// both the 3 byte and the 1 byte chunk.
TEST(WaveFile, SkipsOddSizedChunksBeforeTheData) {
  const std::vector<uint8_t> image =
      Riff({{"LIST", {1, 2, 3}}, {"fmt ", Fmt(1, 1, 16, 2)}, {"fact", {9}}, {"data", {1, 2, 3, 4}}});
  CWaveFile wave;
  ASSERT_TRUE(wave.Open(image.data(), static_cast<uint32_t>(image.size())));
  EXPECT_EQ(wave.GetDataSize(), 4u);
}

TEST(WaveFile, RefusesBrokenImages) {
  const std::vector<uint8_t> good = MakeWave(1, 16, 22050, 8);
  // The data chunk still claims 16 bytes and 15 are left. The short header below ends inside the
  // body of the format chunk, which runs from byte 20 to 36.
  std::vector<uint8_t> truncatedData(good.begin(), good.end() - 1);
  std::vector<uint8_t> shortHeader(good.begin(), good.begin() + 30);
  std::vector<uint8_t> notRiff = good;
  notRiff[0] = 'X';
  struct Case {
    const char* name;
    std::vector<uint8_t> image;
    const char* message;
  } cases[] = {
      {"truncated data", truncatedData, "CWaveFile: Truncated chunk\n"},
      {"short header", shortHeader, "CWaveFile: Truncated chunk\n"},
      {"not riff", notRiff, "CWaveFile: Not a RIFF WAVE file\n"},
      {"empty", {}, "CWaveFile: Not a RIFF WAVE file\n"},
      {"not pcm", Riff({{"fmt ", Fmt(3, 1, 16, 2)}, {"data", {0, 0}}}), "CWaveFile: Unsupported wave format\n"},
      {"24 bit", Riff({{"fmt ", Fmt(1, 1, 24, 3)}, {"data", {0, 0, 0}}}), "CWaveFile: Unsupported wave format\n"},
      {"six channels", Riff({{"fmt ", Fmt(1, 6, 16, 12)}, {"data", {}}}), "CWaveFile: Unsupported wave format\n"},
      {"bad block align", Riff({{"fmt ", Fmt(1, 2, 16, 2)}, {"data", {0, 0}}}), "CWaveFile: Unsupported wave format\n"},
      {"short fmt", Riff({{"fmt ", {1, 0, 1, 0}}, {"data", {0, 0}}}), "CWaveFile: Truncated format chunk\n"},
      {"partial block", Riff({{"fmt ", Fmt(1, 2, 16, 4)}, {"data", {0, 0, 0, 0, 0, 0}}}),
       "CWaveFile: Sample data is not a whole number of blocks\n"},
      {"data before fmt", Riff({{"data", {0, 0}}, {"fmt ", Fmt(1, 1, 16, 2)}}),
       "CWaveFile: Missing format or data chunk\n"},
      {"no data", Riff({{"fmt ", Fmt(1, 1, 16, 2)}}), "CWaveFile: Missing format or data chunk\n"},
  };
  for (const Case& c : cases) {
    // A fresh capture for each case keeps the message of one case from satisfying the next.
    platform::DebugCapture capture;
    CWaveFile wave;
    EXPECT_FALSE(wave.Open(c.image.data(), static_cast<uint32_t>(c.image.size()))) << c.name;
    EXPECT_TRUE(capture.Contains(c.message)) << c.name << ": " << capture.Text();
    EXPECT_EQ(wave.GetData(), nullptr) << c.name;
  }
}

TEST(WaveFile, LoaderAnswersNullForARefusedImage) {
  const std::vector<uint8_t> good = MakeWave(2, 16, 44100, 4);
  ResourceFile file;
  file.path = "x.wav";
  file.data = reinterpret_cast<const char*>(good.data());
  file.size = static_cast<uint32_t>(good.size());
  void* object = LoadWaveResource(file);
  ASSERT_NE(object, nullptr);
  // The loader hands over ownership as an untyped pointer, which has to be cast back before the
  // delete so that the destructor runs.
  delete static_cast<CSoundFile*>(object);
  platform::DebugCapture capture;
  // The image now ends after 20 bytes, straight after the header of the format chunk.
  file.size = 20;
  EXPECT_EQ(LoadWaveResource(file), nullptr);
}

}  // namespace

/*
 * Checks the unpacking of DLZ images, which hold a header of two little-endian 32-bit sizes, raw
 * and then packed, followed by LZO1X data. Images come from the project's own writer or from
 * liblzo's tight compressor, and are then cut short, given wrong sizes or changed in single bytes.
 * DecodeDlz works in memory, UnpackDlz streams from a file descriptor to a sink, and
 * DecompressDlzFile replaces a file's contents. A refusal must leave no output and no altered file
 * behind.
 */
#include "starter/Dlz.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <lzo/lzo1x.h>
#include <unistd.h>

#include <fstream>
#include <iterator>

#include "framework/ByteWriter.h"
#include "platform/DebugSink.h"
#include "support/TempDir.h"
#include "tools/DlzWriter.h"

namespace {

using testing_support::TempDir;

// The counter wraps at 97, so longer samples repeat themselves and give the compressor matches to
// find. The last entry is cut to reach the exact size.
std::string Sample(size_t size) {
  std::string text;
  for (size_t i = 0; text.size() < size; ++i) text += "cabin " + std::to_string(i % 97) + "; ";
  text.resize(size);
  return text;
}

std::vector<uint8_t> Decode(const std::vector<uint8_t>& image, bool* ok) {
  std::vector<uint8_t> raw;
  *ok = DecodeDlz(image.data(), image.size(), raw);
  return raw;
}

std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(DlzTest, RoundTripsWhatTheWriterPacks) {
  // The sizes run from empty input to well past the 64 KiB look-back window.
  for (size_t size : {size_t{0}, size_t{1}, size_t{17}, size_t{4096}, size_t{300000}}) {
    const std::string text = Sample(size);
    bool ok = false;
    const std::vector<uint8_t> raw = Decode(EncodeDlz(text), &ok);
    ASSERT_TRUE(ok) << size;
    EXPECT_EQ(std::string(raw.begin(), raw.end()), text);
  }
}

TEST(DlzTest, TheExpansionLimitAdmitsTheMostCompressibleData) {
  // 8 MiB of one repeated byte packs about as tightly as LZO can, so a limit on expansion set too
  // low would refuse this honest image.
  const std::string zeros(8u << 20, '\0');
  const std::vector<uint8_t> image = EncodeDlz(zeros);
  bool ok = false;
  EXPECT_EQ(Decode(image, &ok).size(), zeros.size());
  EXPECT_TRUE(ok);
}

TEST(DlzTest, RefusesEveryTruncation) {
  const std::vector<uint8_t> image = EncodeDlz(Sample(2000));
  platform::DebugCapture capture;
  for (size_t size = 0; size < image.size(); ++size) {
    // Filled beforehand so that the check below shows a refusal empties the output.
    std::vector<uint8_t> raw{1, 2, 3};
    EXPECT_FALSE(DecodeDlz(image.data(), size, raw)) << size;
    EXPECT_TRUE(raw.empty());
  }
}

TEST(DlzTest, RefusesHeadersThatDoNotMatchTheData) {
  const std::string text = Sample(5000);
  const std::vector<uint8_t> good = EncodeDlz(text);
  // The 8 bytes taken off are the header.
  const uint32_t packed = static_cast<uint32_t>(good.size() - 8);
  struct Case {
    const char* what;
    uint32_t raw;
    uint32_t packed;
    size_t extra;
  };
  // In each case only the sizes or the trailing bytes are wrong; the packed data itself is copied
  // unchanged. The last two raw sizes are one past their limits, the smallest values that must be
  // refused.
  const Case cases[] = {
      {"raw size one short", 4999, packed, 0},
      {"raw size one long", 5001, packed, 0},
      {"packed size short of the data", 5000, packed - 1, 0},
      {"packed size past the data", 5000, packed + 1, 0},
      {"bytes after the data", 5000, packed, 1},
      {"raw size beyond the limit", kMaxDlzRawSize + 1, packed, 0},
      {"raw size no LZO data can reach", packed * kMaxDlzExpansion + 1, packed, 0},
  };
  platform::DebugCapture capture;
  for (const Case& c : cases) {
    ByteWriter out;
    out.U32(c.raw);
    out.U32(c.packed);
    out.Bytes(good.data() + 8, packed);
    out.Zeros(c.extra);
    // Starts as true so that only an actual refusal can turn it to false.
    bool ok = true;
    Decode(out.Take(), &ok);
    EXPECT_FALSE(ok) << c.what;
  }
  EXPECT_TRUE(capture.Contains("DecompressDlzFile: "));
}

TEST(DlzTest, CorruptDataIsRefusedWithoutReadingOrWritingOutOfBounds) {
  const std::vector<uint8_t> good = EncodeDlz(Sample(3000));
  platform::DebugCapture capture;
  int refused = 0;
  // Starts behind the header, so the sizes stay right and the damage is in the packed data alone.
  for (size_t at = 8; at < good.size(); at += 7) {
    std::vector<uint8_t> bad = good;
    bad[at] ^= 0xA5;
    bool ok = true;
    const std::vector<uint8_t> raw = Decode(bad, &ok);
    // A changed literal byte can still unpack, to different text. Then the only thing to rely on
    // is that the length matches the header.
    if (ok) {
      EXPECT_EQ(raw.size(), 3000u);
    } else {
      ++refused;
    }
  }
  EXPECT_GT(refused, 0);
}

// liblzo's own decoder on the same image: whether it takes it, and what it gives.
bool DecodeWithLiblzo(const std::vector<uint8_t>& image, std::vector<uint8_t>& raw) {
  raw.clear();
  if (image.size() < 8 || lzo_init() != LZO_E_OK) return false;
  // The top byte is widened to unsigned first, since shifting a value of 128 or more by 24 would
  // not fit a signed int.
  const uint32_t rawSize = image[0] | image[1] << 8 | image[2] << 16 | static_cast<uint32_t>(image[3]) << 24;
  const uint32_t packedSize = image[4] | image[5] << 8 | image[6] << 16 | static_cast<uint32_t>(image[7]) << 24;
  // Repeats the header rules of the decoder under test, so that any difference found is down to
  // the packed data.
  if (packedSize != image.size() - 8 || rawSize > packedSize * kMaxDlzExpansion) return false;
  // The spare byte keeps the buffer from being empty when the raw size is 0.
  std::vector<uint8_t> out(rawSize + 1);
  // Goes in as the room available and comes back as the number of bytes written.
  lzo_uint produced = rawSize;
  if (lzo1x_decompress_safe(image.data() + 8, packedSize, out.data(), &produced, nullptr) != LZO_E_OK ||
      produced != rawSize) {
    return false;
  }
  raw.assign(out.begin(), out.begin() + rawSize);
  return true;
}

// The same text packed by liblzo's slowest, tightest compressor, which uses
// every kind of LZO1X instruction.
std::vector<uint8_t> EncodeDlzTightly(const std::string& text) {
  // Room for data that does not compress: LZO can grow its input by a sixteenth plus 64 + 3 bytes.
  std::vector<uint8_t> packed(text.size() + text.size() / 16 + 64 + 3);
  std::vector<uint8_t> work(LZO1X_999_MEM_COMPRESS);
  lzo_uint packedSize = packed.size();
  EXPECT_EQ(lzo_init(), LZO_E_OK);
  EXPECT_EQ(lzo1x_999_compress(reinterpret_cast<const uint8_t*>(text.data()), text.size(), packed.data(), &packedSize,
                               work.data()),
            LZO_E_OK);
  ByteWriter out;
  out.U32(static_cast<uint32_t>(text.size()));
  out.U32(static_cast<uint32_t>(packedSize));
  out.Bytes(packed.data(), packedSize);
  return out.Take();
}

// Our decoder reads every image as liblzo's does: the images both
// compressors write, and each of them with one byte changed.
TEST(DlzTest, ReadsEveryImageAsLiblzoDoes) {
  for (const size_t size : {size_t{0}, size_t{5}, size_t{3000}, size_t{70000}}) {
    // The run of x's adds one long match to the short, varied ones of the sample.
    const std::string text = Sample(size) + std::string(size / 3, 'x');
    for (const std::vector<uint8_t>& good : {EncodeDlz(text), EncodeDlzTightly(text)}) {
      platform::DebugCapture capture;
      // Steps so that about 300 positions are tried however large the image is. If at lands on the
      // size itself, the image is compared unchanged.
      for (size_t at = 8; at <= good.size(); at += std::max<size_t>(1, good.size() / 300)) {
        std::vector<uint8_t> image = good;
        // The mask varies with the position. At 166 it is 90 + 166 = 256, which is cut to 0, so
        // that image too is compared as written.
        if (at < image.size()) image[at] ^= static_cast<uint8_t>(0x5A + at);
        std::vector<uint8_t> ours;
        std::vector<uint8_t> theirs;
        const bool taken = DecodeDlz(image.data(), image.size(), ours);
        ASSERT_EQ(taken, DecodeWithLiblzo(image, theirs)) << "size " << size << ", byte " << at;
        EXPECT_EQ(ours, theirs) << "size " << size << ", byte " << at;
      }
    }
  }
}

// The raw bytes reach the sink in pieces as they are unpacked, whatever the
// size against the look-back window (64 KiB): below it, at it, one past it.
TEST(DlzTest, UnpacksAFileAsAStreamInPieces) {
  TempDir dir;
  for (const size_t size : {size_t{65535}, size_t{65536}, size_t{65537}, size_t{300000}}) {
    const std::string text = Sample(size);
    const std::string path = (dir.Path() / "stream.dlz").string();
    ASSERT_TRUE(WriteDlzFile(path.c_str(), text));
    const int fd = open(path.c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    std::string raw;
    size_t largest = 0;
    EXPECT_TRUE(UnpackDlz(fd, [&](const uint8_t* data, size_t count) {
      raw.append(reinterpret_cast<const char*>(data), count);
      largest = std::max(largest, count);
      return true;
    })) << size;
    EXPECT_EQ(raw, text) << size;
    // No piece may be larger than the look-back window.
    EXPECT_LE(largest, size_t{65536}) << size;
    // A sink that takes no more stops it.
    EXPECT_FALSE(UnpackDlz(fd, [](const uint8_t*, size_t) { return false; })) << size;
    close(fd);
  }
}

TEST(DlzTest, DecompressesAFileInPlaceOrLeavesItAsItWas) {
  TempDir dir;
  const std::string text = Sample(10000);
  const std::string path = (dir.Path() / "deck.bin.dlz").string();
  ASSERT_TRUE(WriteDlzFile(path.c_str(), text));
  EXPECT_TRUE(DecompressDlzFile(path.c_str()));
  EXPECT_EQ(ReadAll(path), text);

  std::vector<uint8_t> wrongLength = EncodeDlz(text);
  // Turns the raw size from 10000 into 10001. The packed data is intact, so the mismatch shows
  // only in how much it unpacks to, and the file must still keep its old contents.
  wrongLength[0] ^= 1;
  const std::string packed(wrongLength.begin(), wrongLength.end());
  dir.Write("wrong.dlz", packed);
  platform::DebugCapture capture;
  EXPECT_FALSE(DecompressDlzFile((dir.Path() / "wrong.dlz").c_str()));
  EXPECT_EQ(ReadAll(dir.Path() / "wrong.dlz"), packed);
  EXPECT_FALSE(DecompressDlzFile((dir.Path() / "missing.dlz").c_str()));
  EXPECT_FALSE(DecompressDlzFile(nullptr));
  // Nothing but the two files is left behind.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 2);
}

}  // namespace

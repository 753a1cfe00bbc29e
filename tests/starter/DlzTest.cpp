#include "starter/Dlz.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "framework/ByteWriter.h"
#include "platform/DebugSink.h"
#include "support/TempDir.h"
#include "tools/DlzWriter.h"

namespace {

using testing_support::TempDir;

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
  for (size_t size : {size_t{0}, size_t{1}, size_t{17}, size_t{4096}, size_t{300000}}) {
    const std::string text = Sample(size);
    bool ok = false;
    const std::vector<uint8_t> raw = Decode(EncodeDlz(text), &ok);
    ASSERT_TRUE(ok) << size;
    EXPECT_EQ(std::string(raw.begin(), raw.end()), text);
  }
}

TEST(DlzTest, TheExpansionLimitAdmitsTheMostCompressibleData) {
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
    std::vector<uint8_t> raw{1, 2, 3};
    EXPECT_FALSE(DecodeDlz(image.data(), size, raw)) << size;
    EXPECT_TRUE(raw.empty());
  }
}

TEST(DlzTest, RefusesHeadersThatDoNotMatchTheData) {
  const std::string text = Sample(5000);
  const std::vector<uint8_t> good = EncodeDlz(text);
  const uint32_t packed = static_cast<uint32_t>(good.size() - 8);
  struct Case {
    const char* what;
    uint32_t raw;
    uint32_t packed;
    size_t extra;
  };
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
  for (size_t at = 8; at < good.size(); at += 7) {
    std::vector<uint8_t> bad = good;
    bad[at] ^= 0xA5;
    bool ok = true;
    const std::vector<uint8_t> raw = Decode(bad, &ok);
    if (ok) {
      EXPECT_EQ(raw.size(), 3000u);
    } else {
      ++refused;
    }
  }
  EXPECT_GT(refused, 0);
}

TEST(DlzTest, DecompressesAFileInPlaceOrLeavesItAsItWas) {
  TempDir dir;
  const std::string text = Sample(10000);
  const std::string path = (dir.Path() / "deck.bin.dlz").string();
  ASSERT_TRUE(WriteDlzFile(path.c_str(), text));
  EXPECT_TRUE(DecompressDlzFile(path.c_str()));
  EXPECT_EQ(ReadAll(path), text);

  std::vector<uint8_t> wrongLength = EncodeDlz(text);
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

// QM pictures: reading (raw, coded rows, coded body), refusing corrupt bytes,
// row decoding with clipping, pixel queries, encoding and the exports.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "ImageFixtures.h"
#include "support/TempDir.h"
#include "support/TestFiles.h"
#include "platform/DebugSink.h"
#include "ui/image/PalettizedDib.h"
#include "ui/image/QMGenericDibImpl.h"
#include "ui/image/QmCodedBody.h"

namespace {

CPalettizedDib* Qm(const HeldImage& image) { return static_cast<CPalettizedDib*>(image.ref.Get()); }

std::vector<uint8_t> MixedCodedQm() {
  // Row 0: run of 20; row 1: everything else; row 2: transparent.
  return WriteQmCoded(24, 3, RampPalette(10),
                      {{QmRun(20, 7), QmLiteral({1, 2})},
                       {QmSkip(2), QmBlend({3, 16, 4, 8}), QmPalette({5, 6}), QmShadow({31, 0}), QmConstShadow(4, 10)},
                       {}});
}

std::vector<uint16_t> DrawRow(CDibImage& image, int y, int x, int count, uint16_t background) {
  TestSurface surface(count, 1, 15);
  surface.Fill16(background);
  image.DrawInto(surface.pixels.data(), DibRect{x, y, x + count - 1, y}, DibRect{0, 0, count - 1, 0}, count, 1,
                 surface.pitch, 15);
  std::vector<uint16_t> row;
  for (int i = 0; i < count; ++i) row.push_back(surface.At16(i, 0));
  return row;
}

}  // namespace

TEST(PalettizedDibTest, ReadsRawAndCodedPictures) {
  HeldImage raw(WriteQmRaw(3, 2, RampPalette(6), {0, 1, 2, 3, 4, 5}));
  ASSERT_TRUE(raw.ref);
  EXPECT_EQ(raw.ref->Flags() & (kDibValid | kDibCoded), kDibValid | kDibCoded);
  EXPECT_EQ(raw.ref->Width(), 3);
  EXPECT_EQ(raw.ref->Pitch(), 3);
  EXPECT_EQ(raw.ref->GetPixel(1, 1), 0x300);
  EXPECT_EQ((DrawRow(*raw.ref, 1, 0, 3, 0)), (std::vector<uint16_t>{3, 4, 5}));
  HeldImage coded(MixedCodedQm());
  ASSERT_TRUE(coded.ref);
  EXPECT_TRUE(Qm(coded)->IsCoded());
  EXPECT_EQ(Qm(coded)->GetRowData(2)[0], 0);  // a transparent row is the single end byte
  EXPECT_EQ(Qm(coded)->GetRowData(3), nullptr);
  EXPECT_EQ(Qm(coded)->GetRowData(-1), nullptr);
}

TEST(PalettizedDibTest, EveryTruncationIsRefused) {
  for (const std::vector<uint8_t>& bytes :
       {WriteQmRaw(3, 2, RampPalette(6), {0, 1, 2, 3, 4, 5}), MixedCodedQm(), PackQmBody(MixedCodedQm())}) {
    platform::DebugCapture capture;
    for (size_t length = 0; length < bytes.size(); ++length) {
      std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + static_cast<ptrdiff_t>(length));
      HeldImage image(cut);
      EXPECT_FALSE(image.ref) << "length " << length;
    }
    HeldImage whole(bytes);
    EXPECT_TRUE(whole.ref);
  }
}

TEST(PalettizedDibTest, BadCountsAndOffsetsAreRefused) {
  const std::vector<uint8_t> good = MixedCodedQm();
  const auto patched = [&](size_t at, std::vector<uint8_t> values) {
    std::vector<uint8_t> bytes = good;
    std::copy(values.begin(), values.end(), bytes.begin() + static_cast<ptrdiff_t>(at));
    return bytes;
  };
  const size_t table = 33 + 2 * 10;
  const std::vector<std::vector<uint8_t>> bad = {
      patched(6, {0xFF, 0xFF}),            // negative width
      patched(8, {0x00, 0x80}),            // negative height
      patched(11, {0x01, 0x01}),           // 257 palette entries
      patched(10, {2}),                    // unknown body kind
      patched(table, {0xFF, 0xFF, 0, 0}),  // row offset past the end
      patched(table, {4, 0, 0, 0}),        // row offset inside the header
      patched(table + 12, {0x10}),         // unknown operation code in row 0
      patched(table + 12 + 3, {0xFF, 0x7F}),  // row 0's run... (0x94 then index): a long count after it
  };
  platform::DebugCapture capture;
  for (size_t i = 0; i + 1 < bad.size(); ++i) {
    HeldImage image(bad[i]);
    EXPECT_FALSE(image.ref) << "case " << i;
  }
  EXPECT_TRUE(capture.Contains("CPalettizedDib: "));
}

// Row offsets may point into the palette, so rewriting the palette in place
// can damage a row after it was checked; sizing the body then stops at the
// damage instead of walking forever (a fuzz-found file).
TEST(PalettizedDibTest, RowsDamagedByPaletteRewritesStillSize) {
  platform::DebugCapture capture;
  HeldImage image(testing_support::ReadFileBytes(testing_support::CorpusPath("ui_ImageFile", "qm_palette_rewrites_row.bin")));
  ASSERT_TRUE(image.ref);
  image.ref->ConvertDepth(16);
  image.ref->ApplyGamma(0.8f);
  EXPECT_LE(static_cast<size_t>(Qm(image)->SaveToMemory(nullptr, 0)), image.bytes.size());
  // The copy holds the damaged row, so reading it again refuses it.
  DibRef clone = image.ref->Clone();
  EXPECT_FALSE(clone && clone->IsValid());
  EXPECT_TRUE(capture.Contains("CPalettizedDib: corrupt QM row"));
}

TEST(PalettizedDibTest, SkipPhaseCarriesStraddlingOperations) {
  HeldImage image(MixedCodedQm());
  // Column 10 of a 20-pixel run draws the remaining 10 pixels of it first.
  const std::vector<uint16_t> row0 = DrawRow(*image.ref, 0, 10, 12, 0x7FFF);
  EXPECT_EQ(std::vector<uint16_t>(row0.begin(), row0.begin() + 10), std::vector<uint16_t>(10, 7));
  EXPECT_EQ(row0[10], 1);
  EXPECT_EQ(row0[11], 2);
  // A one-strength shadow straddling the clip edge keeps its strength.
  const std::vector<uint16_t> tail = DrawRow(*image.ref, 1, 10, 3, 0x7FFF);
  const uint16_t faded = Fade555(0x7FFF, 10);
  EXPECT_EQ(tail, (std::vector<uint16_t>{faded, faded, 0x7FFF}));
  // Row 1 from its start: skip, blend, palette, shadow 31 (black), shadow 0 (31 -> 30).
  const std::vector<uint16_t> row1 = DrawRow(*image.ref, 1, 0, 14, 0x7FFF);
  EXPECT_EQ(row1[0], 0x7FFF);
  EXPECT_EQ(row1[2], Blend555(3, 0x7FFF, 16));
  EXPECT_EQ(row1[4], 5);
  EXPECT_EQ(row1[6], 0);
  EXPECT_EQ(row1[7], static_cast<uint16_t>(30 << 10 | 30 << 5 | 30));
  EXPECT_EQ(row1[12], 0x7FFF);  // pixels after the last operation are transparent
}

TEST(PalettizedDibTest, PixelQueriesAndBounds) {
  HeldImage image(MixedCodedQm());
  CPalettizedDib* qm = Qm(image);
  EXPECT_EQ(qm->GetPixel(0, 1), -1);  // skipped
  EXPECT_NE(qm->GetPixel(2, 1), -1);  // blended
  EXPECT_NE(qm->GetPixel(6, 1), -1);  // shadowed
  EXPECT_EQ(qm->GetPixel(0, 0), 7);
  EXPECT_EQ(qm->GetPixel(23, 0), -1);
  EXPECT_EQ(qm->GetPixel(24, 0), -1);
  const DibRect box = qm->GetBoundingRect();
  EXPECT_EQ(box.left, 0);
  EXPECT_EQ(box.top, 0);
  EXPECT_EQ(box.right, 21);
  EXPECT_EQ(box.bottom, 1);
  EXPECT_EQ(qm->FindOpaqueRow(5), 1);  // row 0's run moves on; row 1's palette operation covers column 5
  EXPECT_EQ(qm->FindOpaqueRow(20), 0);  // row 0's literal
  EXPECT_EQ(qm->FindOpaqueRow(23), -1);
  // White in 5-6-5 reads as -1 through the 0xFFFF row buffer.
  HeldImage white(WriteQmCoded(1, 1, {0xFFFF}, {{QmLiteral({0})}}, 16));
  EXPECT_EQ(white.ref->GetPixel(0, 0), -1);
}

TEST(PalettizedDibTest, FindOpaqueRowSkipsRunsAndSkips) {
  HeldImage image(WriteQmCoded(4, 3, RampPalette(4), {{}, {QmRun(4, 1)}, {QmSkip(1), QmLiteral({1, 2, 3})}}));
  EXPECT_EQ(Qm(image)->FindOpaqueRow(0), -1);
  EXPECT_EQ(Qm(image)->FindOpaqueRow(1), 2);
}

TEST(PalettizedDibTest, DepthConversionIsInPlaceAndOnce) {
  HeldImage image(WriteQmRaw(1, 1, {static_cast<uint16_t>(31 << 10 | 31 << 5)}, {0}, 0));
  CPalettizedDib* qm = Qm(image);
  EXPECT_EQ(qm->BitsPerPixel(), 15);  // layout 0 is 5-5-5
  EXPECT_EQ(image.bytes[13], 15);
  EXPECT_EQ(qm->ConvertDepth(16), 1);
  EXPECT_EQ(qm->ConvertDepth(16), 1);
  EXPECT_EQ(qm->GetPaletteEntry(0), To565(static_cast<uint16_t>(31 << 10 | 31 << 5)));
  uint16_t stored;
  std::memcpy(&stored, image.bytes.data() + 33, 2);
  EXPECT_EQ(stored, qm->GetPaletteEntry(0));
  EXPECT_EQ(image.bytes[13], 16);
  qm->ConvertDepth(15);  // only relabels
  EXPECT_EQ(qm->GetPaletteEntry(0), stored);
}

TEST(PalettizedDibTest, CodedBodyRoundTrips) {
  const std::vector<uint8_t> plain = MixedCodedQm();
  HeldImage packed(PackQmBody(plain));
  ASSERT_TRUE(packed.ref);
  HeldImage reference(plain);
  for (int y = 0; y < 3; ++y) EXPECT_EQ(DrawRow(*packed.ref, y, 0, 24, 0x7FFF), DrawRow(*reference.ref, y, 0, 24, 0x7FFF));
  std::vector<uint8_t> saved(static_cast<size_t>(packed.ref->SaveToMemory(nullptr, 0)));
  packed.ref->SaveToMemory(saved.data(), saved.size());
  EXPECT_EQ(saved[14], 0);
  // A long run of one value uses run lengths of at most 273.
  std::vector<uint8_t> flat = WriteQmRaw(100, 10, RampPalette(4), std::vector<uint8_t>(1000, 3));
  HeldImage flatPacked(PackQmBody(flat));
  ASSERT_TRUE(flatPacked.ref);
  EXPECT_EQ(DrawRow(*flatPacked.ref, 9, 90, 10, 0), std::vector<uint16_t>(10, 3));
}

TEST(PalettizedDibTest, CodedBodyDecoderEdges) {
  // k = 0 everywhere: 256 zero widths, the first byte, then 8-bit literals.
  std::vector<uint8_t> stream(110, 0);  // 768 bits of widths
  const auto put = [&](size_t bit, uint32_t value, int width) {
    for (int i = 0; i < width; ++i, ++bit) stream[bit / 8] |= static_cast<uint8_t>(((value >> i) & 1) << (bit % 8));
  };
  put(768, 0x41, 8);
  put(776, 0x42, 8);
  uint8_t out[8] = {};
  size_t decoded = 0;
  ASSERT_TRUE(DecodeCodedBody(out, sizeof(out), stream.data(), stream.size(), 784, &decoded));
  EXPECT_EQ(decoded, 2u);
  EXPECT_EQ(out[1], 0x42);
  // A run of 18 written as b = 0, e = 0.
  put(784, 0x42, 8);
  put(792, 0, 2);
  put(794, 0, 4);
  put(798, 0, 8);
  std::vector<uint8_t> big(32, 0);
  ASSERT_TRUE(DecodeCodedBody(big.data(), big.size(), stream.data(), stream.size(), 806, &decoded));
  EXPECT_EQ(decoded, 20u);
  EXPECT_EQ(big[19], 0x42);
  // Output larger than the destination, streams longer than the data, bad widths: refused.
  platform::DebugCapture capture;
  EXPECT_FALSE(DecodeCodedBody(out, sizeof(out), stream.data(), stream.size(), 806));
  EXPECT_FALSE(DecodeCodedBody(big.data(), big.size(), stream.data(), stream.size(), 8 * 200));
  std::vector<uint8_t> badWidth(100, 0xFF);
  EXPECT_FALSE(DecodeCodedBody(big.data(), big.size(), badWidth.data(), badWidth.size(), 700));
}

TEST(PalettizedDibTest, EncodesGenericImages) {
  // 8 x 1 with an alpha plane: five opaque equal pixels, a transparent one,
  // a translucent black one (shadow) and a translucent red one (blend).
  DibRef source = CreateBlankDib(8, 1, 24);
  auto* generic = source->AsGeneric();
  uint8_t* alpha = generic->AllocateAlphaPlane();
  const uint8_t colours[8][3] = {{0, 0, 0xF8}, {0, 0, 0xF8}, {0, 0, 0xF8}, {0, 0, 0xF8}, {0, 0, 0xF8}, {0, 0xF8, 0}, {0, 0, 0}, {0, 0, 0xF8}};
  const uint8_t alphas[8] = {255, 255, 255, 255, 255, 0, 128, 128};
  for (int x = 0; x < 8; ++x) {
    std::memcpy(generic->Row(0) + 3 * x, colours[x], 3);
    alpha[x] = alphas[x];
  }
  DibRef encoded = CreateEmptyPalettizedDib();
  ASSERT_EQ(source->CopyTo(encoded, DibRect{0, 0, 7, 0}, DibRect{0, 0, 7, 0}), 1);
  auto* qm = static_cast<CPalettizedDib*>(encoded.Get());
  ASSERT_TRUE(qm->IsValid());
  ASSERT_TRUE(qm->IsCoded());
  EXPECT_EQ(qm->GetRowData(0)[0], 0x84);  // a run of four: the fifth has fewer than five pixels left
  EXPECT_EQ(qm->GetRowData(0)[2], 0xC1);
  const std::vector<uint16_t> row = DrawRow(*qm, 0, 0, 8, 0x7FFF);
  const uint16_t red = 31 << 10;
  EXPECT_EQ(row[0], red);
  EXPECT_EQ(row[4], red);
  EXPECT_EQ(row[5], 0x7FFF);
  EXPECT_EQ(row[6], Fade555(0x7FFF, 16));
  EXPECT_EQ(row[7], Blend555(red, 0x7FFF, 16));
  // Without alpha and with few colours the body is raw and exact.
  DibRef plain = CreateBlankDib(4, 1, 24);
  std::memcpy(plain->AsGeneric()->Row(0), colours, 12);
  DibRef raw = CreateEmptyPalettizedDib();
  ASSERT_EQ(plain->CopyTo(raw, DibRect{}, DibRect{}), 1);
  EXPECT_FALSE(static_cast<CPalettizedDib*>(raw.Get())->IsCoded());
  EXPECT_EQ(DrawRow(*raw, 0, 0, 4, 0), std::vector<uint16_t>(4, red));
  // 15-bit sources are refused and change nothing.
  EXPECT_EQ(CreateBlankDib(2, 2, 15)->CopyTo(raw, DibRect{}, DibRect{}), 0);
  EXPECT_TRUE(raw->IsValid());
}

TEST(PalettizedDibTest, QuantizerKeepsAtMostTheAllowedColours) {
  DibRef source = CreateBlankDib(16, 1, 24);
  for (int x = 0; x < 16; ++x) source->AsGeneric()->Row(0)[3 * x] = static_cast<uint8_t>(8 * x);
  DibRef encoded = CreateEmptyPalettizedDib();
  encoded->SetTransparentIndex(4);
  ASSERT_EQ(source->CopyTo(encoded, DibRect{}, DibRect{}), 1);
  int count = 0;
  ASSERT_NE(encoded->GetPalette(&count), nullptr);
  EXPECT_EQ(count, 4);
}

TEST(PalettizedDibTest, SavesAndExports) {
  testing_support::TempDir dir;
  testing_support::ScopedWorkingDirectory cwd(dir.Path());
  HeldImage image(MixedCodedQm());
  ASSERT_EQ(image.ref->Save("saved.qm"), 1);
  std::ifstream in("saved.qm", std::ios::binary);
  std::vector<uint8_t> saved((std::istreambuf_iterator<char>(in)), {});
  HeldImage reread(saved);
  ASSERT_TRUE(reread.ref);
  EXPECT_EQ(DrawRow(*reread.ref, 1, 0, 24, 0x7FFF), DrawRow(*image.ref, 1, 0, 24, 0x7FFF));
  int32_t box[4];
  std::memcpy(box, saved.data() + 17, 16);
  EXPECT_EQ(box[2], 21);
  EXPECT_EQ(Qm(image)->ExportRaw("raw.bin"), 0);  // coded images have no raw export

  HeldImage hundred(WriteQmRaw(2, 100, RampPalette(2), std::vector<uint8_t>(200, 1)));
  ASSERT_EQ(Qm(hundred)->ExportRawChunks("xchunk.raw"), 1);
  EXPECT_TRUE(std::filesystem::exists("0chunk.raw"));
  EXPECT_FALSE(std::filesystem::exists("1chunk.raw"));
  EXPECT_EQ(std::filesystem::file_size("0chunk.raw"), 100u * 512);
  HeldImage full(WriteQmRaw(2, 128, RampPalette(2), std::vector<uint8_t>(256, 1)));
  ASSERT_EQ(Qm(full)->ExportRawChunks("ychunk.raw"), 1);
  EXPECT_EQ(std::filesystem::file_size("1chunk.raw"), 0u);

  EXPECT_EQ(Qm(full)->ReplaceColour(0x000008, 0), 256);  // 5-5-5 entry 1 is blue 1
  EXPECT_EQ(Qm(full)->ReplaceColour(0x123456, 0), 0);
  ASSERT_EQ(Qm(full)->SavePalette("palette.pal"), 1);
  EXPECT_EQ(std::filesystem::file_size("palette.pal"), 768u);
}

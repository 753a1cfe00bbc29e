/*
 * Recognises picture files by their first bytes, fills a generic image from BMP, TIFF or TGA data,
 * and encodes an image as BMP. The readers parse the header, refuse what they cannot take with a
 * debug message, allocate the image, copy the rows top-down in B, G, R order or at the file's own
 * depth, and call SetValid last, so a refused file never reaches that call. BMP and TGA check the
 * whole pixel area before allocating; TIFF checks row by row, because strips may lie anywhere.
 * Run-length TGA is first expanded into an uncompressed TGA in memory, which then goes through the
 * plain TGA reader.
 */
#include "ui/image/ImageFile.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "framework/ByteReader.h"
#include "framework/ByteWriter.h"
#include "framework/FileUtils.h"
#include "ui/image/QMGenericDibImpl.h"

ImageFormat DetectImageFormat(const uint8_t* bytes, size_t size) {
  // The magic test below reads two bytes, so shorter data has to leave here first.
  if (bytes == nullptr || size < 2) return ImageFormat::kUnknown;
  const auto starts = [&](const char* magic) { return bytes[0] == magic[0] && bytes[1] == magic[1]; };
  if (starts("BM")) return ImageFormat::kBmp;
  if (starts("QM")) return ImageFormat::kQm;
  if (starts("MM") || starts("II")) return ImageFormat::kTiff;
  if (starts("Q2")) return ImageFormat::kQ2;
  // TGA has no signature, so it is tried last and accepted only with an empty ID field (byte 0),
  // no colour map (byte 1) and image type 2 or 10.
  if (size >= 3 && bytes[0] == 0 && bytes[1] == 0) {
    if (bytes[2] == 2) return ImageFormat::kTga;
    if (bytes[2] == 10) return ImageFormat::kTgaRunLength;
  }
  return ImageFormat::kUnknown;
}

namespace {

// Returns false after printing, so a reader can report and fail in one return statement.
bool Refuse(const char* what) {
  DebugPrintf("QMGenericDibImpl: %s\n", what);
  return false;
}

// A layout the reader does not take, named by what decided it.
bool RefuseUnsupported(const char* format, const std::string& what) {
  DebugPrintf("QMGenericDibImpl: unsupported %s: %s\n", format, what.c_str());
  return false;
}

std::string Named(uint32_t value, const char* what) { return std::to_string(value) + " " + what; }

// The pixel bytes of rows; false when they would not fit the data.
bool HasBytes(size_t size, size_t offset, uint64_t needed) { return offset <= size && needed <= size - offset; }

// Copies the top three bits into the low ones so that the full range is reached: 31 gives 248 | 7
// = 255, 16 gives 128 | 4 = 132, and 0 stays 0.
uint8_t Expand5(uint32_t v) { return static_cast<uint8_t>(v << 3 | v >> 2); }

// A 5-5-5 pixel (the top bit ignored) as B, G, R.
void Put555(uint8_t* bgr, uint16_t v) {
  // Blue sits in the low five bits and red in the high ones, so 0x7C00 becomes the bytes 0, 0,
  // 255.
  bgr[0] = Expand5(v & 0x1F);
  bgr[1] = Expand5(v >> 5 & 0x1F);
  bgr[2] = Expand5(v >> 10 & 0x1F);
}

constexpr uint32_t kBmpRgb = 0;
constexpr uint32_t kBmpBitFields = 3;
constexpr size_t kBmpFileHeader = 14;
constexpr size_t kBmpInfoHeader = 40;
constexpr uint32_t kBmpCoreHeader = 12;

struct BmpHeader {
  uint32_t pixelOffset = 0;
  uint32_t headerSize = 0;
  int32_t width = 0;
  int32_t height = 0;
  uint16_t bitCount = 0;
  uint32_t compression = 0;
  uint32_t coloursUsed = 0;
};

// The depth the rows are stored at: the file's bit count, except that 16-bit
// rows are 5-5-5 unless bit-field masks say 5-6-5. 0 for masks the reader
// does not take.
int BmpStoredDepth(const BmpHeader& header, const uint8_t* bytes, size_t size) {
  // 8, 24 and 32 bits pass through unchanged; only 16 needs renaming, since 15 is the library's
  // name for 5-5-5 in two bytes.
  const int plain = header.bitCount == 16 ? 15 : header.bitCount;
  if (header.compression != kBmpBitFields) return plain;
  // The masks follow the info header (or are part of a longer one); some
  // writers declare bit fields with the rows right after the header, and
  // then the plain layout is what they wrote.
  const size_t masksAt = kBmpFileHeader + kBmpInfoHeader;
  // Both conditions are needed: a header of 52 bytes or more contains the masks itself, and a
  // 40-byte one has room for them only if the rows start at byte 66 or later.
  if (header.headerSize < kBmpInfoHeader + 12 && header.pixelOffset < masksAt + 12) return plain;
  ByteReader in(bytes, size);
  in.Seek(masksAt);
  const uint32_t red = in.U32(), green = in.U32(), blue = in.U32();
  // A third outcome besides a depth and 0: -1 means the masks run past the data, which ReadBmp
  // reports as truncation rather than as an unsupported layout.
  if (!in.Ok()) return -1;
  if (header.bitCount == 16 && red == 0x7C00 && green == 0x03E0 && blue == 0x001F) return 15;
  if (header.bitCount == 16 && red == 0xF800 && green == 0x07E0 && blue == 0x001F) return 16;
  if (header.bitCount == 32 && red == 0xFF0000 && green == 0xFF00 && blue == 0xFF) return 32;
  return 0;
}

// Indexed rows become B, G, R through the colour table; an index past the
// table is black.
void ExpandIndexedRow(uint8_t* row, const uint8_t* indices, int width, const uint8_t* table, uint32_t entries) {
  for (int x = 0; x < width; ++x) {
    const uint8_t index = indices[x];
    // Table entries are four bytes apart, of which the first three are B, G, R. An index past the
    // table writes nothing, so the pixel keeps what the row held; black therefore depends on the
    // row being zero beforehand.
    if (index < entries) std::memcpy(row + 3 * x, table + 4 * static_cast<size_t>(index), 3);
  }
}

}  // namespace

bool ReadBmp(QMGenericDibImpl& image, const uint8_t* bytes, size_t size) {
  ByteReader in(bytes, size);
  // Skips the magic and size fields; the pixel offset is at byte 10 and the info header's own size
  // at byte 14.
  in.Seek(10);
  BmpHeader header;
  header.pixelOffset = in.U32();
  header.headerSize = in.U32();
  if (!in.Ok()) return Refuse("truncated BMP header");
  if (header.headerSize == kBmpCoreHeader) return RefuseUnsupported("BMP", "OS/2 header");
  if (header.headerSize < kBmpInfoHeader) return RefuseUnsupported("BMP", Named(header.headerSize, "byte header"));
  header.width = in.I32();
  header.height = in.I32();
  in.U16();
  header.bitCount = in.U16();
  header.compression = in.U32();
  // Jumps over the image size and resolution fields to the colour count.
  in.Seek(46);
  header.coloursUsed = in.U32();
  if (!in.Ok() || header.headerSize > size) return Refuse("truncated BMP header");
  if (header.compression != kBmpRgb && header.compression != kBmpBitFields) {
    return RefuseUnsupported("BMP", "compression " + std::to_string(header.compression));
  }
  const uint16_t bitCount = header.bitCount;
  if (bitCount != 8 && bitCount != 16 && bitCount != 24 && bitCount != 32) {
    return RefuseUnsupported("BMP", Named(bitCount, "bits per pixel"));
  }
  const int stored = BmpStoredDepth(header, bytes, size);
  if (stored < 0) return Refuse("truncated BMP bit fields");
  if (stored == 0) return RefuseUnsupported("BMP", "bit field masks at " + Named(bitCount, "bits per pixel"));
  const int32_t width = header.width, height = header.height;
  // Height may be negative, which marks rows stored top-down. INT32_MIN is refused because
  // negating it on the next line would overflow.
  if (width <= 0 || height == 0 || height == INT32_MIN) return Refuse("bad BMP size");
  const int rows = height < 0 ? -height : height;
  const size_t tableAt = kBmpFileHeader + header.headerSize;
  // A count of 0 means the full table, and a larger count than 256 is cut, since an 8-bit index
  // cannot reach further.
  const uint32_t entries = header.coloursUsed == 0 || header.coloursUsed > 256 ? 256 : header.coloursUsed;
  if (bitCount == 8 && !HasBytes(size, tableAt, 4ull * entries)) return Refuse("truncated BMP colour table");
  // The pixel-offset field wins when it lies past the headers: our own writer
  // leaves 4 bytes between the header and the rows.
  size_t offset = tableAt + (bitCount == 8 ? 1024 : 0);
  // An offset pointing inside the headers is ignored, and the rows are taken to follow the
  // headers, or a full 1024-byte table for 8-bit files.
  if (header.pixelOffset >= tableAt) offset = header.pixelOffset;
  // File rows are padded to four bytes: a 24-bit row of 5 pixels has 120 bits, and (120 + 31) / 32
  // * 4 gives 16 bytes for 15 bytes of pixels. The 64-bit arithmetic keeps large widths from
  // overflowing.
  const uint64_t rowBytes = (static_cast<uint64_t>(width) * bitCount + 31) / 32 * 4;
  if (!HasBytes(size, offset, rowBytes * rows)) return Refuse("truncated BMP pixels");
  // 8-bit pictures are stored as 24-bit colour, so the table is not needed after reading.
  if (!image.Allocate(width, rows, bitCount == 8 ? 24 : stored)) return false;
  // Only the pixel bytes are copied, without the file's row padding, because the image's pitch
  // need not match the file's.
  const size_t copy = static_cast<size_t>(width) * (bitCount / 8);
  for (int y = 0; y < rows; ++y) {
    const int fileRow = height < 0 ? y : rows - 1 - y;  // positive heights are stored bottom-up
    const uint8_t* from = bytes + offset + rowBytes * fileRow;
    if (bitCount == 8) {
      ExpandIndexedRow(image.Row(y), from, width, bytes + tableAt, entries);
    } else {
      std::memcpy(image.Row(y), from, copy);
    }
  }
  image.SetValid();
  return true;
}

namespace {

enum TiffTag : uint16_t {
  kTiffWidth = 256,
  kTiffHeight = 257,
  kTiffBitsPerSample = 258,
  kTiffCompression = 259,
  kTiffPhotometric = 262,
  kTiffStripOffsets = 273,
  kTiffSamplesPerPixel = 277,
  kTiffRowsPerStrip = 278,
  kTiffPlanarConfig = 284,
  kTiffTileWidth = 322,
  kTiffTileOffsets = 324,
};

// One directory entry: its value type, its count and where it stands.
struct TiffEntry {
  uint16_t type = 0;
  uint32_t count = 0;
  size_t at = 0;
};

class TiffReader {
 public:
  // The first byte is read without a bounds check, so the data must not be empty. 'M' marks
  // big-endian files, whose values are swapped after each read.
  TiffReader(const uint8_t* bytes, size_t size) : in_(bytes, size), bigEndian_(bytes[0] == 'M') {}

  uint16_t U16At(size_t offset) {
    in_.Seek(offset);
    const uint16_t v = in_.U16();
    return bigEndian_ ? static_cast<uint16_t>(v >> 8 | v << 8) : v;
  }
  uint32_t U32At(size_t offset) {
    in_.Seek(offset);
    const uint32_t v = in_.U32();
    return bigEndian_ ? __builtin_bswap32(v) : v;
  }
  // Value k of an entry: 16 bits for SHORT and SSHORT entries, else 32; held
  // in the entry when all its values fit in 4 bytes, else where it points.
  uint32_t ValueOf(const TiffEntry& entry, uint32_t k) {
    // Types 3 and 8 are the 16-bit ones. Two of them take 4 bytes and sit in the entry itself at
    // byte 8; three take 6, so byte 8 then holds the offset of the array.
    const size_t width = entry.type == 3 || entry.type == 8 ? 2 : 4;
    const size_t base = width * entry.count <= 4 ? entry.at + 8 : U32At(entry.at + 8);
    const size_t at = base + width * k;
    return width == 2 ? U16At(at) : U32At(at);
  }
  bool Ok() const { return in_.Ok(); }

 private:
  ByteReader in_;
  bool bigEndian_;
};

struct TiffLayout {
  // Tags absent from the directory leave these defaults in place: uncompressed, three interleaved
  // samples. A rowsPerStrip of 0 means not given, and ReadTiff then treats the whole image as one
  // strip.
  uint32_t width = 0, height = 0, compression = 1, samples = 3, rowsPerStrip = 0, planar = 1;
  uint32_t photometric = UINT32_MAX;  // not given: RGB, as our own writer leaves it out
  bool tiled = false;
  // Kept as entries rather than values, because they can be arrays whose elements are fetched
  // later by index.
  TiffEntry bits, strips;
};

// Every tag the reader looks at; the others are skipped.
void ReadTiffEntry(TiffReader& tiff, size_t at, TiffLayout& layout) {
  // An entry is 12 bytes: tag at 0, type at 2, count at 4, and the value or its offset at 8.
  const TiffEntry entry{tiff.U16At(at + 2), tiff.U32At(at + 4), at};
  switch (tiff.U16At(at)) {
    case kTiffWidth: layout.width = tiff.ValueOf(entry, 0); break;
    case kTiffHeight: layout.height = tiff.ValueOf(entry, 0); break;
    case kTiffBitsPerSample: layout.bits = entry; break;
    case kTiffCompression: layout.compression = tiff.ValueOf(entry, 0); break;
    case kTiffPhotometric: layout.photometric = tiff.ValueOf(entry, 0); break;
    case kTiffStripOffsets: layout.strips = entry; break;
    case kTiffSamplesPerPixel: layout.samples = tiff.ValueOf(entry, 0); break;
    case kTiffRowsPerStrip: layout.rowsPerStrip = tiff.ValueOf(entry, 0); break;
    case kTiffPlanarConfig: layout.planar = tiff.ValueOf(entry, 0); break;
    case kTiffTileWidth:
    case kTiffTileOffsets: layout.tiled = true; break;
    default: break;
  }
}

// The reader takes 8-bit R, G, B or R, G, B, A samples, interleaved, in
// uncompressed strips; anything else is named and refused.
bool CheckTiffLayout(TiffReader& tiff, const TiffLayout& layout) {
  constexpr const char* kTiff = "TIFF";
  if (layout.compression != 1) {
    return RefuseUnsupported(kTiff, "compression " + std::to_string(layout.compression) + " (Compressed Files Not Supproted)");
  }
  if (layout.tiled) return RefuseUnsupported(kTiff, "tiles");
  if (layout.photometric == 0 || layout.photometric == 1) return RefuseUnsupported(kTiff, "greyscale");
  if (layout.photometric == 3) return RefuseUnsupported(kTiff, "palette colour");
  if (layout.photometric != 2 && layout.photometric != UINT32_MAX) {
    return RefuseUnsupported(kTiff, "photometric interpretation " + std::to_string(layout.photometric));
  }
  if (layout.samples != 3 && layout.samples != 4) return RefuseUnsupported(kTiff, Named(layout.samples, "samples per pixel"));
  if (layout.planar != 1) return RefuseUnsupported(kTiff, "planar configuration " + std::to_string(layout.planar));
  // Each sample's depth is checked, but no more than the file lists; without the tag the count is
  // 0 and the samples are read as 8 bits.
  for (uint32_t k = 0; k < layout.bits.count && k < layout.samples; ++k) {
    const uint32_t bits = tiff.ValueOf(layout.bits, k);
    if (!tiff.Ok()) return Refuse("truncated TIFF bits per sample");
    if (bits != 8) return RefuseUnsupported(kTiff, Named(bits, "bits per sample"));
  }
  return true;
}

}  // namespace

bool ReadTiff(QMGenericDibImpl& image, const uint8_t* bytes, size_t size) {
  TiffReader tiff(bytes, size);
  const uint32_t directory = tiff.U32At(4);
  const uint16_t entries = tiff.U16At(directory);
  // The whole directory, with its next-directory word, must be in the file.
  if (!tiff.Ok() || static_cast<uint64_t>(directory) + 2 + 12ull * entries + 4 > size) {
    return Refuse("truncated TIFF directory");
  }
  TiffLayout layout;
  // Entries are only collected here. Their order does not matter, because the layout is judged as
  // a whole after the loop.
  for (uint32_t i = 0; i < entries && tiff.Ok(); ++i) {
    ReadTiffEntry(tiff, static_cast<size_t>(directory) + 2 + 12 * static_cast<size_t>(i), layout);
  }
  if (!tiff.Ok()) return Refuse("truncated TIFF directory");
  if (!CheckTiffLayout(tiff, layout)) return false;
  const uint32_t w = layout.width, h = layout.height;
  // The sides are bounded before the strip arithmetic and the casts to int that follow.
  if (w == 0 || h == 0 || w > kMaxDibSide || h > kMaxDibSide) return Refuse("bad TIFF size");
  if (layout.strips.count == 0) return Refuse("TIFF without strip offsets");
  // One strip may hold more rows than the image has.
  const uint32_t rowsPerStrip = layout.rowsPerStrip == 0 || layout.rowsPerStrip > h ? h : layout.rowsPerStrip;
  // Rounds up so that a shorter last strip counts: 100 rows at 30 per strip give 129 / 30 = 4
  // strips.
  const uint32_t strips = (h + rowsPerStrip - 1) / rowsPerStrip;
  // Files written by our earlier tools give a count of 1 with several strips:
  // the one value then locates the array of 32-bit strip offsets.
  if (layout.strips.count == 1 && strips > 1) layout.strips = TiffEntry{4, strips, layout.strips.at};
  // Guarantees that y / rowsPerStrip below stays within the offset array for all rows.
  if (layout.strips.count < strips) return Refuse("truncated TIFF strip offsets");
  const uint32_t samples = layout.samples;
  if (!image.Allocate(static_cast<int>(w), static_cast<int>(h), 24)) return false;
  uint8_t* alpha = samples == 4 ? image.AllocateAlphaPlane() : nullptr;
  const size_t rowBytes = static_cast<size_t>(samples) * w;
  for (uint32_t y = 0; y < h; ++y) {
    // The strip's offset plus the rows before this one in it: with 30 rows per strip, row 65 is
    // row 5 of strip 2.
    const size_t at = tiff.ValueOf(layout.strips, y / rowsPerStrip) + static_cast<size_t>(y % rowsPerStrip) * rowBytes;
    if (!tiff.Ok() || !HasBytes(size, at, rowBytes)) {
      // The image is already allocated and partly filled at this point, so it is discarded before
      // refusing.
      image.Discard();
      return Refuse("truncated TIFF strips");
    }
    uint8_t* row = image.Row(static_cast<int>(y));
    const uint8_t* p = bytes + at;
    for (uint32_t x = 0; x < w; ++x, p += samples) {
      // TIFF samples come as R, G, B and are swapped to the image's B, G, R order. The alpha plane
      // has no row padding, so one running pointer serves all rows as long as they are visited in
      // order.
      row[3 * x] = p[2];
      row[3 * x + 1] = p[1];
      row[3 * x + 2] = p[0];
      if (alpha != nullptr) *alpha++ = p[3];
    }
  }
  image.SetValid();
  return true;
}

namespace {

constexpr uint8_t kTgaTopOrigin = 0x20;
constexpr uint8_t kTgaRightOrigin = 0x10;

// One pixel as B, G, R (and A for 32 bits) in the image.
void PutTgaPixel(uint8_t* bgr, uint8_t* alpha, const uint8_t* p, int bytesPerPixel) {
  if (bytesPerPixel == 2) {
    Put555(bgr, static_cast<uint16_t>(p[0] | p[1] << 8));
    return;
  }
  // 24 and 32-bit pixels are already in B, G, R order. The caller passes an alpha pointer only for
  // four-byte pixels, so p[3] stays inside the pixel.
  std::memcpy(bgr, p, 3);
  if (alpha != nullptr) *alpha = p[3];
}

}  // namespace

bool ReadTga(QMGenericDibImpl& image, const uint8_t* bytes, size_t size) {
  ByteReader in(bytes, size);
  const uint8_t idLength = in.U8();
  in.Seek(12);
  const uint16_t width = in.U16();
  const uint16_t height = in.U16();
  const uint8_t bits = in.U8();
  const uint8_t descriptor = in.U8();
  if (!in.Ok() || size < 18) return Refuse("truncated TGA header");
  if (bits != 15 && bits != 16 && bits != 24 && bits != 32) return RefuseUnsupported("TGA", Named(bits, "bits per pixel"));
  if (width == 0 || height == 0) return Refuse("bad TGA size");
  // 15 bits round up to two bytes, the same as 16.
  const int bytesPerPixel = (bits + 7) / 8;
  const size_t offset = 18 + static_cast<size_t>(idLength);
  const uint64_t rowBytes = static_cast<uint64_t>(width) * bytesPerPixel;
  if (!HasBytes(size, offset, rowBytes * height)) return Refuse("truncated TGA pixels");
  if (!image.Allocate(width, height, 24)) return false;
  uint8_t* alpha = bytesPerPixel == 4 ? image.AllocateAlphaPlane() : nullptr;
  const bool topFirst = (descriptor & kTgaTopOrigin) != 0;
  const bool rightFirst = (descriptor & kTgaRightOrigin) != 0;
  for (int y = 0; y < height; ++y) {
    // Without the top-origin bit the file's first row is the bottom one, so image row 0 comes from
    // file row height - 1.
    const uint8_t* p = bytes + offset + rowBytes * (topFirst ? y : height - 1 - y);
    uint8_t* row = image.Row(y);
    for (int i = 0; i < width; ++i, p += bytesPerPixel) {
      // The file is read forwards either way; for right-first rows the target column runs
      // backwards from width - 1.
      const int x = rightFirst ? width - 1 - i : i;
      PutTgaPixel(row + 3 * x, alpha != nullptr ? alpha + static_cast<size_t>(y) * width + x : nullptr, p,
                  bytesPerPixel);
    }
  }
  image.SetValid();
  return true;
}

bool ReadRunLengthTga(QMGenericDibImpl& image, const uint8_t* bytes, size_t size) {
  ByteReader in(bytes, size);
  const uint8_t idLength = in.U8();
  const uint8_t colourMapType = in.U8();
  in.Seek(12);
  const uint16_t width = in.U16();
  const uint16_t height = in.U16();
  const uint8_t bits = in.U8();
  if (!in.Ok() || size < 18) return Refuse("truncated TGA header");
  // Map data would stand between the ID field and the packets, and the expansion below skips only
  // the ID field.
  if (colourMapType != 0) return Refuse("run-length TGA with a colour map");
  const size_t pixelBytes = (static_cast<size_t>(bits) + 7) / 8;
  const uint64_t pixels = static_cast<uint64_t>(width) * height;
  // Every packet byte yields at most 128 pixels, so a larger image cannot be in the data.
  if (pixelBytes == 0 || pixels == 0 || pixels > kMaxDibPixels || pixels > 128ull * size) {
    return Refuse("bad run-length TGA size");
  }
  const size_t outSize = 18 + pixels * pixelBytes;
  // The buffer must come from malloc, because the image frees source bytes it owns that way.
  auto* out = static_cast<uint8_t*>(std::malloc(outSize));
  if (out == nullptr) return Refuse("out of memory");
  // Keeping the original header carries the size, depth and origin bits over to ReadTga, which
  // also does the check for supported depths.
  std::memcpy(out, bytes, 18);
  out[0] = 0;  // the copy has no ID field
  // Marks the copy as uncompressed, to match its expanded pixels.
  out[2] = 2;
  in.Seek(18 + static_cast<size_t>(idLength));
  uint8_t* write = out + 18;
  uint64_t done = 0;
  while (done < pixels && in.Ok()) {
    const uint8_t head = in.U8();
    // The low seven bits hold the count minus one, and the top bit selects a repeat: 0x83 repeats
    // one pixel four times, 0x03 is followed by four separate pixels. Packets may cross row ends,
    // since only the total is counted; capping the run at what remains keeps the last packet
    // inside the buffer.
    const uint64_t run = std::min<uint64_t>((head & 0x7F) + 1u, pixels - done);
    if ((head & 0x80) != 0) {
      const uint8_t* pixel = in.Take(pixelBytes);
      // Take yields null when the data runs out; nothing is copied then, and the Ok test after the
      // loop reports the truncation.
      for (uint64_t i = 0; pixel != nullptr && i < run; ++i, write += pixelBytes) std::memcpy(write, pixel, pixelBytes);
    } else {
      const uint8_t* literal = in.Take(run * pixelBytes);
      if (literal != nullptr) std::memcpy(write, literal, run * pixelBytes);
      write += run * pixelBytes;
    }
    done += run;
  }
  if (!in.Ok()) {
    std::free(out);
    return Refuse("truncated run-length TGA");
  }
  // From here the buffer belongs to the image and must not be freed in this function, even if
  // ReadTga refuses it.
  image.AdoptSource(out, outSize);
  return ReadTga(image, out, outSize);
}

std::vector<uint8_t> EncodeBmp(const QMGenericDibImpl& image) {
  // BMP has no 15-bit count; 5-5-5 pixels are declared as 16 bits.
  const int bitCount = image.BitsPerPixel() == 15 ? 16 : image.BitsPerPixel();
  const int width = image.Width(), height = image.Height();
  ByteWriter out;
  out.Bytes("BM", 2);
  out.U32(static_cast<uint32_t>(static_cast<int64_t>(bitCount) * height * width / 8 + 58));
  out.U32(0);
  // The rows start at 14 + 40 header bytes plus a 4-byte gap. ReadBmp accepts this offset because
  // 58 lies past the headers' end at 54.
  out.U32(58);
  out.U32(40);
  out.I32(width);
  out.I32(height);
  out.U16(1);
  out.U16(static_cast<uint16_t>(bitCount));
  // Zeroes the six remaining header fields, compression through important colours, which declares
  // plain uncompressed rows; the next word is the gap.
  out.Zeros(24);
  out.U32(0);
  for (int y = 0; y < height; ++y) out.Bytes(image.Row(y), static_cast<size_t>(image.Pitch()));
  return out.Take();
}

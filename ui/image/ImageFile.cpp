#include "ui/image/ImageFile.h"

#include <cstdlib>
#include <cstring>

#include "framework/ByteReader.h"
#include "framework/ByteWriter.h"
#include "framework/FileUtils.h"
#include "ui/image/QMGenericDibImpl.h"

ImageFormat DetectImageFormat(const uint8_t* bytes, size_t size) {
  if (bytes == nullptr || size < 2) return ImageFormat::kUnknown;
  const auto starts = [&](const char* magic) { return bytes[0] == magic[0] && bytes[1] == magic[1]; };
  if (starts("BM")) return ImageFormat::kBmp;
  if (starts("QM")) return ImageFormat::kQm;
  if (starts("MM") || starts("II")) return ImageFormat::kTiff;
  if (starts("Q2")) return ImageFormat::kQ2;
  if (size >= 3 && bytes[0] == 0 && bytes[1] == 0) {
    if (bytes[2] == 2) return ImageFormat::kTga;
    if (bytes[2] == 10) return ImageFormat::kTgaRunLength;
  }
  return ImageFormat::kUnknown;
}

namespace {

bool Refuse(const char* what) {
  DebugPrintf("QMGenericDibImpl: %s\n", what);
  return false;
}

// The pixel bytes of rows; false when they would not fit the data.
bool HasBytes(size_t size, size_t offset, uint64_t needed) { return offset <= size && needed <= size - offset; }

}  // namespace

bool ReadBmp(QMGenericDibImpl& image, const uint8_t* bytes, size_t size) {
  ByteReader in(bytes, size);
  in.Seek(10);
  const uint32_t pixelOffset = in.U32();
  const uint32_t headerSize = in.U32();
  const int32_t width = in.I32();
  const int32_t height = in.I32();
  in.U16();
  const uint16_t bitCount = in.U16();
  const uint32_t compression = in.U32();
  if (!in.Ok() || headerSize < 40 || headerSize > size) return Refuse("truncated BMP header");
  if (compression != 0) return Refuse("compressed BMP not supported");
  if (bitCount != 8 && bitCount != 16 && bitCount != 24 && bitCount != 32) return Refuse("unsupported BMP depth");
  if (width <= 0 || height == 0 || height == INT32_MIN) return Refuse("bad BMP size");
  const int rows = height < 0 ? -height : height;
  // The pixel-offset field wins when it lies past the headers: our own writer
  // leaves 4 bytes between the header and the rows.
  size_t offset = 14 + static_cast<size_t>(headerSize) + (bitCount == 8 ? 1024 : 0);
  if (pixelOffset >= 14 + static_cast<size_t>(headerSize)) offset = pixelOffset;
  const uint64_t rowBytes = (static_cast<uint64_t>(width) * bitCount + 31) / 32 * 4;
  if (!HasBytes(size, offset, rowBytes * rows)) return Refuse("truncated BMP pixels");
  if (!image.Allocate(width, rows, bitCount)) return false;
  const size_t copy = static_cast<size_t>(width) * (bitCount / 8);
  for (int y = 0; y < rows; ++y) {
    const int fileRow = height < 0 ? y : rows - 1 - y;  // positive heights are stored bottom-up
    std::memcpy(image.Row(y), bytes + offset + rowBytes * fileRow, copy);
  }
  image.SetValid();
  return true;
}

namespace {

class TiffReader {
 public:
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
  // A directory value: 16 bits for SHORT and SSHORT entries, else 32.
  uint32_t ValueAt(size_t entry) {
    const uint16_t type = U16At(entry + 2);
    return type == 3 || type == 8 ? U16At(entry + 8) : U32At(entry + 8);
  }
  bool Ok() const { return in_.Ok(); }
  bool BigEndian() const { return bigEndian_; }

 private:
  ByteReader in_;
  bool bigEndian_;
};

}  // namespace

bool ReadTiff(QMGenericDibImpl& image, const uint8_t* bytes, size_t size) {
  TiffReader tiff(bytes, size);
  const uint32_t directory = tiff.U32At(4);
  const uint16_t entries = tiff.U16At(directory);
  // The whole directory, with its next-directory word, must be in the file.
  if (!tiff.Ok() || static_cast<uint64_t>(directory) + 2 + 12ull * entries + 4 > size) {
    return Refuse("truncated TIFF directory");
  }
  uint32_t width = 0, height = 0, compression = 1, stripOffsets = 0, samples = 3, rowsPerStrip = 0;
  for (uint32_t i = 0; i < entries && tiff.Ok(); ++i) {
    const size_t entry = static_cast<size_t>(directory) + 2 + 12 * static_cast<size_t>(i);
    const uint16_t tag = tiff.U16At(entry);
    switch (tag) {
      case 256: width = tiff.ValueAt(entry); break;
      case 257: height = tiff.ValueAt(entry); break;
      case 259: compression = tiff.ValueAt(entry); break;
      case 273: stripOffsets = tiff.ValueAt(entry); break;
      case 277: samples = tiff.U16At(entry + 8); break;
      case 278: rowsPerStrip = tiff.ValueAt(entry); break;
      default: break;
    }
  }
  if (!tiff.Ok()) return Refuse("truncated TIFF directory");
  if (compression != 1) return Refuse("Compressed Files Not Supproted");
  if (width == 0 || height == 0 || width > kMaxDibSide || height > kMaxDibSide) return Refuse("bad TIFF size");
  if (rowsPerStrip == 0) rowsPerStrip = height;
  const uint32_t w = width, h = height;
  if (samples == 3) {
    if (!image.Allocate(static_cast<int>(w), static_cast<int>(h), 24)) return false;
    for (uint32_t y = 0; y < h; ++y) {
      const size_t at = rowsPerStrip == h
                            ? stripOffsets + static_cast<size_t>(y) * 3 * w
                            : tiff.U32At(static_cast<size_t>(stripOffsets) + 4 * (y / rowsPerStrip)) +
                                  static_cast<size_t>(y % rowsPerStrip) * 3 * w;
      if (!tiff.Ok() || !HasBytes(size, at, 3ull * w)) {
        image.Discard();
        return Refuse("truncated TIFF strips");
      }
      uint8_t* row = image.Row(static_cast<int>(y));
      for (uint32_t x = 0; x < w; ++x) {
        row[3 * x] = bytes[at + 3 * x + 2];
        row[3 * x + 1] = bytes[at + 3 * x + 1];
        row[3 * x + 2] = bytes[at + 3 * x];
      }
    }
    image.SetValid();
    return true;
  }
  size_t start = stripOffsets;
  if (tiff.BigEndian()) {
    if (directory >= 17) start = 8;
  } else if (rowsPerStrip != h) {
    start = tiff.U32At(stripOffsets);
  }
  if (!tiff.Ok() || !HasBytes(size, start, 4ull * w * h)) return Refuse("truncated TIFF pixels");
  if (!image.Allocate(static_cast<int>(w), static_cast<int>(h), 24)) return false;
  uint8_t* alpha = image.AllocateAlphaPlane();
  const uint8_t* p = bytes + start;
  for (uint32_t y = 0; y < h; ++y) {
    uint8_t* row = image.Row(static_cast<int>(y));
    for (uint32_t x = 0; x < w; ++x, p += 4) {
      row[3 * x] = p[2];
      row[3 * x + 1] = p[1];
      row[3 * x + 2] = p[0];
      *alpha++ = p[3];
    }
  }
  image.SetValid();
  return true;
}

bool ReadTga(QMGenericDibImpl& image, const uint8_t* bytes, size_t size) {
  ByteReader in(bytes, size);
  const uint8_t idLength = in.U8();
  in.Seek(12);
  const uint16_t width = in.U16();
  const uint16_t height = in.U16();
  const uint8_t bits = in.U8();
  if (!in.Ok() || size < 18) return Refuse("truncated TGA header");
  if (width == 0 || height == 0) return Refuse("bad TGA size");
  const int bytesPerPixel = bits == 24 ? 3 : 4;
  const size_t offset = 18 + static_cast<size_t>(idLength);
  const uint64_t rowBytes = static_cast<uint64_t>(width) * bytesPerPixel;
  if (!HasBytes(size, offset, rowBytes * height)) return Refuse("truncated TGA pixels");
  if (!image.Allocate(width, height, 24)) return false;
  uint8_t* alpha = bytesPerPixel == 4 ? image.AllocateAlphaPlane() : nullptr;
  for (int y = 0; y < height; ++y) {
    const uint8_t* p = bytes + offset + rowBytes * (height - 1 - y);
    uint8_t* row = image.Row(y);
    for (int x = 0; x < width; ++x, p += bytesPerPixel) {
      std::memcpy(row + 3 * x, p, 3);
      if (alpha != nullptr) alpha[static_cast<size_t>(y) * width + x] = p[3];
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
  if (colourMapType != 0) return Refuse("run-length TGA with a colour map");
  const size_t pixelBytes = (static_cast<size_t>(bits) + 7) / 8;
  const uint64_t pixels = static_cast<uint64_t>(width) * height;
  // Every packet byte yields at most 128 pixels, so a larger image cannot be in the data.
  if (pixelBytes == 0 || pixels == 0 || pixels > kMaxDibPixels || pixels > 128ull * size) {
    return Refuse("bad run-length TGA size");
  }
  const size_t outSize = 18 + pixels * pixelBytes;
  auto* out = static_cast<uint8_t*>(std::malloc(outSize));
  if (out == nullptr) return Refuse("out of memory");
  std::memcpy(out, bytes, 18);
  out[0] = 0;  // the copy has no ID field
  out[2] = 2;
  in.Seek(18 + static_cast<size_t>(idLength));
  uint8_t* write = out + 18;
  uint64_t done = 0;
  while (done < pixels && in.Ok()) {
    const uint8_t head = in.U8();
    const uint64_t run = std::min<uint64_t>((head & 0x7F) + 1u, pixels - done);
    if ((head & 0x80) != 0) {
      const uint8_t* pixel = in.Take(pixelBytes);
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
  image.AdoptSource(out, outSize);
  return ReadTga(image, out, outSize);
}

std::vector<uint8_t> EncodeBmp(const QMGenericDibImpl& image) {
  const int bitCount = image.BitsPerPixel() == 15 ? 16 : image.BitsPerPixel();
  const int width = image.Width(), height = image.Height();
  ByteWriter out;
  out.Bytes("BM", 2);
  out.U32(static_cast<uint32_t>(static_cast<int64_t>(bitCount) * height * width / 8 + 58));
  out.U32(0);
  out.U32(58);
  out.U32(40);
  out.I32(width);
  out.I32(height);
  out.U16(1);
  out.U16(static_cast<uint16_t>(bitCount));
  out.Zeros(24);
  out.U32(0);
  for (int y = 0; y < height; ++y) out.Bytes(image.Row(y), static_cast<size_t>(image.Pitch()));
  return out.Take();
}

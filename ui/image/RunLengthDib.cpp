/*
 * Holds an image of two-byte pixels as one Q2 block, header included, and works directly on those
 * bytes. Parse checks the header, the row table and the coded operations before it sets any
 * member, and the later walks through ReadOp start from rows it has accepted. CopyFromGeneric
 * builds such a block from an uncompressed image and parses it back, and Clone parses a copy.
 * Depth changes and gamma rewrite the pixel words in place, so row offsets stay valid.
 */
#include "ui/image/RunLengthDib.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <vector>

#include "framework/ByteReader.h"
#include "framework/ByteWriter.h"
#include "framework/FileUtils.h"
#include "platform/Path.h"
#include "ui/image/CodedRowBounds.h"
#include "ui/image/DibBlend.h"
#include "ui/image/QMGenericDibImpl.h"

namespace {

enum OpKind { kEnd = 0, kSkip = 1, kBlend = 2, kOpaque = 3 };

struct Q2Op {
  int kind = kEnd;
  int count = 0;
  uint8_t* payload = nullptr;
};

// Payload bytes per pixel by code: a skip has none, a blend has a colour word and a strength byte,
// an opaque pixel has a colour word.
constexpr int kStride[4] = {0, 0, 3, 2};

// One operation at p bounded by end; any code other than 1..3 ends the row
// (kind kEnd). False for a payload past the end.
bool ReadOp(uint8_t*& p, const uint8_t* end, Q2Op& op) {
  // On success p moves past what was read, so after a row it stands just behind the end byte,
  // which SavedSize relies on. Bytes 03 02 00 and two colour words form one 7-byte operation of
  // two opaque pixels.
  if (p >= end) return false;
  const uint8_t code = *p;
  if (code < kSkip || code > kOpaque) {
    op = Q2Op{};
    ++p;
    return true;
  }
  if (end - p < 3) return false;
  op.kind = code;
  op.count = p[1] | p[2] << 8;
  p += 3;
  const size_t payload = static_cast<size_t>(op.count) * kStride[code];
  if (static_cast<size_t>(end - p) < payload) return false;
  op.payload = p;
  p += payload;
  return true;
}

uint16_t Load16(const uint8_t* p) {
  uint16_t v;
  std::memcpy(&v, p, 2);
  return v;
}
void Store16(uint8_t* p, uint16_t v) { std::memcpy(p, &v, 2); }

bool Refuse(const char* what) {
  DebugPrintf("CRunLengthDib: %s\n", what);
  return false;
}

}  // namespace

CRunLengthDib::CRunLengthDib() { flags_ = kDibCoded; }

CRunLengthDib::CRunLengthDib(uint8_t* bytes, size_t size) {
  if (!Parse(bytes, size)) {
    header_ = nullptr;
    pixels_ = nullptr;
    width_ = height_ = pitch_ = 0;
  }
}

// Records the pointers without arranging ownership, so Clone and CopyFromGeneric call
// SetOwnedSource first. On failure the members stay as they were, and the callers reset what they
// need to.
bool CRunLengthDib::Parse(uint8_t* bytes, size_t size) {
  ByteReader in(bytes, size);
  const uint8_t* magic = in.Take(2);
  in.U32();
  in.U32();
  const uint32_t width = in.U32();
  const uint32_t height = in.U32();
  const uint32_t layout = in.U32();
  const uint8_t coded = in.U8();
  if (!in.Ok() || size < kQ2HeaderSize || magic[0] != 'Q' || magic[1] != '2') return Refuse("truncated Q2 header");
  if (width > 0x7FFF || height > 0x7FFF || coded > 1) return Refuse("bad Q2 header");
  const size_t body = size - kQ2HeaderSize;
  if (coded == 0) {
    if (2ull * width * height > body) return Refuse("truncated Q2 pixels");
  } else {
    if (4ull * height > body) return Refuse("truncated Q2 row table");
    // Walks each row to its end byte, so a row that runs off the data is refused here. Counts are
    // not compared with the width; DecodeRow limits its output by its own count.
    for (uint32_t y = 0; y < height; ++y) {
      uint32_t offset;
      std::memcpy(&offset, bytes + kQ2HeaderSize + 4 * static_cast<size_t>(y), 4);
      if (offset < kQ2HeaderSize || offset >= size) return Refuse("Q2 row offset outside the image");
      uint8_t* p = bytes + offset;
      Q2Op op;
      do {
        if (!ReadOp(p, bytes + size, op)) return Refuse("corrupt Q2 row");
      } while (op.kind != kEnd);
    }
  }
  header_ = bytes;
  source_ = bytes;
  sourceSize_ = size;
  width_ = static_cast<int>(width);
  height_ = static_cast<int>(height);
  bpp_ = static_cast<int>(layout);
  pitch_ = 2 * width_;
  pixels_ = bytes + kQ2HeaderSize;
  flags_ |= kDibValid | kDibCoded;
  return true;
}

const uint8_t* CRunLengthDib::RowData(int y) const {
  if (!IsCoded()) return pixels_ + static_cast<size_t>(y) * pitch_;
  // Table offsets count from the start of the header, not from the table, which sits where uncoded
  // pixels would begin.
  uint32_t offset;
  std::memcpy(&offset, pixels_ + 4 * static_cast<size_t>(y), 4);
  return header_ + offset;
}

// dst must already hold the background: skipped pixels and those after the end byte are left as
// they are, and blends read it. Stored words are used unconverted, so the image must already have
// the layout of CurrentRunOps().
void CRunLengthDib::DecodeRow(uint8_t* dst, int y, int x, int count) {
  const DibRunOps& ops = CurrentRunOps();
  if (header_ == nullptr || ops.bytesPerPixel != 2 || y < 0 || y >= height_ || x < 0 || count <= 0) return;
  if (!IsCoded()) {
    const int n = std::min(count, width_ - x);
    if (n > 0) std::memcpy(dst, RowData(y) + 2 * static_cast<size_t>(x), 2 * static_cast<size_t>(n));
    return;
  }
  const bool is565 = ops.bitsPerPixel == 16;
  uint8_t* p = const_cast<uint8_t*>(RowData(y));
  const uint8_t* end = source_ + sourceSize_;
  Q2Op op;
  int position = 0;
  bool carried = false;
  while (position < x) {
    if (!ReadOp(p, end, op) || op.kind == kEnd) return;
    // An operation that straddles x is trimmed and carried into the second loop: with x = 5, four
    // opaque pixels from position 3 lose two, so count becomes 2 and payload moves 4 bytes.
    if (position + op.count > x) {
      const int consumed = x - position;
      op.count -= consumed;
      op.payload += consumed * kStride[op.kind];
      carried = true;
      position = x;
    } else {
      position += op.count;
    }
  }
  int written = 0;
  while (written < count) {
    if (!carried && (!ReadOp(p, end, op) || op.kind == kEnd)) return;
    carried = false;
    const int n = std::min(op.count, count - written);
    uint8_t* out = dst + 2 * static_cast<ptrdiff_t>(written);
    if (op.kind == kOpaque) {
      std::memcpy(out, op.payload, 2 * static_cast<size_t>(n));
    } else if (op.kind == kBlend) {
      for (int i = 0; i < n; ++i) {
        const uint16_t s = Load16(op.payload + 3 * i);
        const uint16_t d = Load16(out + 2 * i);
        const uint16_t blended = is565 ? To565(Blend555(To555(s), To555(d), op.payload[3 * i + 2]))
                                       : Blend555(s, d, op.payload[3 * i + 2]);
        Store16(out + 2 * i, blended);
      }
    }
    written += n;
  }
}

int CRunLengthDib::CopyTo(DibRef dst, DibRect srcRect, DibRect dstRect) {
  if (!dst) return 0;
  return dst->CopyFromRunLength(*this, srcRect, dstRect);
}

template <typename F>
void CRunLengthDib::ForEachStoredPixel(F visit) {
  if (header_ == nullptr) return;
  if (!IsCoded()) {
    for (size_t i = 0; i < static_cast<size_t>(width_) * height_; ++i) visit(pixels_ + 2 * i);
    return;
  }
  // Each distinct row once, so rows that share their bytes are not converted twice.
  std::set<const uint8_t*> rows;
  for (int y = 0; y < height_; ++y) rows.insert(RowData(y));
  const uint8_t* end = source_ + sourceSize_;
  for (const uint8_t* row : rows) {
    uint8_t* p = const_cast<uint8_t*>(row);
    Q2Op op;
    while (ReadOp(p, end, op) && op.kind != kEnd) {
      for (int i = 0; i < op.count && op.kind != kSkip; ++i) visit(op.payload + kStride[op.kind] * i);
    }
  }
}

// Converts without looking at bpp_, so call it just for a real change of layout; a second call
// with the same bpp would misread words that are already converted.
int CRunLengthDib::ConvertDepth(int bpp) {
  if (bpp != 15 && bpp != 16) return 0;
  ForEachStoredPixel([bpp](uint8_t* p) { Store16(p, bpp == 15 ? To555(Load16(p)) : To565(Load16(p))); });
  // Clone and Save work from the header bytes, so the layout field there must follow. It sits at
  // 18, after two magic bytes and four 32-bit fields.
  if (header_ != nullptr) {
    const uint32_t layout = static_cast<uint32_t>(bpp);
    std::memcpy(header_ + 18, &layout, 4);
  }
  bpp_ = bpp;
  return 1;
}

void CRunLengthDib::ApplyGamma(float gamma) {
  // Results are cut to whole steps; with a positive gamma, 0 and the maximum stay put. Gamma 2
  // takes 16 of 31 to 31 * (16/31)^2 = 8.26, stored as 8. Repeated calls add up, since the words
  // are overwritten.
  const auto curve = [gamma](int v, int maximum) {
    return static_cast<int>(maximum * std::pow(static_cast<double>(v) / maximum, static_cast<double>(gamma)));
  };
  const bool is555 = bpp_ == 15;
  ForEachStoredPixel([&](uint8_t* p) {
    const uint16_t v = Load16(p);
    const uint16_t out = is555 ? static_cast<uint16_t>(curve(v >> 10 & 31, 31) << 10 | curve(v >> 5 & 31, 31) << 5 | curve(v & 31, 31))
                               : static_cast<uint16_t>(curve(v >> 11 & 31, 31) << 11 | curve(v >> 5 & 63, 63) << 5 | curve(v & 31, 31));
    Store16(p, out);
  });
}

// Tells coverage, not colour: -1 for outside or skipped pixels, 0x300 for blended ones and for
// uncoded images, 0x700 for opaque ones in coded rows.
int CRunLengthDib::GetPixel(int x, int y) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return -1;
  if (!IsCoded()) return 0x300;
  uint8_t* p = const_cast<uint8_t*>(RowData(y));
  const uint8_t* end = source_ + sourceSize_;
  Q2Op op;
  int position = 0;
  while (ReadOp(p, end, op) && op.kind != kEnd) {
    position += op.count;
    if (position > x) return op.kind == kSkip ? -1 : op.kind == kBlend ? 0x300 : 0x700;
  }
  return -1;
}

DibRect CRunLengthDib::GetBoundingRect() {
  if (header_ == nullptr) return DibRect{0, 0, 0, 0};
  int32_t box[4];
  std::memcpy(box, header_ + kQ2BoxOffset, sizeof(box));
  return DibRect{box[0], box[1], box[2], box[3]};
}

DibRect CRunLengthDib::ComputeBoundingRect() const {
  if (!IsCoded()) return DibRect{0, 0, width_ - 1, height_ - 1};
  return CodedRowsBoundingRect<Q2Op>(width_, height_, source_ + sourceSize_,
                                     [this](int y) { return const_cast<uint8_t*>(RowData(y)); }, ReadOp);
}

size_t CRunLengthDib::SavedSize() const {
  if (!IsCoded()) return kQ2HeaderSize + 2 * static_cast<size_t>(width_) * height_;
  // Rows may lie anywhere after the table: the image runs to the end of the last one.
  size_t extent = kQ2HeaderSize + 4 * static_cast<size_t>(height_);
  const uint8_t* end = source_ + sourceSize_;
  for (int y = 0; y < height_; ++y) {
    uint8_t* p = const_cast<uint8_t*>(RowData(y));
    Q2Op op;
    while (ReadOp(p, end, op) && op.kind != kEnd) {
    }
    extent = std::max(extent, static_cast<size_t>(p - header_));
  }
  return extent;
}

DibRef CRunLengthDib::Clone() {
  if (header_ == nullptr) return DibRef::Adopt(new CRunLengthDib());
  auto* copy = static_cast<uint8_t*>(std::malloc(sourceSize_));
  if (copy == nullptr) return DibRef();
  std::memcpy(copy, header_, sourceSize_);
  auto* image = new CRunLengthDib();
  // The image owns copy from here on, so a failed Parse is followed by DropSource and not by free.
  image->SetOwnedSource(copy, sourceSize_);
  if (!image->Parse(copy, sourceSize_)) image->DropSource();
  return DibRef::Adopt(image);
}

int CRunLengthDib::Save(const char* path) {
  if (header_ == nullptr || path == nullptr) return 0;
  const DibRect box = ComputeBoundingRect();
  const int32_t values[4] = {box.left, box.top, box.right, box.bottom};
  std::memcpy(header_ + kQ2BoxOffset, values, sizeof(values));
  FILE* file = std::fopen(platform::ResolvePath(path).c_str(), "wb");
  if (file == nullptr) return Refuse("cannot create the file");
  const size_t size = SavedSize();
  const bool written = std::fwrite(header_, 1, size, file) == size;
  // fclose comes first so that the file is closed even after a short write. Its result counts
  // because buffered bytes may not be written until then.
  return std::fclose(file) == 0 && written ? 1 : 0;
}

namespace {

// Encoder classes of one source pixel.
int ClassOf(const QMGenericDibImpl& src, int x, int y, uint8_t* storedAlpha) {
  const uint8_t* plane = src.AlphaPlane();
  // An alpha plane wins over the colour key. Alpha is stored in 5 bits, so 200 becomes 25; values
  // below 8 would store 0 and are skipped, 254 still blends at 31, and 255 alone is opaque.
  if (plane != nullptr) {
    const uint8_t alpha = plane[static_cast<size_t>(y) * src.Width() + x];
    *storedAlpha = static_cast<uint8_t>(alpha >> 3);
    return alpha > 254 ? kOpaque : alpha < 8 ? kSkip : kBlend;
  }
  return src.ColorKeyEnabled() && src.GetRgb(x, y) == (src.ColorKey() & 0xFFFFFF) ? kSkip : kOpaque;
}

uint16_t StoredColour(const QMGenericDibImpl& src, int x, int y, int layout) {
  if (src.BitsPerPixel() == 15 || src.BitsPerPixel() == 16) return Load16(src.Row(y) + 2 * static_cast<size_t>(x));
  const uint32_t rgb = src.GetRgb(x, y);
  const uint32_t r = rgb >> 16 & 0xFF, g = rgb >> 8 & 0xFF, b = rgb & 0xFF;
  if (layout == 15) return static_cast<uint16_t>((r & 0xF8) << 7 | (g & 0xF8) << 2 | b >> 3);
  return static_cast<uint16_t>((r & 0xF8) << 8 | (g & 0xFC) << 3 | b >> 3);
}

void EncodeRow(const QMGenericDibImpl& src, int y, int layout, ByteWriter& out) {
  int kind = kEnd;
  size_t countAt = 0;
  int count = 0;
  for (int x = 0; x < src.Width(); ++x) {
    uint8_t alpha = 0;
    const int pixelKind = ClassOf(src, x, y, &alpha);
    if (pixelKind != kind || count == 0xFFFF) {
      if (kind != kEnd) out.PatchU16(countAt, static_cast<uint16_t>(count));
      kind = pixelKind;
      count = 0;
      out.U8(static_cast<uint8_t>(kind));
      countAt = out.Size();
      // The count is not known until the class changes or the row ends, so a zero holds its place
      // for PatchU16.
      out.U16(0);
    }
    ++count;
    if (kind != kSkip) out.U16(StoredColour(src, x, y, layout));
    if (kind == kBlend) out.U8(alpha);
  }
  if (kind == kSkip) {
    // A trailing skip becomes the end byte.
    std::vector<uint8_t> bytes = out.Take();
    // countAt - 1 is the skip's code byte, so the cut spares everything before it. The kept bytes
    // return to the same positions, which keeps the table offsets of earlier rows right. A fully
    // skipped row is just its end byte.
    bytes.resize(countAt - 1);
    out.Bytes(bytes.data(), bytes.size());
  } else if (kind != kEnd) {
    out.PatchU16(countAt, static_cast<uint16_t>(count));
  }
  out.U8(0);
}

}  // namespace

// Both rectangles are ignored: the whole source replaces this image. 8-bit sources are refused,
// and rows are coded just when there is an alpha plane or an enabled colour key.
int CRunLengthDib::CopyFromGeneric(CDibImage& source, DibRect, DibRect) {
  QMGenericDibImpl* src = source.AsGeneric();
  if (src == nullptr || !src->IsValid() || src->BitsPerPixel() == 8) return 0;
  if (src->Width() > 0x7FFF || src->Height() > 0x7FFF) return Refuse("image too large for Q2");
  const bool coded = src->AlphaPlane() != nullptr || src->ColorKeyEnabled();
  const int layout = src->BitsPerPixel() == 15 ? 15 : 16;
  const int width = src->Width(), height = src->Height();

  ByteWriter out;
  out.Bytes("Q2", 2);
  out.U32(100);
  out.U32(0);  // size, patched below
  out.U32(static_cast<uint32_t>(width));
  out.U32(static_cast<uint32_t>(height));
  out.U32(static_cast<uint32_t>(layout));
  out.U8(coded ? 1 : 0);
  out.Zeros(16 + 16);
  if (coded) {
    const size_t table = out.Size();
    out.Zeros(4 * static_cast<size_t>(height));
    for (int y = 0; y < height; ++y) {
      out.PatchU32(table + 4 * static_cast<size_t>(y), static_cast<uint32_t>(out.Size()));
      EncodeRow(*src, y, layout, out);
    }
  } else {
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) out.U16(StoredColour(*src, x, y, layout));
    }
  }
  out.PatchU32(6, static_cast<uint32_t>(out.Size()));
  const std::vector<uint8_t> bytes = out.Take();
  auto* owned = static_cast<uint8_t*>(std::malloc(bytes.size()));
  if (owned == nullptr) return Refuse("out of memory");
  std::memcpy(owned, bytes.data(), bytes.size());

  // The new block is complete before the old one goes, so running out of memory above leaves this
  // image as it was. header_ and the valid flag are cleared in case Parse refuses the block.
  DropSource();
  header_ = nullptr;
  flags_ &= ~kDibValid;
  SetOwnedSource(owned, bytes.size());
  if (!Parse(owned, bytes.size())) {
    DropSource();
    return 0;
  }
  if (coded) pitch_ = -1;
  // The box comes from the parsed rows, so it is computed after Parse and then written over the
  // zeros reserved in the header.
  const DibRect box = ComputeBoundingRect();
  const int32_t values[4] = {box.left, box.top, box.right, box.bottom};
  std::memcpy(header_ + kQ2BoxOffset, values, sizeof(values));
  return 1;
}

/*
 * Turns QM bytes into a drawable picture, and 24-bit images into QM bytes. Parse checks the
 * header, palette and coded rows before it sets header_ and pixels_, and the later row walks rely
 * on that check. Drawing goes through WalkRowOps, which cuts a row's operations to the wanted
 * columns and hands them to DrawOp, to its doubled form or to a decoded picture. The colours live
 * twice, in palette_ for drawing and in the header bytes for cloning and saving, so a change to
 * palette_ is followed by StorePalette. Encode builds a new QM buffer and loads it through the
 * same Parse.
 */
#include "ui/image/PalettizedDib.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "framework/ByteReader.h"
#include "framework/FileUtils.h"
#include "platform/Path.h"
#include "ui/image/CodedRowBounds.h"
#include "ui/image/DecodedPicture.h"
#include "ui/image/DibBlend.h"
#include "ui/image/QMGenericDibImpl.h"
#include "ui/image/QmCodedBody.h"
#include "ui/image/QmEncoder.h"

namespace {

// Codes 1 to 5 are whole bytes followed by a 16-bit pixel count. kRun and kLiteral are only the
// top two bits of their byte; its low six bits hold the count, so they cover at most 63 pixels.
enum OpKind { kEnd = 0, kSkip = 1, kBlend = 2, kPalette = 3, kShadow = 4, kConstShadow = 5, kRun = 0x80, kLiteral = 0xC0 };

// The payload points into the QM bytes and is not owned, so an operation must not outlive them.
struct QmOp {
  int kind = kEnd;
  int count = 0;
  const uint8_t* payload = nullptr;
  int stride = 0;  // payload bytes per pixel (0: one byte for the whole op)
};

// Reads one operation at p, bounded by end. False for a malformed operation
// (an unknown code or a payload past the end); an end byte gives kind kEnd.
bool ReadOp(const uint8_t*& p, const uint8_t* end, QmOp& op) {
  // p moves past the bytes already read even when the call then fails, so a failed walk cannot be
  // resumed from p.
  if (p >= end) return false;
  const uint8_t code = *p++;
  if (code == 0) {
    op = QmOp{};
    return true;
  }
  // For example, 0x85 is a run of 5 pixels with one index byte after it, and 0xC3 is a literal of
  // 3 pixels with three index bytes.
  if (code >= 0x80) {
    op.kind = code >= 0xC0 ? kLiteral : kRun;
    op.count = code & 0x3F;
    op.stride = op.kind == kLiteral ? 1 : 0;
    const size_t payload = op.kind == kLiteral ? static_cast<size_t>(op.count) : 1;
    if (static_cast<size_t>(end - p) < payload) return false;
    op.payload = p;
    p += payload;
    return true;
  }
  // Codes 6 to 0x7F are malformed. The bytes 02 0A 00 start a blend of 10 pixels, and its 20
  // payload bytes must lie before end as well.
  if (code > kConstShadow || end - p < 2) return false;
  op.kind = code;
  op.count = p[0] | p[1] << 8;
  p += 2;
  // A blend has two bytes per pixel, the palette index and then the weight. A constant shadow has
  // stride 0 because its single byte serves all its pixels, so AdvanceOp leaves that payload where
  // it is.
  static constexpr int kStrides[6] = {0, 0, 2, 1, 1, 0};
  op.stride = kStrides[code];
  const size_t payload = code == kConstShadow ? 1 : static_cast<size_t>(op.count) * op.stride;
  if (static_cast<size_t>(end - p) < payload) return false;
  op.payload = p;
  p += payload;
  return true;
}

// Drops the first n pixels of an operation.
void AdvanceOp(QmOp& op, int n) {
  // n must not exceed op.count, or the count turns negative. The one caller passes less than the
  // whole count.
  op.count -= n;
  op.payload += static_cast<ptrdiff_t>(n) * op.stride;
}

// Visits the operations of one coded row from column x on, for count pixels:
// emit(op, pixels written so far, pixels of op to draw). An operation that
// straddles x is cut so only its part from x is handed on.
template <typename Emit>
void WalkRowOps(const uint8_t* p, const uint8_t* end, int x, int count, Emit emit) {
  QmOp op;
  int position = 0;
  bool carried = false;
  // With x = 5 and a first operation of 8 pixels, 5 are dropped and the other 3 are carried into
  // the drawing loop. An operation that ends exactly at x is not carried, and the next one is read
  // instead.
  while (position < x) {
    if (!ReadOp(p, end, op) || op.kind == kEnd) return;
    if (position + op.count > x) {
      AdvanceOp(op, x - position);
      carried = true;
      position = x;
    } else {
      position += op.count;
    }
  }
  int written = 0;
  // Rows may be shorter or longer than count. An end byte stops the walk early and leaves the
  // remaining pixels alone, and the last operation is cut to what is still wanted. Operations with
  // a zero count do no harm to progress, since reading them still consumes bytes.
  while (written < count) {
    if (!carried && (!ReadOp(p, end, op) || op.kind == kEnd)) return;
    carried = false;
    const int n = std::min(op.count, count - written);
    emit(op, written, n);
    written += n;
  }
}

// The run operations in force must already match the layout of dst and of the palette, because
// nothing is converted here. A skip falls to the default case and leaves dst as it was.
void DrawOp(const QmOp& op, uint8_t* dst, int n, const uint16_t* palette) {
  const DibRunOps& ops = CurrentRunOps();
  switch (op.kind) {
    case kBlend: ops.BlendRun(dst, op.payload, n, palette); break;
    case kPalette:
    case kLiteral: ops.PaletteRun(dst, op.payload, n, palette); break;
    case kShadow: ops.ShadowRun(dst, op.payload, n); break;
    case kConstShadow: ops.ConstShadowRun(dst, op.payload[0], n); break;
    case kRun: ops.FillRun(dst, palette[op.payload[0]], n); break;
    default: break;
  }
}

// 2 x 2 blocks of 16-bit pixels; blending and shadowing work on 5-5-5.
void DrawOpDoubled(const QmOp& op, uint8_t* dst, int n, int pitch, const uint16_t* palette) {
  // Blend555 and Fade555 take 5-5-5 values, so on a 16-bit destination both the palette colour and
  // the background are converted on the way in and the result on the way out.
  const bool is565 = CurrentRunOps().bitsPerPixel == 16;
  const auto toWorking = [&](uint16_t v) { return is565 ? To555(v) : v; };
  const auto fromWorking = [&](uint16_t v) { return is565 ? To565(v) : v; };
  for (int i = 0; i < n; ++i) {
    uint8_t* pixel[4] = {dst + 4 * i, dst + 4 * i + 2, dst + pitch + 4 * i, dst + pitch + 4 * i + 2};
    uint16_t colour = 0;
    switch (op.kind) {
      case kPalette:
      case kLiteral: colour = palette[op.payload[i]]; break;
      case kRun: colour = palette[op.payload[0]]; break;
      case kBlend: {
        const uint16_t s = toWorking(palette[op.payload[2 * i]]);
        // Each of the four destination pixels is blended with its own background, as they may
        // differ. The continue below then skips the common store, which would write colour = 0
        // over them.
        for (uint8_t* p : pixel) {
          uint16_t d;
          std::memcpy(&d, p, 2);
          const uint16_t v = fromWorking(Blend555(s, toWorking(d), op.payload[2 * i + 1]));
          std::memcpy(p, &v, 2);
        }
        continue;
      }
      case kShadow:
      case kConstShadow: {
        uint16_t d;
        // A shadow reads just the top left pixel of the block and stores its faded value in all
        // four.
        std::memcpy(&d, pixel[0], 2);
        colour = fromWorking(Fade555(toWorking(d), op.kind == kShadow ? op.payload[i] : op.payload[0]));
        break;
      }
      default: continue;  // skip
    }
    for (uint8_t* p : pixel) std::memcpy(p, &colour, 2);
  }
}

bool Refuse(const char* what) {
  DebugPrintf("CPalettizedDib: %s\n", what);
  return false;
}

bool WriteWholeFile(const char* path, const std::vector<uint8_t>& bytes) {
  if (path == nullptr) return false;
  FILE* file = std::fopen(platform::ResolvePath(path).c_str(), "wb");
  if (file == nullptr) return false;
  // An empty vector counts as written and gives an empty file.
  const bool written = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  // The file is closed first even after a short write, so the handle is released. A failing close
  // counts as a failed save because buffered bytes may be written only then.
  return std::fclose(file) == 0 && written;
}

// The palette starts at the odd offset 33, so its entries are copied out bytewise and not read
// through a uint16_t pointer.
uint16_t LoadU16(const uint8_t* p) {
  uint16_t v;
  std::memcpy(&v, p, 2);
  return v;
}

}  // namespace

// There is no header yet, so IsCoded is false and the drawing methods return at once, although the
// image counts as valid.
CPalettizedDib::CPalettizedDib() {
  bpp_ = 15;
  flags_ = kDibValid | kDibCoded;
}

CPalettizedDib::CPalettizedDib(uint8_t* bytes, size_t size) { Attach(bytes, size); }

CPalettizedDib::~CPalettizedDib() = default;

// The depth, the transparent index, the pair table and the dither flag are not reset here.
void CPalettizedDib::Clear() {
  DropSource();
  header_ = nullptr;
  pixels_ = nullptr;
  width_ = height_ = pitch_ = paletteCount_ = 0;
  palette_.fill(0);
  flags_ &= ~kDibValid;
}

// A null pointer keeps the present picture. Any other input drops it before parsing, so corrupt
// bytes leave an empty image and not the old one.
void CPalettizedDib::Attach(uint8_t* bytes, size_t size) {
  if (bytes == nullptr) return;
  Clear();
  if (!Parse(bytes, size)) Clear();
}

bool CPalettizedDib::Parse(uint8_t* bytes, size_t size) {
  ByteReader in(bytes, size);
  const uint8_t* magic = in.Take(2);
  in.U32();
  const int16_t width = in.I16();
  const int16_t height = in.I16();
  const uint8_t coded = in.U8();
  const int16_t count = in.I16();
  in.U8();
  const uint8_t codedBody = in.U8();
  // Ok has to be tested before the magic bytes are looked at, since a short buffer does not
  // provide them.
  if (!in.Ok() || size < kQmHeaderSize || magic[0] != 'Q' || magic[1] != 'M') return Refuse("truncated QM header");
  // The fields are signed 16-bit values. Refusing negative ones here lets the size sums below work
  // in unsigned arithmetic.
  if (width < 0 || height < 0 || count < 0 || count > 256 || coded > 1) return Refuse("bad QM header");
  const size_t bodyStart = kQmHeaderSize + 2 * static_cast<size_t>(count);
  if (bodyStart > size) return Refuse("truncated QM palette");
  // DecodeBodyInto calls Parse again on the decoded copy with this byte cleared, so the recursion
  // goes one level deep.
  if (codedBody == 1) return DecodeBodyInto(bytes, size);
  const size_t body = size - bodyStart;
  if (coded == 0) {
    if (static_cast<uint64_t>(width) * height > body) return Refuse("truncated QM pixels");
  } else {
    if (4 * static_cast<uint64_t>(height) > body) return Refuse("truncated QM row table");
    const uint8_t* end = bytes + size;
    for (int y = 0; y < height; ++y) {
      uint32_t offset;
      std::memcpy(&offset, bytes + bodyStart + 4 * static_cast<size_t>(y), 4);
      // Row offsets count from the start of the QM bytes, not from the row table. Rows may come in
      // any order or share bytes.
      if (offset < kQmHeaderSize || offset >= size) return Refuse("QM row offset outside the image");
      const uint8_t* p = bytes + offset;
      QmOp op;
      // Every row is walked to its end byte once, so that later walks over the same bytes find
      // well-formed operations. The pixel total is not compared with the width; drawing limits it
      // by count.
      do {
        if (!ReadOp(p, end, op)) return Refuse("corrupt QM row");
      } while (op.kind != kEnd);
    }
  }
  // A layout byte of 0 is taken as 15 and written back into the given buffer, which must therefore
  // be writable.
  if (bytes[kQmLayoutOffset] == 0) bytes[kQmLayoutOffset] = 15;
  header_ = bytes;
  // DecodeBodyInto, Clone and Encode have already registered their buffer as the owned source, and
  // that must stay so. Bytes from elsewhere are merely referenced and have to outlive the picture.
  if (source_ != bytes) {
    source_ = bytes;
    sourceSize_ = size;
  }
  width_ = pitch_ = width;
  height_ = height;
  bpp_ = bytes[kQmLayoutOffset];
  paletteCount_ = count;
  // All 256 entries are set, the unused ones to 0, so any index byte in the pixels can be looked
  // up without a range check.
  palette_.fill(0);
  for (int i = 0; i < count; ++i) palette_[i] = LoadU16(bytes + kQmHeaderSize + 2 * i);
  pixels_ = bytes + bodyStart;
  // kDibCoded is set for raw pictures too; IsCoded goes by the header byte.
  flags_ |= kDibValid | kDibCoded;
  return true;
}

// Parse has already checked count and made sure that the header and palette lie within size. The
// given bytes are not changed.
bool CPalettizedDib::DecodeBodyInto(uint8_t* bytes, size_t size) {
  uint32_t declared;
  std::memcpy(&declared, bytes + kQmSizeOffset, 4);
  int16_t count;
  std::memcpy(&count, bytes + 11, 2);
  const size_t prefix = kQmHeaderSize + 2 * static_cast<size_t>(count);
  if (declared < prefix || declared > kMaxQmSize) return Refuse("bad QM size");
  if (size < prefix + 4) return Refuse("truncated QM coded body");
  uint32_t bitCount;
  std::memcpy(&bitCount, bytes + prefix, 4);
  // No code yields more than 19 bytes per bit (a run of 273 in 15 bits), so a
  // larger declared size cannot come from this stream.
  if (declared - prefix > 19ull * bitCount + 1) return Refuse("bad QM size");
  const size_t capacity = static_cast<size_t>(declared) + 512;
  // The buffer starts out zeroed, so bytes the decoder does not reach read as 0, which is the end
  // code in a coded row.
  auto* decoded = static_cast<uint8_t*>(std::calloc(capacity, 1));
  if (decoded == nullptr) return Refuse("out of memory");
  std::memcpy(decoded, bytes, prefix);
  if (!DecodeCodedBody(decoded + prefix, capacity - prefix, bytes + prefix + 4, size - prefix - 4, bitCount)) {
    std::free(decoded);
    return false;
  }
  // Without clearing this byte the Parse below would decode the plain body a second time.
  decoded[kQmCodedBodyOffset] = 0;
  // Ownership passes before Parse. A failure there no longer needs a free here, because Attach
  // then calls Clear.
  SetOwnedSource(decoded, declared);
  if (!Parse(decoded, declared)) return false;
  return true;
}

size_t CPalettizedDib::BodySize() const {
  if (header_ == nullptr) return 0;
  if (!IsCoded()) return static_cast<size_t>(width_) * height_;
  // Rows may lie anywhere after the header: the body runs to the end of the last one.
  const size_t bodyStart = static_cast<size_t>(pixels_ - header_);
  // The row table is counted first, so a coded picture without rows still gives a size of 0 and
  // not a negative one.
  size_t extent = bodyStart + 4 * static_cast<size_t>(height_);
  const uint8_t* end = source_ + sourceSize_;
  for (int y = 0; y < height_; ++y) {
    const uint8_t* p = GetRowData(y);
    // A damaged operation ends the row where it stands: the walk never goes
    // past the bytes present.
    QmOp op;
    while (ReadOp(p, end, op) && op.kind != kEnd) {
    }
    extent = std::max(extent, static_cast<size_t>(p - header_));
  }
  return extent - bodyStart;
}

const uint8_t* CPalettizedDib::GetRowData(int y) const {
  if (!IsCoded() || y < 0 || y >= height_) return nullptr;
  uint32_t offset;
  // The offset is used unchecked because Parse refused tables with offsets outside the source.
  std::memcpy(&offset, pixels_ + 4 * static_cast<size_t>(y), 4);
  return header_ + offset;
}

// dst is the address of column x, not of the row's start. A negative x is refused, so callers clip
// on the left themselves.
void CPalettizedDib::DecodeRow(uint8_t* dst, int y, int x, int count) {
  if (header_ == nullptr || y < 0 || y >= height_ || x < 0 || count <= 0) return;
  const DibRunOps& ops = CurrentRunOps();
  if (!IsCoded()) {
    // Raw rows have no end byte, so the width has to stop them.
    const int n = std::min(count, width_ - x);
    if (n > 0) ops.PaletteRun(dst, pixels_ + static_cast<size_t>(y) * width_ + x, n, palette_.data());
    return;
  }
  WalkRowOps(GetRowData(y), source_ + sourceSize_, x, count, [&](const QmOp& op, int written, int n) {
    DrawOp(op, dst + static_cast<ptrdiff_t>(written) * ops.bytesPerPixel, n, palette_.data());
  });
}

// count is in source pixels: each one fills 4 bytes in the row at dst and 4 in the row pitch bytes
// below, so both rows must exist.
void CPalettizedDib::DecodeRowDoubled(uint8_t* dst, int y, int x, int count, int pitch) {
  if (header_ == nullptr || y < 0 || y >= height_ || x < 0 || count <= 0) return;
  if (!IsCoded()) {
    // A raw row is passed off as one palette operation. Its count stays 0 because DrawOpDoubled
    // goes by its own n argument.
    QmOp raw{kPalette, 0, pixels_ + static_cast<size_t>(y) * width_ + x, 1};
    DrawOpDoubled(raw, dst, std::min(count, width_ - x), pitch, palette_.data());
    return;
  }
  WalkRowOps(GetRowData(y), source_ + sourceSize_, x, count, [&](const QmOp& op, int written, int n) {
    DrawOpDoubled(op, dst + 4 * static_cast<ptrdiff_t>(written), n, pitch, palette_.data());
  });
}

void CPalettizedDib::DecodeInto(CDecodedPicture& out, int bpp) {
  using Kind = CDecodedPicture::SpanKind;
  out.Begin(width_, height_);
  out.SetPalette(palette_.data());
  if (header_ == nullptr) return;
  // Selecting the operations for bpp matters because DrawOp and DecodeRow below use the current
  // selection.
  const DibRunOps& ops = SelectRunOps(bpp);
  std::vector<uint8_t> row(static_cast<size_t>(std::max(width_, 0)) * ops.bytesPerPixel);
  const auto copy = [&](int y, int x, int n) {
    out.AddSpan(y, Kind::kCopy, x, n, row.data(), static_cast<size_t>(n) * ops.bytesPerPixel);
  };
  for (int y = 0; y < height_; ++y) {
    if (!IsCoded()) {
      DecodeRow(row.data(), y, 0, width_);
      copy(y, 0, width_);
      continue;
    }
    // Opaque pixels are turned into destination colours now. Blends and shadows depend on what
    // lies beneath, so their index and weight bytes are passed on as they are.
    WalkRowOps(GetRowData(y), source_ + sourceSize_, 0, width_, [&](const QmOp& op, int x, int n) {
      switch (op.kind) {
        case kPalette:
        case kLiteral:
        case kRun:
          // Each operation is drawn at the start of the row buffer, whatever its x, and the next
          // one overwrites it.
          DrawOp(op, row.data(), n, palette_.data());
          copy(y, x, n);
          break;
        case kBlend: out.AddSpan(y, Kind::kBlend, x, n, op.payload, 2 * static_cast<size_t>(n)); break;
        case kShadow: out.AddSpan(y, Kind::kShadow, x, n, op.payload, static_cast<size_t>(n)); break;
        case kConstShadow: out.AddSpan(y, Kind::kConstShadow, x, n, op.payload, 1); break;
        default: break;  // skipped pixels keep what lies beneath
      }
    });
  }
  out.End();
}

// The destination chooses the copy routine, so this call names only the kind of the source.
int CPalettizedDib::CopyTo(DibRef dst, DibRect srcRect, DibRect dstRect) {
  if (!dst) return 0;
  return dst->CopyFromPalettized(*this, srcRect, dstRect);
}

void CPalettizedDib::StorePalette() {
  if (header_ == nullptr) return;
  // Clone and the save methods copy the header bytes, and without this store they would bring back
  // the old colours.
  for (int i = 0; i < paletteCount_; ++i) std::memcpy(header_ + kQmHeaderSize + 2 * i, &palette_[i], 2);
}

int CPalettizedDib::ConvertDepth(int bpp) {
  // This return also keeps a palette that is already 5-6-5 from being converted twice.
  if (bpp == bpp_) return 1;
  if (bpp == 16) {
    for (int i = 0; i < paletteCount_; ++i) palette_[i] = To565(palette_[i]);
    StorePalette();
  }
  bpp_ = bpp;
  if (header_ != nullptr) header_[kQmLayoutOffset] = static_cast<uint8_t>(bpp);
  return 1;
}

// Changing the palette alone alters all pixels. Results are truncated: at gamma 0.5 a channel of
// 16 out of 31 becomes 22. Calls add up, as each starts from the colours the last one left.
void CPalettizedDib::ApplyGamma(float gamma) {
  const auto curve = [gamma](int v, int maximum) {
    return static_cast<int>(maximum * std::pow(static_cast<double>(v) / maximum, static_cast<double>(gamma)));
  };
  for (int i = 0; i < paletteCount_; ++i) {
    const uint16_t v = palette_[i];
    if (bpp_ == 15) {
      palette_[i] = static_cast<uint16_t>(curve(v >> 10 & 31, 31) << 10 | curve(v >> 5 & 31, 31) << 5 | curve(v & 31, 31));
    } else {
      palette_[i] = static_cast<uint16_t>(curve(v >> 11 & 31, 31) << 11 | curve(v >> 5 & 63, 63) << 5 | curve(v & 31, 31));
    }
  }
  StorePalette();
}

const uint16_t* CPalettizedDib::GetPalette(int* count) {
  if (header_ == nullptr) return nullptr;
  if (count != nullptr) *count = paletteCount_;
  return palette_.data();
}

int CPalettizedDib::GetPixel(int x, int y) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return -1;
  if (!IsCoded()) return 0x300;
  SelectRunOps(15);
  // The filler 0xFFFF marks pixels that no operation wrote, either skipped or past the row's end,
  // and these give -1.
  std::vector<uint16_t> row(static_cast<size_t>(width_), 0xFFFF);
  DecodeRow(reinterpret_cast<uint8_t*>(row.data()), y, 0, width_);
  return row[x] == 0xFFFF ? -1 : row[x];
}

DibRect CPalettizedDib::GetBoundingRect() {
  // The right and bottom edges are inclusive, hence the - 1.
  if (!IsCoded()) return DibRect{0, 0, width_ - 1, height_ - 1};
  return CodedRowsBoundingRect<QmOp>(width_, height_, source_ + sourceSize_,
                                     [this](int y) { return GetRowData(y); }, ReadOp);
}

int CPalettizedDib::FindOpaqueRow(int x) {
  if (!IsCoded()) return -1;
  const uint8_t* end = source_ + sourceSize_;
  int y = 0;
  while (y < height_ && *GetRowData(y) == 0) ++y;
  for (; y < height_; ++y) {
    const uint8_t* p = GetRowData(y);
    QmOp op;
    int position = 0;
    while (ReadOp(p, end, op) && op.kind != kEnd) {
      position += op.count;
      // The first operation whose end passes x covers it. With x = 10 and operations of 4 and 8
      // pixels, position goes 4, 12, so the second one decides.
      if (position > x) {
        if (op.kind != kSkip && op.kind != kRun) return y;
        break;
      }
    }
  }
  return -1;
}

// The entry at i * 256 + j holds colour i in its high half and colour j in its low half, so
// indices 2 and 3 are found at 515. Entries beyond the palette stay 0. The table is a snapshot and
// must be rebuilt after a palette change.
void CPalettizedDib::BuildPairTable() {
  pairTable_ = std::make_unique<uint32_t[]>(65536);
  const int n = std::min(paletteCount_, 255);
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j < n; ++j) pairTable_[i * 256 + j] = static_cast<uint32_t>(palette_[i]) << 16 | palette_[j];
  }
}

DibRef CPalettizedDib::Clone() {
  if (header_ == nullptr) return CreateEmptyPalettizedDib();
  // Bytes behind the last row are left out. The row offsets stay right because they count from the
  // header, which is copied too.
  const size_t size = SavedSize();
  auto* copy = static_cast<uint8_t*>(std::malloc(size));
  if (copy == nullptr) return DibRef();
  std::memcpy(copy, header_, size);
  auto* image = new CPalettizedDib();
  image->SetOwnedSource(copy, size);
  if (!image->Parse(copy, size)) image->Clear();
  // The transparent index is not part of the QM bytes, so it is carried over by hand.
  image->transparentIndex_ = transparentIndex_;
  return DibRef::Adopt(image);
}

// header_ must not be null; both callers check. The four box values fill bytes 17 to 32, right up
// to the palette.
void CPalettizedDib::PrepareHeaderForSave() {
  header_[kQmLayoutOffset] = static_cast<uint8_t>(bpp_);
  header_[kQmCodedBodyOffset] = 0;
  const DibRect box = GetBoundingRect();
  const int32_t values[4] = {box.left, box.top, box.right, box.bottom};
  std::memcpy(header_ + kQmBoxOffset, values, sizeof(values));
}

// The size is returned whether or not the bytes were copied, so a null buffer asks for the size. A
// caller has to compare it with capacity to know that the copy took place.
int CPalettizedDib::SaveToMemory(uint8_t* buffer, size_t capacity) {
  if (header_ == nullptr) return -1;
  PrepareHeaderForSave();
  const size_t size = SavedSize();
  if (buffer != nullptr && capacity >= size) std::memcpy(buffer, header_, size);
  return static_cast<int>(size);
}

int CPalettizedDib::Save(const char* path) {
  if (header_ == nullptr || path == nullptr) return 0;
  PrepareHeaderForSave();
  const std::vector<uint8_t> bytes(header_, header_ + SavedSize());
  if (!WriteWholeFile(path, bytes)) {
    DebugPrintf("CPalettizedDib: Failed To Write File %s\n", path);
    return 0;
  }
  return 1;
}

int CPalettizedDib::ExportRawChunks(std::string path) {
  if (header_ == nullptr || IsCoded() || path.empty()) return 0;
  // A height of 300 gives three files, two of 128 rows and one of 44.
  for (int k = 0; k <= height_ / 128; ++k) {
    path[0] = static_cast<char>('0' + k);
    std::vector<uint8_t> bytes;
    for (int y = 128 * k; y < std::min(height_, 128 * k + 128); ++y) {
      const uint8_t* row = pixels_ + static_cast<size_t>(y) * width_;
      bytes.insert(bytes.end(), row, row + width_);
      // Rows of 512 pixels or more get no padding and keep their full width.
      bytes.resize(bytes.size() + static_cast<size_t>(std::max(0, 512 - width_)), 0);
    }
    if (!WriteWholeFile(path.c_str(), bytes)) return 0;
  }
  return 1;
}

int CPalettizedDib::ExportRaw(const char* path) {
  if (header_ == nullptr || IsCoded()) return 0;
  std::vector<uint8_t> bytes;
  for (int y = 0; y < height_; ++y) {
    const uint8_t* row = pixels_ + static_cast<size_t>(y) * width_;
    bytes.insert(bytes.end(), row, row + width_);
    bytes.resize(bytes.size() + static_cast<size_t>(std::max(0, 512 - width_)), 0);
  }
  return WriteWholeFile(path, bytes) ? 1 : 0;
}

int CPalettizedDib::ReplaceColour(uint32_t rgb, int newIndex) {
  if (header_ == nullptr || IsCoded()) return 0;
  // The colour is packed into the layout the palette is in now, or it would not match after a
  // depth conversion.
  const uint8_t bgr[3] = {static_cast<uint8_t>(rgb), static_cast<uint8_t>(rgb >> 8), static_cast<uint8_t>(rgb >> 16)};
  const uint16_t colour = PackLayoutColour(bgr, bpp_ != 15);
  // The first matching entry is used; pixels of a later entry with the same colour are left alone.
  // The palette itself does not change, just the index bytes in the source.
  const auto found = std::find(palette_.begin(), palette_.begin() + paletteCount_, colour);
  if (found == palette_.begin() + paletteCount_) return 0;
  const uint8_t index = static_cast<uint8_t>(found - palette_.begin());
  int changed = 0;
  for (size_t i = 0; i < static_cast<size_t>(width_) * height_; ++i) {
    if (pixels_[i] == index) {
      pixels_[i] = static_cast<uint8_t>(newIndex);
      ++changed;
    }
  }
  return changed;
}

int CPalettizedDib::GetPaletteRGB(std::array<uint8_t, 768>& out) {
  out.fill(0);
  // The top bits are repeated below, so 31 becomes 255 and 16 becomes 132.
  const auto expand = [](int v) { return static_cast<uint8_t>(v << 3 | v >> 2); };
  for (int i = 0; i < paletteCount_; ++i) {
    const uint16_t v = palette_[i];
    out[3 * i] = expand(v >> 10 & 31);
    out[3 * i + 1] = expand(v >> 5 & 31);
    out[3 * i + 2] = expand(v & 31);
  }
  if (header_ != nullptr) header_[kQmLayoutOffset] = 15;
  return 1;
}

int CPalettizedDib::SavePalette(const char* path) {
  std::array<uint8_t, 768> rgb{};
  // GetPaletteRGB sets the header's layout byte to 15, so the byte is kept here and put back
  // afterwards.
  const uint8_t layout = header_ != nullptr ? header_[kQmLayoutOffset] : 0;
  GetPaletteRGB(rgb);
  if (header_ != nullptr) header_[kQmLayoutOffset] = layout;
  return WriteWholeFile(path, std::vector<uint8_t>(rgb.begin(), rgb.end())) ? 1 : 0;
}

// An index out of range gives 0, the same value as a black entry.
uint16_t CPalettizedDib::GetPaletteEntry(int index) const {
  return index >= 0 && index < paletteCount_ ? palette_[index] : 0;
}

// Both rectangles are ignored: the picture is replaced by the whole source image.
int CPalettizedDib::CopyFromGeneric(CDibImage& src, DibRect, DibRect) { return Encode(src); }

int CPalettizedDib::CopyFromGenericDithered(CDibImage& src, DibRect, DibRect) {
  // The flag stays set, so later encodings into this object dither as well.
  flags_ |= kDibDither;
  return Encode(src);
}

// The old picture stays intact until the new buffer is complete, so the early returns lose
// nothing.
int CPalettizedDib::Encode(CDibImage& source) {
  QMGenericDibImpl* src = source.AsGeneric();
  if (src == nullptr || src->BitsPerPixel() != 24 || !src->IsValid()) return 0;
  const bool is565 = bpp_ != 15;
  const int layout = is565 ? 16 : 15;
  const int width = src->Width(), height = src->Height();
  // Width and height are stored as signed 16-bit fields.
  if (width > 0x7FFF || height > 0x7FFF) return Refuse("image too large for QM");
  const size_t pixels = static_cast<size_t>(width) * height;
  // With a transparent index of 200 at most 200 colours are asked for, so indices 0 to 199 are
  // used and 200 stays free.
  const int maxColours = transparentIndex_ >= 0 ? std::min(transparentIndex_, 255) : 255;
  const bool dither = (flags_ & kDibDither) != 0;

  // Colours in the layout, the bytes the classifier reads, alphas and keys.
  std::vector<uint16_t> colours(pixels);
  std::vector<uint8_t> bgr(pixels * 3), alphas, keyed;
  const uint8_t* plane = src->AlphaPlane();
  if (plane != nullptr) alphas.resize(pixels);
  // The colour key counts only when there is no alpha plane.
  if (plane == nullptr && src->ColorKeyEnabled()) keyed.resize(pixels);
  for (int y = 0; y < height; ++y) {
    const uint8_t* row = src->Row(y);
    for (int x = 0; x < width; ++x) {
      const size_t i = static_cast<size_t>(y) * width + x;
      std::memcpy(&bgr[3 * i], row + 3 * x, 3);
      colours[i] = PackLayoutColour(row + 3 * x, is565);
      // Alphas shrink to 0 to 31, so values below 8 become 0. The plane has no row padding, unlike
      // the rows read through Row.
      if (plane != nullptr) alphas[i] = plane[i] >> 3;
      if (!keyed.empty()) keyed[i] = (static_cast<uint32_t>(row[3 * x + 2]) << 16 | row[3 * x + 1] << 8 | row[3 * x]) == src->ColorKey();
    }
  }
  const std::vector<uint16_t> palette = QuantizeColours(colours, is565, maxColours);
  std::vector<uint8_t> indices(pixels, 0);
  for (size_t i = 0; i < pixels; ++i) {
    if (plane != nullptr && alphas[i] == 0) continue;
    uint16_t colour = colours[i];
    const int x = static_cast<int>(i % width), y = static_cast<int>(i / width);
    // On every other pixel, in a checkerboard, a channel with bit 2 set is raised by 4. A value of
    // 12 becomes 16 and moves up one 5-bit step, while 8 stays.
    if (dither && (x + y) % 2 == 0) {
      uint8_t shifted[3];
      for (int c = 0; c < 3; ++c) shifted[c] = static_cast<uint8_t>(std::min(255, bgr[3 * i + c] + (bgr[3 * i + c] & 4)));
      colour = PackLayoutColour(shifted, is565);
    }
    indices[i] = static_cast<uint8_t>(NearestPaletteIndex(palette, colour, is565));
  }

  // Counts the positions where four equal indices begin. For 100 pixels 96 positions are tested,
  // and more than 24 must qualify for coding to be chosen on that ground.
  size_t runStarts = 0;
  for (size_t p = 0; p + 4 < pixels; ++p) {
    runStarts += indices[p] == indices[p + 1] && indices[p] == indices[p + 2] && indices[p] == indices[p + 3];
  }
  // Transparency can only be expressed by operations, so an alpha plane or a key forces coding.
  // The test pixels > 4 keeps the unsigned pixels - 4 from wrapping.
  const bool coded = plane != nullptr || !keyed.empty() || (!dither && width >= 16 && pixels > 4 && 4 * runStarts > pixels - 4);

  std::vector<uint8_t> body;
  if (coded) {
    std::vector<uint8_t> rows;
    std::vector<uint32_t> offsets;
    // Offsets include the header, palette and table: with 10 colours and 20 rows the first row
    // starts at 33 + 20 + 80 = 133.
    const size_t tableEnd = kQmHeaderSize + 2 * palette.size() + 4 * static_cast<size_t>(height);
    for (int y = 0; y < height; ++y) {
      const size_t i = static_cast<size_t>(y) * width;
      offsets.push_back(static_cast<uint32_t>(tableEnd + rows.size()));
      const QmRowPixels row{&indices[i], plane != nullptr ? &alphas[i] : nullptr, &bgr[3 * i],
                            keyed.empty() ? nullptr : &keyed[i], width};
      EncodeQmRow(row, rows);
    }
    body.resize(4 * offsets.size());
    std::memcpy(body.data(), offsets.data(), body.size());
    body.insert(body.end(), rows.begin(), rows.end());
  } else {
    body = indices;
  }

  const size_t size = kQmHeaderSize + 2 * palette.size() + body.size();
  // Zeroed memory leaves the coded body byte at 0, so Parse takes the body as plain.
  auto* bytes = static_cast<uint8_t*>(std::calloc(size, 1));
  if (bytes == nullptr) return Refuse("out of memory");
  bytes[0] = 'Q';
  bytes[1] = 'M';
  const uint32_t size32 = static_cast<uint32_t>(size);
  const int16_t w16 = static_cast<int16_t>(width), h16 = static_cast<int16_t>(height);
  const int16_t n16 = static_cast<int16_t>(palette.size());
  std::memcpy(bytes + 2, &size32, 4);
  std::memcpy(bytes + 6, &w16, 2);
  std::memcpy(bytes + 8, &h16, 2);
  bytes[10] = coded ? 1 : 0;
  std::memcpy(bytes + 11, &n16, 2);
  bytes[kQmLayoutOffset] = static_cast<uint8_t>(layout);
  bytes[16] = 3;
  std::memcpy(bytes + kQmHeaderSize, palette.data(), 2 * palette.size());
  std::memcpy(bytes + kQmHeaderSize + 2 * palette.size(), body.data(), body.size());

  const uint32_t keepFlags = flags_ & kDibDither;
  Clear();
  SetOwnedSource(bytes, size);
  // Loading the result through Parse checks it and sets the members the same way as for attached
  // bytes.
  const bool ok = Parse(bytes, size);
  flags_ |= keepFlags;
  if (!ok) Clear();
  return ok ? 1 : 0;
}

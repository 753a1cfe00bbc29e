/*
 * Keeps a decoded picture as per-row spans and replays them onto a surface, clipped to the visible
 * part. A picture is built by Begin, AddSpan, SetPalette and End, and then Draw may run many
 * times. Draw picks the run operations for the surface depth and DrawRow reads them back from
 * process-wide state. Copy spans hold raw destination pixels, so a picture must be drawn at the
 * depth it was made for; the cache keeps depth in its lookup for that reason.
 */
#include "ui/image/DecodedPicture.h"

#include <algorithm>
#include <cstring>

#include "ui/image/DibBlend.h"
#include "ui/image/PalettizedDib.h"


// A negative size becomes 0, which leaves one row start and makes AddSpan turn away every row.
void CDecodedPicture::Begin(int width, int height) {
  width_ = std::max(width, 0);
  height_ = std::max(height, 0);
  rowStart_.assign(static_cast<size_t>(height_) + 1, 0);
  spans_.clear();
  bytes_.clear();
}

// Row y owns spans rowStart_[y] up to rowStart_[y + 1]. With height 3, two spans in row 0 and one
// in row 2 give starts 0, 2, 2, 3, so row 1 is empty. Going back to an earlier row would break the
// starts of later ones.
void CDecodedPicture::AddSpan(int y, SpanKind kind, int x, int n, const uint8_t* bytes, size_t byteCount) {
  if (y < 0 || y >= height_ || n <= 0) return;
  spans_.push_back(Span{kind, x, n, static_cast<uint32_t>(bytes_.size())});
  bytes_.insert(bytes_.end(), bytes, bytes + byteCount);
  // Rows after y start after this span until their own spans come.
  for (size_t row = static_cast<size_t>(y) + 1; row < rowStart_.size(); ++row)
    rowStart_[row] = static_cast<uint32_t>(spans_.size());
}

void CDecodedPicture::SetPalette(const uint16_t* palette) { std::copy(palette, palette + 256, palette_.begin()); }

void CDecodedPicture::End() {
  spans_.shrink_to_fit();
  bytes_.shrink_to_fit();
}

void CDecodedPicture::DrawRow(uint8_t* dst, int y, int left, int count) const {
  const DibRunOps& ops = CurrentRunOps();
  const int bytes = ops.bytesPerPixel;
  const int right = left + count;
  for (uint32_t i = rowStart_[static_cast<size_t>(y)]; i < rowStart_[static_cast<size_t>(y) + 1]; ++i) {
    const Span& span = spans_[i];
    const int from = std::max(span.x, left);
    const int to = std::min(span.x + span.count, right);
    if (from >= to) continue;
    // A span at x 10 with 8 pixels, drawn with left 12 and count 4, gives from 12, to 16, skip 2
    // and n 4, written at dst itself.
    const int skip = from - span.x;
    const int n = to - from;
    uint8_t* out = dst + static_cast<ptrdiff_t>(from - left) * bytes;
    const uint8_t* data = bytes_.data() + span.offset;
    switch (span.kind) {
      // The skip is scaled by what one pixel takes: destination bytes for a copy, two for a blend
      // pair, one for a strength. A constant shadow has a single byte, so it is not skipped into.
      case SpanKind::kCopy: std::memcpy(out, data + static_cast<size_t>(skip) * bytes, static_cast<size_t>(n) * bytes); break;
      case SpanKind::kBlend: ops.BlendRun(out, data + 2 * static_cast<size_t>(skip), n, palette_.data()); break;
      case SpanKind::kShadow: ops.ShadowRun(out, data + skip, n); break;
      case SpanKind::kConstShadow: ops.ConstShadowRun(out, data[0], n); break;
    }
  }
}

int CDecodedPicture::Draw(const DibSurfaceDesc* surface, DibRect srcRect, DibRect dstRect) const {
  if (surface == nullptr || surface->pixels == nullptr) return 0;
  const int bytes = DibBytesPerPixel(surface->bitsPerPixel);
  if (bytes == 0 || surface->width <= 0 || surface->height <= 0 || surface->pitch < surface->width * bytes) return 0;
  DibRect src = srcRect;
  DibRect dst = dstRect;
  ClipRects(src, dst, width_, height_, surface->width, surface->height);
  const int count = src.right - src.left + 1;
  const int rows = src.bottom - src.top + 1;
  if (count <= 0 || rows <= 0) return 0;
  SelectRunOps(surface->bitsPerPixel);
  uint8_t* row = static_cast<uint8_t*>(surface->pixels) + static_cast<ptrdiff_t>(dst.top) * surface->pitch +
                 static_cast<ptrdiff_t>(dst.left) * bytes;
  for (int y = src.top; y < src.top + rows; ++y) {
    DrawRow(row, y, src.left, count);
    row += surface->pitch;
  }
  return 1;
}

// The QM header (33 bytes) and its palette of up to 256 entries.
size_t CDecodedPictureCache::KeyBytes(const uint8_t* qm, size_t size) {
  constexpr size_t kHeader = kQmHeaderSize;
  if (size < kHeader) return size;
  int16_t count;
  // The count lies at an odd offset, hence memcpy. A count of 16 gives 33 + 32 = 65 key bytes, and
  // a negative count keeps the header alone.
  std::memcpy(&count, qm + 11, 2);
  return std::min(size, kHeader + 2 * static_cast<size_t>(std::clamp<int16_t>(count, 0, 256)));
}

const CDecodedPicture* CDecodedPictureCache::Find(const uint8_t* qm, size_t size, int bpp, int displayDepth) const {
  const size_t keyBytes = KeyBytes(qm, size);
  for (const Entry& entry : entries_) {
    if (entry.qm != qm) continue;
    const bool same = entry.bpp == bpp && entry.displayDepth == displayDepth && entry.key.size() == keyBytes &&
                      std::memcmp(qm, entry.key.data(), keyBytes) == 0;
    // Make keeps one entry per address, so the first match settles the answer. The pointer holds
    // only until the next Make or Clear, which can move or destroy entries.
    return same ? &entry.picture : nullptr;
  }
  return nullptr;
}

CDecodedPicture& CDecodedPictureCache::Make(const uint8_t* qm, size_t size, int bpp, int displayDepth, size_t limit) {
  auto found = std::find_if(entries_.begin(), entries_.end(), [qm](const Entry& entry) { return entry.qm == qm; });
  if (found == entries_.end()) {
    // The front entry is the one inserted first; neither finding nor remaking a picture moves it
    // back.
    if (!entries_.empty() && entries_.size() >= limit) entries_.erase(entries_.begin());
    found = entries_.insert(entries_.end(), Entry{qm, 0, 0, {}, CDecodedPicture()});
  }
  found->bpp = bpp;
  found->displayDepth = displayDepth;
  found->key.assign(qm, qm + KeyBytes(qm, size));
  // A reused entry still holds its former spans, so the caller must start with Begin.
  return found->picture;
}

/*
 * Turns 32-bit texture levels into palette indices in runs, and back. Encoding gathers the reduced
 * colours of all levels into one palette, merges the cheapest ones away until the limit is met,
 * then codes each level against that palette. In the merger, a heap picks the next colour to drop
 * while a grid finds its nearest neighbour, and both must be kept in step with the set of living
 * colours. Decoding checks each run before writing and hands the levels to the bitmap only after
 * all of them have decoded.
 */
#include "render/PaletteCodec.h"

#include <algorithm>
#include <cstring>
#include <queue>
#include <unordered_map>

#include "framework/ByteReader.h"
#include "framework/ByteWriter.h"
#include "framework/FileUtils.h"
#include "render/TextureBitmap.h"
#include "render/TextureCodecs.h"

int32_t ColorDistance(const uint8_t a[4], const uint8_t b[4]) {
  int32_t sum = 0;
  for (int c = 0; c < 3; ++c) {
    const int32_t d = static_cast<int32_t>(a[c]) - b[c];
    sum += d * d;
  }
  // Fully transparent and fully opaque are treated as classes of their own. The penalty of 650000
  // exceeds the largest possible colour part, 3 x 255 x 255 = 195075, so a colour with the same
  // alpha is always nearer than one across this border. The sum still fits 32 bits.
  if (a[3] == 0 || a[3] == 255 || b[3] == 0 || b[3] == 255) {
    sum += a[3] == b[3] ? 0 : 650000;
  } else {
    // Between two partial alphas the difference counts a quarter: 0x90 against 0x80 is 16 / 4 = 4
    // and adds 16.
    const int32_t d = (static_cast<int32_t>(a[3]) - b[3]) / 4;
    sum += d * d;
  }
  return sum;
}

int32_t ColorDistance(uint32_t a, uint32_t b) {
  uint8_t first[4], second[4];
  std::memcpy(first, &a, 4);
  std::memcpy(second, &b, 4);
  return ColorDistance(first, second);
}

uint32_t ReducePaletteColour(uint32_t pixel) {
  const uint32_t alpha = pixel >> 24;
  if (alpha < 0x10) return 0;
  // Opaque alpha is kept whole, because cutting it to 0xF0 would put it across the penalty border
  // in ColorDistance. Other alphas keep four bits and each colour channel loses its lowest bit:
  // 0x8F123457 becomes 0x80123456. A counted colour has alpha of at least 0x10, so it can't be
  // mistaken for the 0 of a transparent pixel.
  return alpha == 0xFF ? pixel & 0xFFFEFEFEu : pixel & 0xF0FEFEFEu;
}

namespace {

// Colours bucketed by red, green and blue in a cube grid whose cells grow as
// colours are merged away, so the nearest-colour search looks at the cells
// around a colour instead of at every colour.
class ColourGrid {
 public:
  explicit ColourGrid(const std::vector<uint32_t>& colours) : colours_(colours) {}

  // Cells hold indices into colours_. A shift of 3 gives 32 cells a side, each 8 values wide; a
  // shift of 8 leaves a single cell.
  void Build(const std::vector<uint32_t>& alive, uint32_t shift) {
    shift_ = shift;
    side_ = 256u >> shift;
    cells_.assign(static_cast<size_t>(side_) * side_ * side_, {});
    for (uint32_t index : alive) cells_[CellOf(colours_[index])].push_back(index);
  }
  uint32_t Shift() const { return shift_; }
  size_t CellCount() const { return cells_.size(); }

  // The index must be present in the grid: it is looked up in the cell its colour maps to under
  // the current shift, and erasing a missing one would be undefined.
  void Remove(uint32_t index) {
    std::vector<uint32_t>& cell = cells_[CellOf(colours_[index])];
    cell.erase(std::find(cell.begin(), cell.end(), index));
  }

  // Nearest other colour by ColorDistance, lower index on ties; false when
  // there is none.
  bool Nearest(uint32_t index, uint32_t& nearest, int32_t& distance) const {
    const uint32_t colour = colours_[index];
    const int cx = static_cast<int>(Channel(colour, 16) >> shift_), cy = static_cast<int>(Channel(colour, 8) >> shift_),
              cz = static_cast<int>(Channel(colour, 0) >> shift_);
    int64_t best = 0x7FFFFFFF;
    bool found = false;
    const int side = static_cast<int>(side_), cellSize = 1 << shift_;
    // Searches in growing cube shells around the colour's own cell, clipped to the grid, until no
    // farther shell can matter.
    for (int r = 0; r < side; ++r) {
      if (r >= 1) {
        // A colour in shell r differs by at least this gap in one channel. With cells 8 wide,
        // shell 2 starts at a gap of 9, so a best distance of 64 ends the search because 81 is
        // larger. The comparison is strict so that an equal distance with a lower index is still
        // found.
        const int64_t gap = static_cast<int64_t>(r - 1) * cellSize + 1;
        if (found && gap * gap > best) break;
      }
      auto visit = [&](int x, int y, int z) {
        for (uint32_t other : cells_[(static_cast<size_t>(x) * side_ + y) * side_ + z]) {
          if (other == index) continue;
          const int64_t d = ColorDistance(colour, colours_[other]);
          if (!found || d < best || (d == best && other < nearest)) best = d, nearest = other, found = true;
        }
      };
      // Only the cells on the surface of the cube of radius r.
      for (int x = std::max(0, cx - r); x <= std::min(side - 1, cx + r); ++x) {
        for (int y = std::max(0, cy - r); y <= std::min(side - 1, cy + r); ++y) {
          if (std::abs(x - cx) == r || std::abs(y - cy) == r) {
            for (int z = std::max(0, cz - r); z <= std::min(side - 1, cz + r); ++z) visit(x, y, z);
          } else {
            // Inside the x and y border only the two end caps belong to the shell; the cells
            // between them were visited at smaller radii.
            if (cz - r >= 0) visit(x, y, cz - r);
            if (cz + r < side) visit(x, y, cz + r);
          }
        }
      }
    }
    distance = static_cast<int32_t>(best);
    return found;
  }

 private:
  static uint32_t Channel(uint32_t colour, int shift) { return (colour >> shift) & 0xFF; }
  size_t CellOf(uint32_t colour) const {
    return (static_cast<size_t>(Channel(colour, 16) >> shift_) * side_ + (Channel(colour, 8) >> shift_)) * side_ +
           (Channel(colour, 0) >> shift_);
  }
  const std::vector<uint32_t>& colours_;
  std::vector<std::vector<uint32_t>> cells_;
  uint32_t shift_ = 3;
  uint32_t side_ = 32;
};

// A heap entry: the cost of dropping colour `index`. It is valid only while `stamp` equals the
// colour's current stamp, which spares searching the heap to update old entries.
struct Candidate {
  float error;
  uint32_t index;
  uint32_t stamp;
  bool operator>(const Candidate& other) const {
    return error != other.error ? error > other.error : index > other.index;
  }
};

// Merges by dropping a colour and crediting its count to its nearest neighbour, which keeps its
// own colour value. As living colours never change value, a removal can alter the nearest
// neighbour only of those that pointed at the removed one. The invariant is that nearest_ of a
// living colour names a living colour whenever another one exists.
class PaletteMerger {
 public:
  PaletteMerger(std::vector<uint32_t> colours, std::vector<uint64_t> counts)
      : colours_(std::move(colours)), counts_(std::move(counts)), grid_(colours_) {
    const size_t n = colours_.size();
    alive_.assign(n, true);
    nearest_.assign(n, 0);
    stamps_.assign(n, 0);
    pointedBy_.assign(n, {});
    aliveCount_ = n;
    std::vector<uint32_t> all(n);
    for (uint32_t i = 0; i < n; ++i) all[i] = i;
    grid_.Build(all, 3);
    for (uint32_t i = 0; i < n; ++i) Rate(i);
  }

  void MergeDownTo(uint32_t maxColours) {
    float lastPrinted = -1.0f;
    // The last colour has no neighbour to merge into, so at least one survives even for a limit of
    // 0.
    while (aliveCount_ > maxColours && aliveCount_ > 1 && !queue_.empty()) {
      const Candidate top = queue_.top();
      queue_.pop();
      // Skips entries of dropped colours and entries outdated by a later Rate.
      if (!alive_[top.index] || top.stamp != stamps_[top.index]) continue;
      if (top.error != lastPrinted) {
        DebugPrintf("%.2f.\n", static_cast<double>(top.error));
        lastPrinted = top.error;
      }
      Remove(top.index);
    }
  }

  std::vector<uint32_t> Colours() const {
    std::vector<uint32_t> out;
    for (size_t i = 0; i < colours_.size(); ++i) {
      if (alive_[i]) out.push_back(colours_[i]);
    }
    return out;
  }

 private:
  // Finds the nearest neighbour anew and queues the cost: 10 texels at distance 12 cost 120. The
  // stamp rises before the search, so older entries of this colour lapse even if no neighbour is
  // found.
  void Rate(uint32_t index) {
    uint32_t nearest = 0;
    int32_t distance = 0;
    ++stamps_[index];
    if (!grid_.Nearest(index, nearest, distance)) return;
    nearest_[index] = nearest;
    pointedBy_[nearest].push_back(index);
    queue_.push({static_cast<float>(counts_[index]) * static_cast<float>(distance), index, stamps_[index]});
  }

  void Remove(uint32_t removed) {
    const uint32_t receiver = nearest_[removed];
    alive_[removed] = false;
    --aliveCount_;
    // This must come before Regrid, which builds the grid from living colours only; the removed
    // index would no longer be there to erase.
    grid_.Remove(removed);
    counts_[receiver] += counts_[removed];
    // Coarsens the grid by one step when there are more than eight cells per colour, so that
    // searches don't cross mostly empty cells. With 32768 cells this happens at 4095 colours, with
    // 4096 cells at 511.
    if (grid_.Shift() < 8 && aliveCount_ * 8 < grid_.CellCount()) Regrid();
    std::vector<uint32_t> orphans;
    orphans.swap(pointedBy_[removed]);
    // The receiver is always rated again: its count has grown, and its own nearest neighbour may
    // have been the removed colour.
    Rate(receiver);
    for (uint32_t entry : orphans) {
      // The lists in pointedBy_ are never pruned, so an entry may have died or moved to another
      // neighbour since. A duplicate is also rated just once, because the first Rate moves its
      // nearest_ away from the removed colour.
      if (entry != receiver && alive_[entry] && nearest_[entry] == removed) Rate(entry);
    }
  }

  void Regrid() {
    std::vector<uint32_t> alive;
    for (uint32_t i = 0; i < colours_.size(); ++i) {
      if (alive_[i]) alive.push_back(i);
    }
    grid_.Build(alive, grid_.Shift() + 1);
  }

  std::vector<uint32_t> colours_;
  std::vector<uint64_t> counts_;
  // Holds a reference to colours_, so the grid is tied to this very object and to colour values
  // that stay unchanged.
  ColourGrid grid_;
  std::vector<bool> alive_;
  std::vector<uint32_t> nearest_;
  std::vector<uint32_t> stamps_;
  std::vector<std::vector<uint32_t>> pointedBy_;
  size_t aliveCount_ = 0;
  std::priority_queue<Candidate, std::vector<Candidate>, std::greater<Candidate>> queue_;
};

}  // namespace

std::vector<uint32_t> BuildPalette(const uint32_t* pixels, size_t count, uint32_t maxColours) {
  std::unordered_map<uint32_t, uint32_t> indexOf;
  std::vector<uint32_t> colours;
  std::vector<uint64_t> counts;
  for (size_t i = 0; i < count; ++i) {
    const uint32_t reduced = ReducePaletteColour(pixels[i]);
    if (reduced == 0) continue;
    // The map only finds a colour's slot; the order comes from the vector, so the result doesn't
    // depend on hashing.
    auto [at, added] = indexOf.try_emplace(reduced, static_cast<uint32_t>(colours.size()));
    if (added) {
      colours.push_back(reduced);
      counts.push_back(0);
    }
    ++counts[at->second];
  }
  if (colours.size() <= maxColours) return colours;
  PaletteMerger merger(std::move(colours), std::move(counts));
  merger.MergeDownTo(maxColours);
  return merger.Colours();
}

uint32_t NearestPaletteIndex(uint32_t colour, const uint32_t* palette, uint32_t count) {
  uint32_t best = 0;
  int32_t bestDistance = 0x7FFFFFFF;
  for (uint32_t i = 0; i < count; ++i) {
    const int32_t d = ColorDistance(colour, palette[i]);
    // The strict comparison keeps the lower index on ties. An empty palette yields 0.
    if (d < bestDistance) best = i, bestDistance = d;
  }
  return best;
}

namespace {

// The same limit as in ReducePaletteColour, alpha below 0x10, so every pixel coded as a literal
// was also counted for the palette.
bool IsTransparent(uint32_t pixel) { return (pixel >> 28) == 0; }

}  // namespace

// start must be below end, as the first pixel is read unchecked. The cap of 123 lets a length,
// positive or negated, fit a signed byte.
uint32_t MeasureRun(const uint32_t* pixels, uint32_t start, uint32_t end) {
  const bool transparent = IsTransparent(pixels[start]);
  uint32_t run = 0;
  while (start + run < end && run < 123 && IsTransparent(pixels[start + run]) == transparent) ++run;
  return run;
}

// A literal run is its negated length followed by one index per pixel; a transparent run is its
// length and the indices of the colours to its left and right. Two transparent pixels followed by
// indices 5, 5, 7 become 02 05 05 FD 05 05 07.
void EncodePaletteRuns(std::vector<uint8_t>& out, const uint32_t* pixels, const uint32_t* palette,
                       uint32_t paletteCount, uint32_t pixelCount) {
  std::unordered_map<uint32_t, uint8_t> cache;
  auto indexOf = [&](uint32_t colour) {
    auto [at, added] = cache.try_emplace(colour, 0);
    if (added) at->second = static_cast<uint8_t>(NearestPaletteIndex(colour, palette, paletteCount));
    return at->second;
  };
  uint8_t lastLiteral = 0;
  bool opaqueSeen = false;
  bool pending = false;
  size_t pendingAt = 0;
  bool pendingBeforeOpaque = false;
  for (uint32_t start = 0; start < pixelCount;) {
    const uint32_t run = MeasureRun(pixels, start, pixelCount);
    if (IsTransparent(pixels[start])) {
      // The right neighbour isn't known yet, so both bytes start as the last literal and their
      // position is kept. If another transparent run follows directly, it takes over the position
      // and this run keeps its bytes.
      pendingAt = out.size() + 1;
      pending = true;
      pendingBeforeOpaque = !opaqueSeen;
      out.insert(out.end(), {static_cast<uint8_t>(run), lastLiteral, lastLiteral});
    } else {
      const uint8_t firstIndex = indexOf(pixels[start]);
      if (pending) {
        out[pendingAt + 1] = firstIndex;
        // With no literal before the run there is no left neighbour, so the right one fills both
        // places.
        if (pendingBeforeOpaque) out[pendingAt] = firstIndex;
        pending = false;
      }
      out.push_back(static_cast<uint8_t>(-static_cast<int>(run)));
      for (uint32_t i = 0; i < run; ++i) out.push_back(lastLiteral = indexOf(pixels[start + i]));
      opaqueSeen = true;
    }
    start += run;
  }
}

bool DecodePaletteRuns(uint32_t* out, uint32_t pixelCount, const uint8_t* in, uint32_t length, const uint32_t* palette,
                       uint32_t paletteCount) {
  uint32_t read = 0, written = 0;
  while (read < length) {
    const int run = static_cast<int8_t>(in[read++]);
    if (run < 0) {
      const uint32_t n = static_cast<uint32_t>(-run);
      // Both limits are compared by subtraction, which can't wrap because read never passes length
      // and written never passes pixelCount.
      if (n > length - read || n > pixelCount - written) return false;
      for (uint32_t i = 0; i < n; ++i) {
        const uint8_t index = in[read++];
        if (index >= paletteCount) return false;
        out[written++] = palette[index];
      }
    } else {
      const uint32_t n = static_cast<uint32_t>(run);
      if (length - read < 2 || n > pixelCount - written) return false;
      const uint8_t a = in[read], b = in[read + 1];
      read += 2;
      if (n > 0 && (a >= paletteCount || b >= paletteCount)) return false;
      // The left colour fills the first n / 2 pixels and the right one the rest: of 5 pixels, 2
      // and 3. Alpha is cleared but the colour stays, so the hidden texels match their neighbours.
      for (uint32_t i = 0; i < n; ++i) out[written++] = palette[i < n / 2 ? a : b] & 0x00FFFFFFu;
    }
  }
  return written == pixelCount;
}

bool CanCodeAsPalette(const CTextureBitmap& bitmap) {
  return bitmap.bytesPerPixel == 4 && bitmap.alphaMask == 0xFF000000u && (bitmap.flags & kBitmapDxt3) == 0;
}

// Expects a layout that CanCodeAsPalette accepts; only missing pixels are refused here. The
// payload holds the level offsets, the palette size and colours, one run length per level, and
// then the runs of all levels.
bool EncodePalettePayload(const CTextureBitmap& bitmap, ByteWriter& out) {
  if (bitmap.pixels == nullptr) return false;
  WriteLevelOffsets(out, bitmap);
  std::vector<uint32_t> pixels(bitmap.dataSize / 4);
  std::memcpy(pixels.data(), bitmap.pixels, pixels.size() * 4);
  const std::vector<uint32_t> palette = BuildPalette(pixels.data(), pixels.size(), 255);
  out.U16(static_cast<uint16_t>(palette.size()));
  for (uint32_t colour : palette) out.U32(colour);
  // The levels are coded into buffers first because all their lengths stand ahead of the first
  // run.
  std::vector<std::vector<uint8_t>> levels(bitmap.mipCount);
  for (uint32_t i = 0; i < bitmap.mipCount; ++i) {
    EncodePaletteRuns(levels[i], pixels.data() + bitmap.mipOffsets[i] / 4, palette.data(),
                      static_cast<uint32_t>(palette.size()), bitmap.GetMipSize(i) / 4);
    out.U32(static_cast<uint32_t>(levels[i].size()));
  }
  for (const std::vector<uint8_t>& level : levels) out.Bytes(level.data(), level.size());
  return true;
}

bool DecodePalettePayload(CTextureBitmap& bitmap, ByteReader& payload) {
  if (!CanCodeAsPalette(bitmap) || !ReadLevelOffsets(payload, bitmap)) return false;
  const uint16_t paletteCount = payload.U16();
  if (paletteCount > 255) return false;
  std::vector<uint32_t> palette(paletteCount);
  for (uint32_t& colour : palette) colour = payload.U32();
  std::vector<uint32_t> lengths(bitmap.mipCount);
  for (uint32_t& length : lengths) length = payload.U32();
  // One check covers the palette and the lengths, before any length is used.
  if (!payload.Ok()) return false;
  DecodedLevels decoded;
  decoded.pixels = std::make_unique<uint8_t[]>(static_cast<size_t>(bitmap.dataSize) + 3);
  uint32_t offset = 0;
  std::vector<uint32_t> level;
  for (uint32_t i = 0; i < bitmap.mipCount; ++i) {
    const uint8_t* runs = payload.Take(lengths[i]);
    level.assign(bitmap.GetMipSize(i) / 4, 0);
    // Ok() is tested first, so the runs are not read after a failed Take.
    if (!payload.Ok() || !DecodePaletteRuns(level.data(), static_cast<uint32_t>(level.size()), runs, lengths[i],
                                            palette.data(), paletteCount)) {
      return false;
    }
    std::memcpy(decoded.pixels.get() + offset, level.data(), level.size() * 4);
    offset += bitmap.GetMipSize(i);
  }
  CommitLevels(bitmap, std::move(decoded));
  return true;
}

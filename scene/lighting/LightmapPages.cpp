/*
 * Packs lit texel blocks into square texture pages, tightens the last page and saves them all.
 * AllocateBlock tries the newest page and opens another when the block finds no room there;
 * PlaceBlock cuts a place out of the free rectangles, copies the texels in and turns the caller's
 * texel coordinates into page fractions. A page keeps the coordinate pointers and a copy of the
 * texels, because Optimize moves blocks and has to redo both. Optimising belongs after the last
 * allocation, since a repacked page takes no more blocks.
 */
#include "scene/lighting/LightmapPages.h"

#include <algorithm>
#include <cstdio>

#include "framework/FileUtils.h"
#include "render/RasterizerInterface.h"
#include "render/Texture.h"

namespace {

// Rectangle corners are inclusive, hence the + 1: x0 = 0 and x1 = 7 make 8 texels.
int32_t Width(const FreeRect& r) { return r.x1 - r.x0 + 1; }
int32_t Height(const FreeRect& r) { return r.y1 - r.y0 + 1; }

// (shorter side, longer side) ascending.
bool SmallerThan(const FreeRect& a, const FreeRect& b) {
  const int32_t aShort = std::min(Width(a), Height(a)), bShort = std::min(Width(b), Height(b));
  if (aShort != bShort) return aShort < bShort;
  return std::max(Width(a), Height(a)) < std::max(Width(b), Height(b));
}

// Null unless the page has 4-byte pixels in memory, which the callers take as nothing to draw on.
uint32_t* PagePixels(const CTexture* texture) {
  CTextureBitmap* bitmap = texture != nullptr ? texture->GetBitmap() : nullptr;
  if (bitmap == nullptr || bitmap->pixels == nullptr || bitmap->bytesPerPixel != 4) return nullptr;
  return reinterpret_cast<uint32_t*>(bitmap->pixels);
}

void BlitBlock(CTexture* texture, int32_t x0, int32_t y0, int32_t w, int32_t h, const uint32_t* pixels) {
  uint32_t* target = PagePixels(texture);
  if (target == nullptr) return;
  const CTextureBitmap* bitmap = texture->GetBitmap();
  for (int32_t y = 0; y < h; ++y) {
    // The source rows are packed tightly at w texels, while the target rows step by the page's
    // width.
    std::copy_n(pixels + size_t(y) * w, w, target + size_t(y0 + y) * bitmap->width + x0);
  }
  texture->GetBitmap()->flags |= kBitmapDirty;
}

void CreatePageTexture(CTexture& texture, const std::vector<uint32_t>& pixels, uint32_t size) {
  texture.Create(pixels.data(), 4, size, size, 0xFF0000, 0xFF00, 0xFF, 0, kLightMapTextureFlags, "LightMap", true);
}

}  // namespace

LightMapPage::LightMapPage(CTexture* pageTexture, bool owns) : texture(pageTexture), ownsTexture(owns ? 1 : 0) {
  const CTextureBitmap* bitmap = texture != nullptr ? texture->GetBitmap() : nullptr;
  if (bitmap != nullptr && bitmap->width > 0 && bitmap->height > 0) {
    // A new page is one free rectangle. Without a usable bitmap the list stays empty, so
    // PlaceBlock refuses every block before it touches the texture.
    free.push_back({0, 0, int32_t(bitmap->width) - 1, int32_t(bitmap->height) - 1});
  }
}

LightMapPage::~LightMapPage() {
  if (ownsTexture == 0 || texture == nullptr) return;
  // The rasterizer has to let go of the texture before it is deleted.
  if (CRasterizerInterface* rasterizer = GetRasterizer()) rasterizer->ReleaseTexture(texture);
  delete texture;
}

void LightMapPage::InsertFreeRect(const FreeRect& rect) {
  // Keeps the list ascending, which FindFreeRect relies on when it takes the first rectangle that
  // fits.
  const auto at = std::find_if(free.begin(), free.end(), [&](const FreeRect& r) { return SmallerThan(rect, r); });
  free.insert(at, rect);
}

// Takes the first rectangle in the ascending list that holds the block in some orientation, cuts
// the block from its top-left corner and returns up to two remainders to the list. The free
// rectangles never overlap.
bool LightMapPage::FindFreeRect(uint32_t w, uint32_t h, bool& rotated, FreeRect& placedRect) {
  const int64_t shortSide = std::min(w, h), longSide = std::max(w, h);
  auto chosen = free.end();
  bool bothWays = false;
  for (auto it = free.begin(); it != free.end(); ++it) {
    const int64_t fs = std::min(Width(*it), Height(*it)), fl = std::max(Width(*it), Height(*it));
    if (longSide <= fs) {
      chosen = it, bothWays = true;
      break;
    }
    if (longSide <= fl && shortSide <= fs) {
      chosen = it, bothWays = false;
      break;
    }
  }
  if (chosen == free.end()) return false;
  const FreeRect f = *chosen;
  free.erase(chosen);
  const int32_t fw = Width(f), fh = Height(f);
  // If the block fits both ways, its long side goes along the rectangle's short side; otherwise
  // long must go along long. An 8 x 4 block in a 16 x 10 rectangle fits both ways and is turned to
  // 4 x 8; in a 6 x 20 one it fits only as 4 x 8 and is turned as well.
  rotated = w != h && (((w > h) == (fw > fh)) == bothWays);
  const int32_t pw = int32_t(rotated ? h : w), ph = int32_t(rotated ? w : h);
  placedRect = {f.x0, f.y0, f.x0 + pw - 1, f.y0 + ph - 1};

  const int32_t rightW = fw - pw, bottomH = fh - ph;
  if (rightW > 0 && bottomH > 0) {
    // The larger of the two full strips stays whole. For 4 x 8 placed in 16 x 10, the right strip
    // has 12 * 10 = 120 texels and the bottom one 2 * 16 = 32, so the right keeps its full height
    // and 4 x 2 remains below the block.
    if (int64_t(rightW) * fh <= int64_t(bottomH) * fw) {
      InsertFreeRect({f.x0, f.y0 + ph, f.x1, f.y1});
      InsertFreeRect({f.x0 + pw, f.y0, f.x1, f.y0 + ph - 1});
    } else {
      InsertFreeRect({f.x0 + pw, f.y0, f.x1, f.y1});
      InsertFreeRect({f.x0, f.y0 + ph, f.x0 + pw - 1, f.y1});
    }
  } else if (bottomH > 0) {
    InsertFreeRect({f.x0, f.y0 + ph, f.x1, f.y1});
  } else if (rightW > 0) {
    InsertFreeRect({f.x0 + pw, f.y0, f.x1, f.y1});
  }
  return true;
}

bool LightMapPage::PlaceBlock(float uv[6], uint32_t w, uint32_t h, const uint32_t* pixels) {
  bool rotated = false;
  FreeRect rect;
  // A refusal leaves `uv` untouched, so AllocateBlock can pass the same coordinates to a fresh
  // page.
  if (w == 0 || h == 0 || !FindFreeRect(w, h, rotated, rect)) return false;
  PlacedBlock block{rect.x0, rect.y0, rect.x1, rect.y1, {}, uv};
  block.pixels.assign(pixels, pixels + size_t(w) * h);
  if (rotated) {
    // The turn is a transpose, so swapping u and v keeps each corner on its texel. Texel (5, 2) of
    // an 8 x 4 block moves from index 2 * 8 + 5 = 21 to 5 * 4 + 2 = 22.
    for (int i = 0; i < 3; ++i) std::swap(uv[2 * i], uv[2 * i + 1]);
    for (uint32_t y = 0; y < w; ++y) {
      for (uint32_t x = 0; x < h; ++x) block.pixels[size_t(y) * h + x] = pixels[size_t(x) * w + y];
    }
  }
  BlitBlock(texture, rect.x0, rect.y0, Width(rect), Height(rect), block.pixels.data());
  const CTextureBitmap* bitmap = texture->GetBitmap();
  const float bw = bitmap != nullptr ? float(bitmap->width) : 1.0f;
  const float bh = bitmap != nullptr ? float(bitmap->height) : 1.0f;
  for (int i = 0; i < 3; ++i) {
    uv[2 * i] = (float(rect.x0) + uv[2 * i]) / bw;
    uv[2 * i + 1] = (float(rect.y0) + uv[2 * i + 1]) / bh;
  }
  placed.push_back(std::move(block));
  return true;
}

// Negative puts `a` first: longer side first, then larger sum of sides. The sides are each one
// short of the true size, which does not change the order.
int CompareBlocks(const PlacedBlock* a, const PlacedBlock* b) {
  const int32_t aw = a->x1 - a->x0, ah = a->y1 - a->y0, bw = b->x1 - b->x0, bh = b->y1 - b->y0;
  const int32_t aLong = std::max(aw, ah), bLong = std::max(bw, bh);
  if (aLong != bLong) return aLong > bLong ? -1 : 1;
  if (aw + ah != bw + bh) return aw + ah > bw + bh ? -1 : 1;
  return 0;
}

// New top-left corners for the blocks in their current order, scored by how
// far the used square grows; false when some block finds no place or the
// packing needs the whole page anyway.
bool LightMapPage::RepackPositions(uint32_t size, std::vector<FreeRect>& positions, int32_t& maxX,
                                   int32_t& maxY) const {
  std::vector<uint8_t> occupied(size_t(size) * size, 0);
  auto cell = [&](int32_t x, int32_t y) -> uint8_t& { return occupied[size_t(y) * size + x]; };
  auto overlaps = [&](const FreeRect& r) {
    for (int32_t y = r.y0; y <= r.y1; ++y)
      for (int32_t x = r.x0; x <= r.x1; ++x)
        if (cell(x, y) != 0) return true;
    return false;
  };
  std::vector<std::pair<int32_t, int32_t>> candidates{{0, 0}};
  maxX = maxY = 0;
  for (const PlacedBlock& block : placed) {
    const int32_t bw = block.x1 - block.x0, bh = block.y1 - block.y0;
    bool found = false;
    FreeRect best;
    int32_t bestScore = 0;
    for (auto it = candidates.begin(); it != candidates.end();) {
      // Cells never become free again during a run, so a covered candidate can be dropped for
      // good.
      if (cell(it->first, it->second) != 0) {
        it = candidates.erase(it);
        continue;
      }
      const FreeRect r{it->first, it->second, it->first + bw, it->second + bh};
      ++it;
      // The bounds must be tested before the overlap, which indexes the grid without a check.
      if (r.x1 >= int32_t(size) || r.y1 >= int32_t(size) || overlaps(r)) continue;
      const int32_t score = std::max(std::max(maxX, r.x1), std::max(maxY, r.y1));
      // The strict comparison lets the earlier candidate win a tie, and since new ones go in at
      // the front, that is the most recent.
      if (!found || score < bestScore) found = true, best = r, bestScore = score;
    }
    if (!found) return false;
    for (int32_t y = best.y0; y <= best.y1; ++y)
      for (int32_t x = best.x0; x <= best.x1; ++x) cell(x, y) = 1;
    maxX = std::max(maxX, best.x1), maxY = std::max(maxY, best.y1);
    // Each placed block offers two new corners, directly below it and directly to its right.
    if (best.x0 < int32_t(size) && best.y1 + 1 < int32_t(size)) candidates.insert(candidates.begin(), {best.x0, best.y1 + 1});
    if (best.x1 + 1 < int32_t(size) && best.y0 < int32_t(size)) candidates.insert(candidates.begin(), {best.x1 + 1, best.y0});
    if (maxX + 1 >= int32_t(size) || maxY + 1 >= int32_t(size)) return false;
    positions.push_back(best);
  }
  return true;
}

void LightMapPage::Optimize() {
  const CTextureBitmap* bitmap = texture != nullptr ? texture->GetBitmap() : nullptr;
  if (bitmap == nullptr || PagePixels(texture) == nullptr || placed.empty()) return;
  const uint32_t size = bitmap->width;
  std::stable_sort(placed.begin(), placed.end(),
                   [](const PlacedBlock& a, const PlacedBlock& b) { return CompareBlocks(&a, &b) < 0; });
  std::vector<FreeRect> positions;
  int32_t maxX = 0, maxY = 0;
  // `positions` runs parallel to `placed`, so the sort has to come first. On failure the page
  // keeps its texels and coordinates.
  if (!RepackPositions(size, positions, maxX, maxY)) return;

  uint32_t w = size, h = size;
  // Textures made with the page flags are at least 4 texels wide, so halving
  // stops there: the coordinates must be divided by the size the page has.
  while (w > kMinLightMapPageSize && int64_t(w) >= 2 * int64_t(maxX) + 2 && int64_t(h) >= 2 * int64_t(maxY) + 2) {
    w /= 2, h /= 2;
  }
  // A checkerboard of white and zero fills whatever the blocks do not cover.
  std::vector<uint32_t> fill(size_t(w) * h);
  for (uint32_t y = 0; y < h; ++y)
    for (uint32_t x = 0; x < w; ++x) fill[size_t(y) * w + x] = (x & 1) == (y & 1) ? 0xFFFFFFFFu : 0u;
  // The level bits are saved because the page is created anew; ShiftLightMapLevel later needs the
  // level the texels were lit for.
  const uint32_t material = texture->material;
  CreatePageTexture(*texture, fill, w);
  texture->material = (texture->material & ~kMaterialLightmapLevelMask) | (material & kMaterialLightmapLevelMask);

  for (size_t i = 0; i < placed.size(); ++i) {
    PlacedBlock& block = placed[i];
    const FreeRect& to = positions[i];
    BlitBlock(texture, to.x0, to.y0, Width(to), Height(to), block.pixels.data());
    for (int k = 0; k < 3 && block.uv != nullptr; ++k) {
      // Back to texels, moved with the block, then divided by the new width. A page cut from 256
      // to 128 with a block going from x 64 to 10 turns 0.28125 into 72, then 18, then 0.140625.
      // Dividing v by w is right because the page is square.
      block.uv[2 * k] = (block.uv[2 * k] * float(size) + float(to.x0 - block.x0)) / float(w);
      block.uv[2 * k + 1] = (block.uv[2 * k + 1] * float(size) + float(to.y0 - block.y0)) / float(w);
    }
    block.x0 = to.x0, block.y0 = to.y0, block.x1 = to.x1, block.y1 = to.y1;
    block.pixels = {};
  }
  // With no free rectangles left, later blocks go to a new page.
  free.clear();
}

// Optimize draws from these copies, so a page must not be repacked after this.
void LightMapPage::ReleaseBlockPixels() {
  for (PlacedBlock& block : placed) block.pixels = {};
}

uint32_t LightMapPageSet::AllocateBlock(float uv[6], uint32_t w, uint32_t h, const uint32_t* pixels) {
  if (w == 0 || h == 0 || w > kLightMapPageSize || h > kLightMapPageSize) {
    DebugPrintf("LightMapPageSet: a block of %u x %u does not fit a page\n", w, h);
    return 0xFFFFFFFFu;
  }
  if (pages.empty() || !pages.back()->PlaceBlock(uv, w, h, pixels)) {
    // Only the newest page is ever tried or optimised, so the texel copies of the one being left
    // are no longer needed.
    if (!pages.empty()) pages.back()->ReleaseBlockPixels();
    auto* texture = new CTexture();
    const std::vector<uint32_t> white(size_t(kLightMapPageSize) * kLightMapPageSize, 0xFFFFFFFFu);
    CreatePageTexture(*texture, white, kLightMapPageSize);
    // Records the current level in the material word, where ShiftLightMapLevel finds it on
    // loading.
    texture->material = (texture->material & ~kMaterialLightmapLevelMask) |
                        ((GetLightingModulation().lightmapShift << 12) & kMaterialLightmapLevelMask);
    texture->UpdateMaterialFlags();
    pages.push_back(std::make_unique<LightMapPage>(texture, false));
    // The size check at the top means the block fits an empty page.
    pages.back()->PlaceBlock(uv, w, h, pixels);
  }
  return uint32_t(pages.size() - 1);
}

void LightMapPageSet::OptimizeLastPage() {
  if (!pages.empty()) pages.back()->Optimize();
}

std::string LightMapPageFileName(const char* baseName, uint32_t page) {
  char suffix[32];
  // At least two digits: page 3 gives "_LtMap_03.lit" and page 100 gives "_LtMap_100.lit". Loading
  // builds its names here too.
  std::snprintf(suffix, sizeof(suffix), "_LtMap_%2.2u.lit", page);
  return std::string(baseName != nullptr ? baseName : "") + suffix;
}

bool LightMapPageSet::SavePages(const char* baseName) {
  bool saved = true;
  for (uint32_t i = 0; i < pages.size(); ++i) {
    // A failed page does not stop the others from being written, and the set is emptied either
    // way.
    if (pages[i]->texture == nullptr || !pages[i]->texture->Save(LightMapPageFileName(baseName, i).c_str(), 0)) {
      saved = false;
    }
  }
  Clear();
  return saved;
}

void LightMapPageSet::Clear() { pages.clear(); }

#pragma once
// Square lightmap pages filled with the per-face texel blocks of a bake:
// guillotine packing from a smallest-first free list, one page after another,
// the last page repacked tightly and shrunk before the pages are saved.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CTexture;

inline constexpr uint32_t kLightMapPageSize = 256;
inline constexpr uint32_t kMinLightMapPageSize = 4;
inline constexpr uint32_t kLightMapTextureFlags = 259;

// Inclusive texel bounds.
struct FreeRect {
  int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

struct PlacedBlock {
  int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  std::vector<uint32_t> pixels;  // row-major as placed; emptied once no longer needed
  float* uv = nullptr;           // the face's three (u, v) pairs, not owned
};

class LightMapPage {
 public:
  LightMapPage(CTexture* texture, bool ownsTexture);
  ~LightMapPage();
  LightMapPage(const LightMapPage&) = delete;
  LightMapPage& operator=(const LightMapPage&) = delete;

  // Takes the first free rectangle the block fits and splits off the rest.
  bool FindFreeRect(uint32_t w, uint32_t h, bool& rotated, FreeRect& placed);
  void InsertFreeRect(const FreeRect& rect);
  // Copies the block into the page; the uv pairs become page-normalised.
  bool PlaceBlock(float uv[6], uint32_t w, uint32_t h, const uint32_t* pixels);
  // Repacks the blocks tightly and shrinks the page by halving.
  void Optimize();
  // The pixel copies are only needed by Optimize.
  void ReleaseBlockPixels();

  CTexture* texture = nullptr;
  std::vector<PlacedBlock> placed;
  std::vector<FreeRect> free;
  uint32_t ownsTexture = 0;

 private:
  bool RepackPositions(uint32_t size, std::vector<FreeRect>& positions, int32_t& maxX, int32_t& maxY) const;
};

// The sort order of Optimize: larger long side first, then larger perimeter.
int CompareBlocks(const PlacedBlock* a, const PlacedBlock* b);

class LightMapPageSet {
 public:
  LightMapPageSet() = default;
  ~LightMapPageSet() { Clear(); }
  LightMapPageSet(const LightMapPageSet&) = delete;
  LightMapPageSet& operator=(const LightMapPageSet&) = delete;

  // The index of the page that received the block (always the last page).
  uint32_t AllocateBlock(float uv[6], uint32_t w, uint32_t h, const uint32_t* pixels);
  void OptimizeLastPage();
  // Saves every page as "<baseName>_LtMap_NN.lit" and empties the set; false
  // when a page could not be saved.
  bool SavePages(const char* baseName);
  void Clear();

  std::vector<std::unique_ptr<LightMapPage>> pages;
};

// "<baseName>_LtMap_NN.lit".
std::string LightMapPageFileName(const char* baseName, uint32_t page);

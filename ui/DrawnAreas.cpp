#include "ui/DrawnAreas.h"

#include <algorithm>
#include <iterator>

namespace {

// More areas than this are merged, least waste first.
constexpr size_t kMaxDrawnAreas = 8;

int64_t AreaOf(const DibRect& r) { return (int64_t{r.right} - r.left + 1) * (int64_t{r.bottom} - r.top + 1); }

bool Overlap(const DibRect& a, const DibRect& b) {
  return a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom;
}

// The pixels a rectangle covering both holds beyond the two.
int64_t Waste(const DibRect& a, const DibRect& b) { return AreaOf(UniteRects(a, b)) - AreaOf(a) - AreaOf(b); }

bool WastesLittle(const DibRect& a, const DibRect& b) { return 2 * Waste(a, b) <= AreaOf(a) + AreaOf(b); }

GatheredArea Merged(const GatheredArea& a, const GatheredArea& b) {
  GatheredArea merged{UniteRects(a.rect, b.rect), {}};
  std::merge(a.members.begin(), a.members.end(), b.members.begin(), b.members.end(),
             std::back_inserter(merged.members));
  return merged;
}

// Adds an area to areas of which no two overlap, merged with each that it
// (or what it has grown into) overlaps, so that still no two do.
void Gather(std::vector<GatheredArea>& areas, GatheredArea added) {
  for (size_t i = 0; i < areas.size();) {
    if (!Overlap(areas[i].rect, added.rect)) {
      ++i;
      continue;
    }
    added = Merged(areas[i], added);
    areas.erase(areas.begin() + static_cast<std::ptrdiff_t>(i));
    i = 0;
  }
  areas.push_back(std::move(added));
}

bool CoverMeetsOthers(const std::vector<GatheredArea>& areas, size_t i, size_t j, const DibRect& cover) {
  for (size_t k = 0; k < areas.size(); ++k) {
    if (k != i && k != j && Overlap(areas[k].rect, cover)) return true;
  }
  return false;
}

// Merges pairs whose cover wastes little and meets no other area (which
// would have to join it, however large the cover grew); true when one was.
bool MergeCheapPairs(std::vector<GatheredArea>& areas) {
  bool merged = false;
  for (size_t i = 0; i < areas.size(); ++i) {
    for (size_t j = i + 1; j < areas.size();) {
      const DibRect cover = UniteRects(areas[i].rect, areas[j].rect);
      if (!WastesLittle(areas[i].rect, areas[j].rect) || CoverMeetsOthers(areas, i, j, cover)) {
        ++j;
        continue;
      }
      areas[i] = Merged(areas[i], areas[j]);
      areas.erase(areas.begin() + static_cast<std::ptrdiff_t>(j));
      merged = true;
    }
  }
  return merged;
}

void GatherLeastWastefulPair(std::vector<GatheredArea>& areas) {
  size_t bestI = 0, bestJ = 1;
  for (size_t i = 0; i < areas.size(); ++i) {
    for (size_t j = i + 1; j < areas.size(); ++j) {
      if (Waste(areas[i].rect, areas[j].rect) < Waste(areas[bestI].rect, areas[bestJ].rect)) {
        bestI = i;
        bestJ = j;
      }
    }
  }
  GatheredArea merged = Merged(areas[bestI], areas[bestJ]);
  areas.erase(areas.begin() + static_cast<std::ptrdiff_t>(bestJ));
  areas.erase(areas.begin() + static_cast<std::ptrdiff_t>(bestI));
  Gather(areas, std::move(merged));
}

}  // namespace

std::vector<GatheredArea> GatherAreas(const std::vector<DibRect>& rects) {
  std::vector<GatheredArea> areas;
  for (uint32_t i = 0; i < rects.size(); ++i) {
    if (!IsEmptyRect(rects[i])) Gather(areas, GatheredArea{rects[i], {i}});
  }
  while (MergeCheapPairs(areas)) {
  }
  while (areas.size() > kMaxDrawnAreas) GatherLeastWastefulPair(areas);
  // in the order of their first members, as the members are drawn
  std::sort(areas.begin(), areas.end(),
            [](const GatheredArea& a, const GatheredArea& b) { return a.members.front() < b.members.front(); });
  return areas;
}

#include "ui/UIManager.h"

#include <algorithm>
#include <iterator>

#include "ui/UIButton.h"
#include "ui/image/DibBlend.h"

namespace {

// Buttons are the only children drawn twice when raised.
bool IsUIButton(const CUIElement* element) { return dynamic_cast<const CUIButton*>(element) != nullptr; }

}  // namespace

CUIManager::CUIManager() { BuildBlendTables(); }

CUIManager::~CUIManager() { DeleteAll(); }

int32_t CUIManager::GetIdIfState(int32_t state) {
  const int32_t alt = state == kUIStateSelected ? kUIStateSelectedHover : state;
  const uint32_t count = GetElementCount();
  if (pollIndex_ >= count) pollIndex_ = 0;
  for (uint32_t n = 0; n < count; ++n) {
    const uint32_t i = (pollIndex_ + n) % count;
    const int32_t a = children_[i]->GetIdIfState(state);
    const int32_t b = children_[i]->GetIdIfState(alt);
    if (a != -1 || b != -1) {
      pollIndex_ = i + 1;
      return a != -1 ? a : b;
    }
  }
  pollIndex_ = 0;
  return -1;
}

void CUIManager::Draw(const DibSurfaceDesc* surface, int x, int y) { DrawChildren(surface, x, y, children_); }

void CUIManager::DrawChildren(const DibSurfaceDesc* surface, int x, int y, const std::vector<CUIElement*>& children) {
  for (CUIElement* child : children) child->Draw(surface, x, y);
  if (!raiseActiveButtons) return;
  for (CUIElement* child : children) {
    if (IsUIButton(child) && child->GetState() != kUIStateNormal) child->Draw(surface, x, y);
  }
}

namespace {

// More areas than this are merged, least waste first: each costs the 2D
// pass a lock of its own.
constexpr size_t kMaxDrawnAreas = 8;

struct GatheredArea {
  DibRect rect;
  std::vector<uint32_t> children;  // indices, in drawing order
};

int64_t AreaOf(const DibRect& r) { return (int64_t{r.right} - r.left + 1) * (int64_t{r.bottom} - r.top + 1); }

bool Overlap(const DibRect& a, const DibRect& b) {
  return a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom;
}

// The pixels a rectangle covering both holds beyond the two.
int64_t Waste(const DibRect& a, const DibRect& b) { return AreaOf(UniteRects(a, b)) - AreaOf(a) - AreaOf(b); }

bool WastesLittle(const DibRect& a, const DibRect& b) { return 2 * Waste(a, b) <= AreaOf(a) + AreaOf(b); }

DibRect Intersection(const DibRect& a, const DibRect& b) {
  return DibRect{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                 std::min(a.bottom, b.bottom)};
}

bool IsEmpty(const DibRect& r) { return r.right < r.left || r.bottom < r.top; }

GatheredArea Merged(const GatheredArea& a, const GatheredArea& b) {
  GatheredArea merged{UniteRects(a.rect, b.rect), {}};
  std::merge(a.children.begin(), a.children.end(), b.children.begin(), b.children.end(),
             std::back_inserter(merged.children));
  return merged;
}

// Adds an area to areas of which no two overlap, merged with each that it
// (or what it has grown into) overlaps, so that still no two do: children
// that overlap are drawn in their order within one area.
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

std::vector<CUIManager::DrawnArea> CUIManager::DrawnAreas(int x, int y, const DibRect& frame) {
  std::vector<GatheredArea> areas;
  for (uint32_t i = 0; i < children_.size(); ++i) {
    // what lies outside the frame is neither drawn nor locked
    const DibRect rect = Intersection(children_[i]->DrawnRect(x, y), frame);
    if (!IsEmpty(rect)) Gather(areas, GatheredArea{rect, {i}});
  }
  while (MergeCheapPairs(areas)) {
  }
  while (areas.size() > kMaxDrawnAreas) GatherLeastWastefulPair(areas);
  // in the order of their first children, as the children are drawn
  std::sort(areas.begin(), areas.end(),
            [](const GatheredArea& a, const GatheredArea& b) { return a.children.front() < b.children.front(); });
  std::vector<DrawnArea> drawn;
  for (const GatheredArea& area : areas) {
    DrawnArea& out = drawn.emplace_back(DrawnArea{area.rect, {}});
    for (const uint32_t index : area.children) out.children.push_back(children_[index]);
  }
  return drawn;
}

DibRect CUIManager::DrawnRect(int x, int y) {
  DibRect drawn = NoDrawnRect();
  for (CUIElement* child : children_) drawn = UniteRects(drawn, child->DrawnRect(x, y));
  return drawn;
}

void CUIManager::SetStateIfId(int32_t id, int32_t state) {
  if (!active_) return;
  for (CUIElement* child : children_) child->SetStateIfId(id, state);
}

void CUIManager::UpdateMouse(int x, int y, bool buttonDown) {
  RunTooltipTimer();
  if (!inputEnabled_) return;
  for (CUIElement* child : children_) child->UpdateMouse(x, y, buttonDown);
}

void CUIManager::HandleKey(int virtualKey, char character) {
  if (!active_ || !inputEnabled_) return;
  for (CUIElement* child : children_) child->HandleKey(virtualKey, character);
}

void CUIManager::Animate(int ms) {
  for (CUIElement* child : children_) child->Animate(ms);
}

void CUIManager::SetActive(bool active) {
  for (CUIElement* child : children_) child->SetActive(active);
}

void CUIManager::FocusNext() {
  for (CUIElement* child : children_) {
    if (child->IsSelected()) {
      child->SetState(kUIStateNormal);
      if (child->GetNext() != nullptr) child->GetNext()->SetState(kUIStateSelected);
      return;
    }
  }
}

void CUIManager::ResetStates() {
  for (CUIElement* child : children_) {
    if (child->GetState() != kUIStateInactive && child->GetState() != kUIStateDisabled) {
      child->SetState(kUIStateNormal);
    }
  }
}

void CUIManager::AddElement(CUIElement* element) {
  if (element == nullptr) return;
  children_.push_back(element);
  if (children_.size() == 1) {
    element->SetLinks(element, element);
    return;
  }
  CUIElement* first = children_.front();
  CUIElement* last = children_[children_.size() - 2];
  element->SetLinks(last, first);
  last->SetLinks(last->GetPrev(), element);
  first->SetLinks(element, first->GetNext());
}

CUIElement* CUIManager::FindElement(int32_t id) const {
  for (CUIElement* child : children_) {
    if (child->GetId() == id) return child;
  }
  return nullptr;
}

void CUIManager::Unlink(CUIElement* element) {
  CUIElement* prev = element->GetPrev();
  CUIElement* next = element->GetNext();
  if (prev == nullptr || next == nullptr || prev == element) return;
  prev->SetLinks(prev->GetPrev(), next);
  next->SetLinks(prev, next->GetNext());
}

void CUIManager::RemoveElement(int32_t id) {
  pollIndex_ = 1;
  auto it = std::find_if(children_.begin(), children_.end(), [id](CUIElement* c) { return c->GetId() == id; });
  if (it == children_.end()) return;
  CUIElement* element = *it;
  Unlink(element);
  children_.erase(it);
  delete element;
}

void CUIManager::DeleteAll() {
  std::vector<CUIElement*> doomed;
  doomed.swap(children_);
  for (CUIElement* child : doomed) delete child;
}

/*
 * Translates the framework's container, art-set and resource-cache calls into calls on the
 * toolkit's own classes. Input and time are converted to the manager's types and forwarded, and a
 * locked frame is first described as a DIB surface. Drawing goes either to one whole frame or,
 * area by area, to frames the caller supplies. Message lines are text fields addressed by their
 * element index, and the member functions for them forward to the free functions that take a
 * manager.
 */
#include "ui/UIContainerAdapter.h"

#include <algorithm>
#include <climits>

#include "framework/GameWorld.h"

void CUIContainerAdapter::UpdateMouse(int x, int y, int button) { manager_.UpdateMouse(x, y, button != 0); }

void CUIContainerAdapter::Animate(uint32_t milliseconds) {
  manager_.Animate(static_cast<int>(std::min<uint32_t>(milliseconds, INT_MAX)));
}

void CUIContainerAdapter::HandleKey(int virtualKey, int character) {
  manager_.HandleKey(virtualKey, static_cast<char>(character));
}

namespace {

// The toolkit's view of a frame; false for one it cannot address.
bool DescribeFrame(const CpuSurface& frame, DibSurfaceDesc& surface) {
  // The description holds signed 32-bit values, so a larger size would turn negative in the casts
  // below.
  if (frame.bits == nullptr || frame.width > INT_MAX || frame.height > INT_MAX || frame.pitch > INT_MAX) return false;
  surface.pixels = frame.bits;
  surface.width = static_cast<int32_t>(frame.width);
  surface.height = static_cast<int32_t>(frame.height);
  surface.pitch = static_cast<int32_t>(frame.pitch);
  surface.bitsPerPixel = static_cast<int32_t>(frame.bitsPerPixel);
  // Both depths take two bytes a pixel and differ in their colour layout, so the art code has to
  // be told which one applies. Other depths leave its setting as it was.
  if (surface.bitsPerPixel == 15 || surface.bitsPerPixel == 16) SetArtDisplayDepth(surface.bitsPerPixel);
  return true;
}

}  // namespace

void CUIContainerAdapter::Draw(const CpuSurface& frame, int x, int y) {
  DibSurfaceDesc surface;
  if (DescribeFrame(frame, surface)) manager_.Draw(&surface, x, y);
}

void CUIContainerAdapter::DrawByArea(uint32_t width, uint32_t height, const AreaFrame& frameFor) {
  // Rectangles here include their last pixel: size 640 gives 639, and size 0 gives -1, which makes
  // the rectangle empty.
  const auto last = [](uint32_t size) { return static_cast<int32_t>(std::min<uint32_t>(size, INT_MAX)) - 1; };
  for (const CUIManager::DrawnArea& area : manager_.DrawnAreas(0, 0, DibRect{0, 0, last(width), last(height)})) {
    const FrameRows rows = RowsOfRect(area.rect);
    if (rows.count == 0 || rows.width == 0) continue;
    const CpuSurface* frame = frameFor(rows);
    DibSurfaceDesc surface;
    // An area whose frame is null or cannot be described is skipped and the others are still
    // drawn. Only the children of this area go to its frame.
    if (frame != nullptr && DescribeFrame(*frame, surface)) manager_.DrawChildren(&surface, 0, 0, area.children);
  }
}

// One element that is not a message line is enough for false, whatever it shows. A line holding
// nothing but newlines counts as blank, and a manager without elements is empty.
bool CUIContainerAdapter::IsEmpty() const {
  for (uint32_t i = 0; i < manager_.GetElementCount(); ++i) {
    const auto* field = dynamic_cast<const CUITextField*>(manager_.GetElement(i));
    if (field == nullptr || field->GetId() != kMessageLineFieldId) return false;
    for (const std::string& line : field->GetLines()) {
      if (line.find_first_not_of('\n') != std::string::npos) return false;
    }
  }
  return true;
}

FrameRows CUIContainerAdapter::DrawnRows() { return RowsOfRect(manager_.DrawnRect(0, 0)); }

// Both edges are inclusive, hence the + 1. Top -5 and bottom 9 give first row 0 and count 10. A
// rectangle wholly left of the frame keeps its row count but gets width 0, so callers test both
// values.
FrameRows RowsOfRect(const DibRect& drawn) {
  if (drawn.right < drawn.left || drawn.bottom < drawn.top || drawn.bottom < 0) return FrameRows{0, 0};
  const int first = std::max(drawn.top, 0);
  const int left = std::max(drawn.left, 0);
  return FrameRows{static_cast<uint32_t>(first), static_cast<uint32_t>(drawn.bottom + 1 - first),
                   static_cast<uint32_t>(left), static_cast<uint32_t>(std::max(drawn.right + 1 - left, 0))};
}

void InstallUIServices(WorldServiceFactories& factories) {
  factories.makeUiContainer = [] { return std::unique_ptr<UiContainer>(std::make_unique<CUIContainerAdapter>()); };
  factories.makeArtSet = [] { return std::unique_ptr<UiArtSet>(std::make_unique<CUIArtSetAdapter>()); };
  factories.makeUiResourceCache = [] {
    return std::unique_ptr<UiResourceCacheService>(std::make_unique<CUIResourceCache>());
  };
}

CUIManager* GetLayerUIManager(CUIActionLayer& layer) {
  // The cast also gives null for a null container, so a layer without one needs no test of its
  // own.
  auto* adapter = dynamic_cast<CUIContainerAdapter*>(layer.GetUIManager());
  return adapter != nullptr ? &adapter->Manager() : nullptr;
}

CArtSet* GetLayerArtSet(CUIActionLayer& layer) {
  auto* adapter = dynamic_cast<CUIArtSetAdapter*>(layer.GetArtSet());
  return adapter != nullptr ? &adapter->ArtSet() : nullptr;
}

CUIResourceCache* GetUIResourceCache() {
  CGameWorld* world = GetGameWorld();
  return world != nullptr ? dynamic_cast<CUIResourceCache*>(world->GetUiResourceCache()) : nullptr;
}

uint32_t AddMessageLine(CUIManager& manager, const MessageLineRect& rect, UiFont* font, uint32_t maxLines,
                        float holdSeconds) {
  // Every UiFont is one of the toolkit's fonts.
  auto* field = new CUITextField(kMessageLineFieldId, static_cast<CFont*>(font), nullptr, rect.left, rect.top,
                                 rect.right, rect.bottom, false);
  field->SetMaxLines(static_cast<int>(std::min<uint32_t>(maxLines, INT_MAX)));
  field->SetRevealSpeed(0.0f);
  field->SetScrollSpeed(0.0f);
  field->autoLineInterval = holdSeconds;
  manager.AddElement(field);
  // Line numbers are element indices, so any other element added to the same manager takes up a
  // number as well.
  return manager.GetElementCount() - 1;
}

CUITextField* GetMessageLine(CUIManager& manager, uint32_t line) {
  return dynamic_cast<CUITextField*>(manager.GetElement(line));
}

void ShowMessageLine(CUIManager& manager, const char* text, uint32_t line) {
  // Null or empty text adds nothing and leaves the line's present text standing.
  if (text == nullptr || *text == '\0') return;
  if (CUITextField* field = GetMessageLine(manager, line)) field->AddText(text);
}

void ClearMessageLine(CUIManager& manager, uint32_t line) {
  // The limit is set to the value it already has, so the line keeps its capacity for later texts.
  if (CUITextField* field = GetMessageLine(manager, line)) field->SetMaxLines(field->GetMaxLines());
}

uint32_t CUIContainerAdapter::AddMessageLine(const MessageLineRect& rect, UiFont* font, uint32_t maxLines,
                                             float holdSeconds) {
  // The leading :: is needed: inside the class the plain name finds the member, which hides the
  // free function.
  return ::AddMessageLine(manager_, rect, font, maxLines, holdSeconds);
}

void CUIContainerAdapter::ShowMessageLine(const char* text, uint32_t line) { ::ShowMessageLine(manager_, text, line); }

void CUIContainerAdapter::ClearMessageLine(uint32_t line) { ::ClearMessageLine(manager_, line); }

std::vector<std::string> CUIContainerAdapter::GetMessageLineTexts(uint32_t line) const {
  const auto* field = dynamic_cast<const CUITextField*>(manager_.GetElement(line));
  // The texts are returned by value, so the caller's list does not change with the field.
  return field != nullptr ? field->GetLines() : std::vector<std::string>();
}

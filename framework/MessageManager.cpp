#include "framework/MessageManager.h"

#include "framework/GameWorld.h"

namespace {

CMessageManager* g_current = nullptr;

}  // namespace

CMessageManager::CMessageManager() {
  if (g_current == nullptr) g_current = this;
}

CMessageManager::~CMessageManager() {
  if (g_current == this) g_current = nullptr;
}

CMessageManager* CMessageManager::GetCurrent() { return g_current; }

void CMessageManager::Update(float dt) {
  CUIActionLayer::Update(dt);
  if (!IsHidden() && !IsMarkedForDestroy()) {
    for (auto& line : lines_) line->store.Animate(StepToMilliseconds(dt));
  }
  CGameWorld* world = GetGameWorld();
  if (stayOnTop_ && world != nullptr) world->BringLayerIntoFocus();
}

uint32_t CMessageManager::AddLine(const MessageLineRect& rect, UiFont* font, uint32_t maxLines, float holdSeconds) {
  lines_.push_back(std::make_unique<Line>(Line{rect, font, CTextLineStore(maxLines, holdSeconds)}));
  return static_cast<uint32_t>(lines_.size() - 1);
}

void CMessageManager::ShowMessage(const char* text, uint32_t line) {
  if (text == nullptr || *text == '\0' || line >= lines_.size()) return;
  lines_[line]->store.AddText(text);
}

void CMessageManager::ClearLine(uint32_t line) {
  if (line < lines_.size()) lines_[line]->store.SetMaxLines(lines_[line]->store.GetMaxLines());
}

void CMessageManager::ClearAllLines() {
  for (uint32_t line = 0; line < lines_.size(); ++line) ClearLine(line);
}

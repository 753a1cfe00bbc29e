/*
 * Routes numbered message lines to one of two holders, chosen afresh on each call: the layer's
 * container when it is a MessageLineContainer, otherwise the layer's own lines_. AddLine comes
 * first, as the index it answers is what the other calls take. g_current gives access to one layer
 * from anywhere.
 */
#include "framework/MessageManager.h"

#include <cstring>

#include "framework/FileUtils.h"
#include "framework/GameWorld.h"

namespace {

CMessageManager* g_current = nullptr;

}  // namespace

CMessageManager::CMessageManager() {
  if (g_current == nullptr) g_current = this;
}

CMessageManager::~CMessageManager() {
  // Only the registered layer clears the pointer. Another layer still alive does not take its
  // place; the next one constructed does.
  if (g_current == this) g_current = nullptr;
}

CMessageManager* CMessageManager::GetCurrent() { return g_current; }

// The cast gives null for a manager of another type, which selects lines_.
MessageLineContainer* CMessageManager::Container() { return dynamic_cast<MessageLineContainer*>(GetUIManager()); }

// The container's lines scroll with the layer's own update of its elements.
void CMessageManager::Update(float dt) {
  CUIActionLayer::Update(dt);
  // A hidden layer's stores are given no time, so their lines wait.
  if (!IsHidden() && !IsMarkedForDestroy()) {
    for (auto& line : lines_) line->store.Animate(StepToMilliseconds(dt));
  }
  CGameWorld* world = GetGameWorld();
  if (stayOnTop_ && world != nullptr) world->BringLayerIntoFocus();
}

uint32_t CMessageManager::AddLine(const MessageLineRect& rect, UiFont* font, uint32_t maxLines, float holdSeconds) {
  if (MessageLineContainer* container = Container()) return container->AddMessageLine(rect, font, maxLines, holdSeconds);
  lines_.push_back(std::make_unique<Line>(Line{rect, font, CTextLineStore(maxLines, holdSeconds)}));
  return static_cast<uint32_t>(lines_.size() - 1);
}

void CMessageManager::ShowMessage(const char* text, uint32_t line) {
  if (text == nullptr || *text == '\0') return;
  // The return on empty text above keeps the index strlen - 1 in range. The text is logged even
  // when the line does not exist.
  DebugPrintf("Message: %s%s", text, text[std::strlen(text) - 1] == '\n' ? "" : "\n");
  if (MessageLineContainer* container = Container()) {
    container->ShowMessageLine(text, line);
    return;
  }
  if (line >= lines_.size()) return;
  lines_[line]->store.AddText(text);
}

void CMessageManager::ClearLine(uint32_t line) {
  if (MessageLineContainer* container = Container()) {
    container->ClearMessageLine(line);
    return;
  }
  // The limit is set to its present value, so the line's capacity stays as it was.
  if (line < lines_.size()) lines_[line]->store.SetMaxLines(lines_[line]->store.GetMaxLines());
}

void CMessageManager::ClearAllLines() {
  const size_t count = GetLineCount();
  for (uint32_t line = 0; line < count; ++line) ClearLine(line);
}

size_t CMessageManager::GetLineCount() {
  if (MessageLineContainer* container = Container()) return container->GetMessageLineCount();
  return lines_.size();
}

std::vector<std::string> CMessageManager::GetVisibleLines(uint32_t line) {
  if (MessageLineContainer* container = Container()) {
    // A field's lines keep the line feed that ended them.
    std::vector<std::string> visible;
    // Each text is a copy, so trimming leaves the container's lines alone. A text of nothing but
    // line feeds ends up empty and is dropped.
    for (std::string text : container->GetMessageLineTexts(line)) {
      while (!text.empty() && text.back() == '\n') text.pop_back();
      if (!text.empty()) visible.push_back(text);
    }
    return visible;
  }
  return line < lines_.size() ? lines_[line]->store.VisibleLines() : std::vector<std::string>();
}

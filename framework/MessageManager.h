#pragma once
// The on-screen message layer: numbered text lines over everything else whose
// lines scroll away after their hold time. It keeps itself on top of the layer
// stack and survives returns to the main menu.
#include <cstdint>
#include <memory>
#include <vector>

#include "framework/TextLineStore.h"
#include "framework/UIActionLayer.h"

class UiFont;

inline constexpr uint32_t kMessageLineElementId = 666;

struct MessageLineRect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
};

class CMessageManager : public CUIActionLayer {
 public:
  CMessageManager();
  ~CMessageManager() override;

  // The first message layer constructed while none existed; null once it is gone.
  static CMessageManager* GetCurrent();

  void Update(float dt) override;

  // Answers the new line's index.
  uint32_t AddLine(const MessageLineRect& rect, UiFont* font, uint32_t maxLines, float holdSeconds);
  void ShowMessage(const char* text, uint32_t line);
  void ClearLine(uint32_t line);
  void ClearAllLines();

  size_t GetLineCount() const { return lines_.size(); }
  // Null for a line that does not exist.
  const CTextLineStore* GetLine(uint32_t line) const { return line < lines_.size() ? &lines_[line]->store : nullptr; }
  void SetStayOnTop(bool stay) { stayOnTop_ = stay ? 1 : 0; }

 private:
  struct Line {
    MessageLineRect rect;
    UiFont* font;
    CTextLineStore store;
  };

  uint8_t stayOnTop_ = 1;
  std::vector<std::unique_ptr<Line>> lines_;
};

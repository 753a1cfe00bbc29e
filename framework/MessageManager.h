#pragma once
// The on-screen message layer: numbered text lines over everything else whose
// lines scroll away after their hold time. It keeps itself on top of the layer
// stack and survives returns to the main menu.
#include <cstdint>
#include <memory>
#include <string>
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

// A layer element container that can hold the message lines as its own
// elements (the UI toolkit's text fields, which the layer then draws). A
// layer whose container cannot keeps plain line stores, drawn by nobody.
class MessageLineContainer {
 public:
  virtual ~MessageLineContainer() = default;
  // Answers the new line's index.
  virtual uint32_t AddMessageLine(const MessageLineRect& rect, UiFont* font, uint32_t maxLines, float holdSeconds) = 0;
  // Each ignores a line that does not exist or is not a message line.
  virtual void ShowMessageLine(const char* text, uint32_t line) = 0;
  virtual void ClearMessageLine(uint32_t line) = 0;
  virtual size_t GetMessageLineCount() const = 0;
  virtual std::vector<std::string> GetMessageLineTexts(uint32_t line) const = 0;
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

  size_t GetLineCount();
  // The line's lines that hold text, oldest first; none for a line that
  // does not exist.
  std::vector<std::string> GetVisibleLines(uint32_t line);
  void SetStayOnTop(bool stay) { stayOnTop_ = stay ? 1 : 0; }

 private:
  struct Line {
    MessageLineRect rect;
    UiFont* font;
    CTextLineStore store;
  };
  // The layer's container when it holds the lines; null otherwise.
  MessageLineContainer* Container();

  uint8_t stayOnTop_ = 1;
  std::vector<std::unique_ptr<Line>> lines_;
};

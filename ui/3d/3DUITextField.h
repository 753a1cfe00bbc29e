#pragma once
// Lines of text on a flat box of a 3D interface scene, one 3D text object per
// line placed in the frame of the scene node that carries the field. Text is
// split at line feeds and optionally wrapped to the box; the oldest lines go
// beyond a maximum; one line can be highlighted; the view scrolls by rows and
// sideways. With "editable" it is a text entry with a caret.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/Orientation.h"
#include "spatial/GenericIntersection.h"
#include "ui/3d/3DUIElement.h"

class C3DText;
class CTextureFont;
class CXFormNode;

enum TextJustification : int32_t { kJustifyLeft = 0, kJustifyCentre = 1, kJustifyRight = 2 };

class C3DUITextField : public C3DUIElement {
 public:
  C3DUITextField();
  ~C3DUITextField() override;

  const char* GetTypeName() const override { return "Text Field"; }
  void ReadProperties(const char* text, int nodeIndex) override;
  bool IsSelected() const override { return state_ == k3DStateSelected; }
  bool HitTest(int x, int y) override;
  void Render(CRenderContext& context) override;
  void SetState(int32_t state) override;
  void HandleInput(const InputEvent& event) override;
  void Update(float dt) override;

  void SetMaxLines(int count);
  void Clear();
  void AddText(const char* text, bool relayout);
  void AddLine(const char* text);
  void SelectLine(int line);
  void UpdateLineColours(bool all);
  void SetScrollOffset(float rows);
  void SetHorizontalScroll(float fraction);
  void Relayout();
  // Set-up without a scene node (screens and tests): the font, the box
  // (x0, y0, z0, x1, y1, z1 in the node frame) and the rows it shows.
  void SetFont(CTextureFont* font);
  void SetBox(const float box[6], int visibleLines);
  void SetJustification(int32_t justification) { justification_ = justification; }
  void SetWordWrap(bool wrap) { wordWrap_ = wrap ? 1 : 0; }
  void SetHighlight(const float rgb[3], float alpha);
  // Typing then takes decimal digits only.
  void SetDigitsOnly(bool digitsOnly) { digitsOnly_ = digitsOnly ? 1 : 0; }

  int GetLineCount() const { return static_cast<int>(lines_.size()); }
  const std::string& GetLineText(int line) const { return lines_[static_cast<size_t>(line)]; }
  int GetLineLength(int line) const { return static_cast<int>(GetLineText(line).size()); }
  const std::string& GetSelectedLineText() const { return GetLineText(caretLine_); }
  int GetTextLength() const;
  int GetCaretLine() const { return caretLine_; }
  int GetCaretColumn() const { return caretColumn_; }
  int GetMaxLines() const { return maxLines_; }
  int GetVisibleLines() const { return visibleLines_; }
  float GetScrollOffset() const { return scrollOffset_; }
  float GetLineHeight() const { return lineHeight_; }
  // The direction up the lines in the world: the third axis of the frame
  // the lines are laid out in (the field's node and its own rotation).
  TVector GetUpAxis() const;
  int GetHighlightedLine() const { return highlightedLine_; }
  const TVector& GetLineOrigin(int line) const;
  C3DText* GetLineObject(int line) const;
  float GetLineOffset(int line) const;
  const HitRecord& GetLastHit() const { return lastHit_; }

 private:
  float BoxWidth() const { return box_[4] - box_[1]; }
  float BoxHeight() const { return box_[5] - box_[2]; }
  float Measure(const std::string& line, int count, bool keepTrailing, bool lastSpacing) const;
  int BreakPosition(const std::string& line) const;
  void SplitLastLine();
  void DropOldestLines();
  void UpdateLine(int line);
  void ColourLine(int line);
  void SetLineColour(int line, bool highlighted);
  void PlaceCaret(const HitRecord& hit);
  void FollowPointer(int x, int y);
  void HandleKey(int key, uint8_t character);
  bool AcceptsCharacter(uint8_t& c) const;
  void DrawCaret(CRenderContext& context);
  CXFormNode* TextNode() const;

  float box_[6] = {};  // x0, y0, z0, x1, y1, z1 as the node stores them
  COrientation textFrame_;
  int textNode_ = -1;
  HitRecord lastHit_;
  uint8_t highlightOn_ = 0;
  float highlightColour_[3] = {1.0f, 1.0f, 1.0f};
  float highlightAlpha_ = 1.0f;
  float templateColour_[3] = {1.0f, 1.0f, 1.0f};
  float templateAlpha_ = 1.0f;
  int highlightedLine_ = -1;
  uint8_t caretScroll_ = 1;
  uint8_t wordWrap_ = 0;
  uint8_t keepCase_ = 1;
  uint8_t digitsOnly_ = 0;
  uint8_t noLeadingSpace_ = 0;
  uint8_t alphanumericOnly_ = 0;
  float scrollOffset_ = 0.0f;
  float horizontalScroll_ = 0.0f;
  int32_t justification_ = kJustifyLeft;
  std::vector<std::string> lines_{std::string()};
  std::vector<std::unique_ptr<C3DText>> lineTexts_;
  std::vector<TVector> lineOrigins_;
  std::vector<float> lineOffsets_;
  std::unique_ptr<C3DText> templateText_;
  CTextureFont* font_ = nullptr;
  float lineHeight_ = 1.0f;
  int maxLines_ = 1;
  int visibleLines_ = 1;
  int caretLine_ = 0;
  int caretColumn_ = 0;
  float caretBlink_ = 0.5f;
  uint8_t caretOn_ = 1;
  float widestLine_ = 0.0f;
  int32_t layoutJustification_ = kJustifyLeft;
};

// The world's texture font of a face; null without a registry.
CTextureFont* Get3DUIFont(const char* face, bool bold, bool italic);

/*
 * Implements a text box drawn on a mesh node, with line breaking, scrolling, justification, a
 * highlighted line and an optional editing caret. The strings in lines_ are the content; for each
 * one the layout keeps a text object, an offset and an origin under the same index. Text objects
 * are copies of templateText_, so a change to the template takes effect by clearing lineTexts_ and
 * laying out again. Relayout places every line, while a typed character updates just its own. The
 * pointer selects the field, and keys are handled only while it is selected.
 */
#include "ui/3d/3DUITextField.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>

#include "framework/GameWorld.h"
#include "framework/UIActionLayer.h"
#include "mesh/MeshInstance.h"
#include "mesh/MeshNode.h"
#include "scene/RenderContext.h"
#include "ui/3d/NodeProperties.h"
#include "ui/text3d/3DText.h"
#include "ui/text3d/TextureFont.h"
#include "ui/text3d/TextureFontRegistry.h"

namespace {

constexpr float kCaretBlinkSeconds = 0.5f;
constexpr const char* kDefaultFace = "Times New Roman";

enum : int {
  kKeyBackspace = 0x08,
  kKeyEnter = 0x0D,
  kKeyPageUp = 0x21,
  kKeyPageDown = 0x22,
  kKeyEnd = 0x23,
  kKeyHome = 0x24,
  kKeyLeft = 0x25,
  kKeyUp = 0x26,
  kKeyRight = 0x27,
  kKeyDown = 0x28,
  kKeyInsert = 0x2D,
  kKeyDelete = 0x2E,
};

// Packs alpha, red, green and blue from the high byte down, clamping each to 0..1 and cutting off
// the fraction. Red 1, green 0.5, blue 0 at alpha 1 gives 0xFFFF7F00, as 0.5 * 255 = 127.5 becomes
// 127.
uint32_t ColourBytes(const float rgb[3], float alpha) {
  const auto byte = [](float v) { return static_cast<uint32_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f) & 0xFF; };
  return byte(alpha) << 24 | byte(rgb[0]) << 16 | byte(rgb[1]) << 8 | byte(rgb[2]);
}

// Flags in the node text count by their presence; the value is ignored.
bool HasKey(const char* text, const char* key) {
  std::string unused;
  return GetNodeProperty(text, key, unused);
}

}  // namespace

// Returns null when there is no world or no registry of the expected type. The field copes with a
// null font: Measure answers 0 and the caret goes to the end of the line.
CTextureFont* Get3DUIFont(const char* face, bool bold, bool italic) {
  CGameWorld* world = GetGameWorld();
  auto* registry = world != nullptr ? dynamic_cast<CTextureFontRegistry*>(world->GetFontRegistry()) : nullptr;
  return registry != nullptr ? registry->GetFont(face, bold, italic) : nullptr;
}

C3DUITextField::C3DUITextField() {
  stateDrivesVisibility_ = 0;
  ownsMesh_ = 0;
}

C3DUITextField::~C3DUITextField() = default;

// ---------------------------------------------------------------- set-up

void C3DUITextField::ReadProperties(const char* text, int nodeIndex) {
  // Empties the field and resets the caret, so that reading the properties again does not append
  // to the old text.
  SetMaxLines(maxLines_);
  C3DUIElement::ReadProperties(text, nodeIndex);
  std::string face;
  if (!GetNodeProperty(text, "Type_Face", face) || face.empty()) face = kDefaultFace;
  // The font comes early because it creates templateText_, which the settings below use without a
  // null check.
  SetFont(Get3DUIFont(face.c_str(), HasKey(text, "bold"), HasKey(text, "italic")));
  visibleLines_ = std::max(GetNodeInt(text, "num_lines", 1), 1);
  maxLines_ = visibleLines_;
  if (HasKey(text, "max_lines")) {
    const int most = GetNodeInt(text, "max_lines", visibleLines_);
    // A limit below 1 falls back to the visible count: num_lines 4 with max_lines 0 keeps 4 lines.
    maxLines_ = most < 1 ? visibleLines_ : most;
  }
  std::string value;
  if (GetNodeProperty(text, "default_text", value)) AddText(value.c_str(), true);
  float rgba[4];
  GetNodeColour(text, "color", rgba);
  std::copy(rgba, rgba + 3, templateColour_);
  templateAlpha_ = rgba[3];
  templateText_->SetColor(templateColour_);
  templateText_->SetAlpha(templateAlpha_);
  highlightOn_ = GetNodeColour(text, "highlight_color", rgba) ? 1 : 0;
  std::copy(rgba, rgba + 3, highlightColour_);
  highlightAlpha_ = rgba[3];
  templateText_->SetShadow(HasKey(text, "shadow"));
  GetNodeColour(text, "shadow_color", rgba);
  templateText_->SetShadowColor(rgba);
  templateText_->SetShadowAlpha(rgba[3]);
  justification_ = kJustifyLeft;
  if (GetNodeProperty(text, "justification", value)) {
    if (EqualsNoCase(value, "centered")) justification_ = kJustifyCentre;
    if (EqualsNoCase(value, "right")) justification_ = kJustifyRight;
  }
  active_ = HasKey(text, "editable") ? 1 : 0;
  noLeadingSpace_ = HasKey(text, "nlws") ? 1 : 0;

  textNode_ = nodeIndex;
  const MeshData* mesh = mesh_ != nullptr ? mesh_->GetMesh() : nullptr;
  // Without a valid node there is nothing to attach to, so the text settings are kept but the box
  // is left as it was.
  if (mesh == nullptr || nodeIndex < 0 || static_cast<uint32_t>(nodeIndex) >= mesh->NodeCount()) return;
  mesh_->GetNodeLocalMatrix(static_cast<uint32_t>(nodeIndex), textFrame_);
  templateText_->AttachToNode(TextNode(), &textFrame_);
  // Line objects copy the template as it now stands, under the node.
  lineTexts_.clear();
  const MeshNode& node = mesh->nodes[static_cast<size_t>(nodeIndex)];
  if (node.type != kNodeBoxVolume || node.DataSize() < sizeof box_) return;
  float box[6];
  // Copying the bytes makes no assumption about the alignment of the node data.
  std::memcpy(box, node.Data(), sizeof box);
  SetBox(box, visibleLines_);
}

// Replaces the template; only colour and alpha are carried over here. Scale and clipping come from
// SetBox, and the node attachment from ReadProperties.
void C3DUITextField::SetFont(CTextureFont* font) {
  font_ = font;
  templateText_ = std::make_unique<C3DText>(font);
  templateText_->SetColor(templateColour_);
  templateText_->SetAlpha(templateAlpha_);
  lineTexts_.clear();
}

void C3DUITextField::SetBox(const float box[6], int visibleLines) {
  std::copy(box, box + 6, box_);
  visibleLines_ = std::max(visibleLines, 1);
  // The rows share the box height evenly, and this height is also the text scale. The clamp above
  // keeps the divisor at 1 or more.
  lineHeight_ = BoxHeight() / static_cast<float>(visibleLines_);
  if (templateText_ != nullptr) {
    templateText_->SetScale(lineHeight_);
    // Along the text the box runs from index 1 to 4, and upwards from 2 to 5, so the clip
    // rectangle goes from the top left to the bottom right corner.
    templateText_->SetClipRect({box_[1], box_[5]}, {box_[4], box_[2]});
    templateText_->EnableClip(true);
  }
  // The old line objects still have the previous scale and clip rectangle; Relayout makes new ones
  // from the updated template.
  lineTexts_.clear();
  Relayout();
}

void C3DUITextField::SetHighlight(const float rgb[3], float alpha) {
  highlightOn_ = 1;
  std::copy(rgb, rgb + 3, highlightColour_);
  highlightAlpha_ = alpha;
}

// Changing the limit discards the text, and the caret returns to the start.
void C3DUITextField::SetMaxLines(int count) {
  Clear();
  maxLines_ = count;
  caretLine_ = caretColumn_ = 0;
}

void C3DUITextField::Clear() {
  // One empty line remains, because caret and key handling index lines_ without testing for an
  // empty list.
  lines_.assign(1, std::string());
  lineTexts_.clear();
  lineOrigins_.clear();
  lineOffsets_.clear();
  highlightedLine_ = -1;
  if (templateText_ != nullptr) lineTexts_.push_back(std::make_unique<C3DText>(*templateText_));
}

// ---------------------------------------------------------------- text

int C3DUITextField::GetTextLength() const {
  // Counts the characters stored in the lines; a newline removed by a split is not included.
  int total = 0;
  for (const std::string& line : lines_) total += static_cast<int>(line.size());
  return total;
}

float C3DUITextField::Measure(const std::string& line, int count, bool keepTrailing, bool lastSpacing) const {
  if (font_ == nullptr) return 0.0f;
  // The font measures in units of the line height, so the result is scaled to box units.
  // PlaceCaret divides by the same height to go the other way.
  return font_->MeasureText(line.c_str(), count, keepTrailing, lastSpacing) * lineHeight_;
}

// Answers how many characters stay on the line. Without word wrap that is the position just past
// the first newline, or 0 if there is none; with wrap the font decides how much fits the box
// width. SplitLastLine takes 0 or the full length to mean no break.
int C3DUITextField::BreakPosition(const std::string& line) const {
  if (wordWrap_ == 0 || templateText_ == nullptr) {
    const size_t feed = line.find('\n');
    return feed == std::string::npos ? 0 : static_cast<int>(feed + 1);
  }
  if (font_ == nullptr || lineHeight_ == 0.0f) return static_cast<int>(line.size());
  return font_->FitText(line.c_str(), BoxWidth() / lineHeight_, true, false, true, false, true);
}

// Splits repeatedly until the last line needs no break. Without wrap, "ab\ncd" breaks at 3,
// leaving "ab" and "cd" with the newline dropped. In "ab\n" the break equals the length, so the
// newline stays until more text follows it.
void C3DUITextField::SplitLastLine() {
  for (;;) {
    // Fetched anew on each pass, since push_back may move the strings and the last line is then a
    // different one.
    std::string& last = lines_.back();
    const int at = BreakPosition(last);
    if (at <= 0 || at >= static_cast<int>(last.size())) return;
    std::string rest = last.substr(static_cast<size_t>(at));
    const bool feed = last[static_cast<size_t>(at) - 1] == '\n';
    last.resize(static_cast<size_t>(feed ? at - 1 : at));
    lines_.push_back(std::move(rest));
  }
}

void C3DUITextField::DropOldestLines() {
  // One line always stays, so that the caret has a line to stand on.
  const size_t keep = static_cast<size_t>(std::max(maxLines_, 1));
  while (lines_.size() > keep) {
    lines_.erase(lines_.begin());
    // The text object goes with its string, so the remaining objects still match their lines by
    // index. With a limit of 3, five lines lose the first two.
    if (!lineTexts_.empty()) lineTexts_.erase(lineTexts_.begin());
    if (--caretLine_ < 0) caretLine_ = caretColumn_ = 0;
  }
}

// Appends to the last line rather than starting a new one, and leaves the caret at the end of the
// text. A caller passing false for relayout has to lay out afterwards, as AddLine does.
void C3DUITextField::AddText(const char* text, bool relayout) {
  if (text == nullptr) return;
  if (lines_.empty()) lines_.emplace_back();
  lines_.back() += text;
  SplitLastLine();
  DropOldestLines();
  caretLine_ = static_cast<int>(lines_.size()) - 1;
  caretColumn_ = static_cast<int>(lines_.back().size());
  if (relayout) Relayout();
}

void C3DUITextField::AddLine(const char* text) {
  // An empty last line is reused, so the first line added to a cleared field does not leave a
  // blank row above it.
  if (!lines_.empty() && !lines_.back().empty()) lines_.emplace_back();
  AddText(text, false);
  Relayout();
}

void C3DUITextField::SelectLine(int line) {
  if (line < 0 || line >= GetLineCount()) return;
  caretLine_ = line;
  UpdateLineColours(false);
}

void C3DUITextField::SetScrollOffset(float rows) {
  if (rows == scrollOffset_) return;
  scrollOffset_ = rows;
  Relayout();
}

void C3DUITextField::SetHorizontalScroll(float fraction) {
  if (fraction == horizontalScroll_) return;
  horizontalScroll_ = fraction;
  Relayout();
}

// ---------------------------------------------------------------- layout

void C3DUITextField::SetLineColour(int line, bool highlighted) {
  // A line may not have its text object yet; UpdateLine colours it once the object exists.
  if (line < 0 || static_cast<size_t>(line) >= lineTexts_.size()) return;
  C3DText& text = *lineTexts_[static_cast<size_t>(line)];
  text.SetColor(highlighted ? highlightColour_ : templateColour_);
  text.SetAlpha(highlighted ? highlightAlpha_ : templateAlpha_);
}

// Normally only the old and the new caret line are recoloured, with highlightedLine_ remembering
// which one stands out. With all set, every line returns to the template colour first.
void C3DUITextField::UpdateLineColours(bool all) {
  if (all) {
    for (int i = 0; i < static_cast<int>(lineTexts_.size()); ++i) SetLineColour(i, false);
    highlightedLine_ = -1;
    if (highlightOn_ != 0 && caretLine_ < GetLineCount()) {
      SetLineColour(caretLine_, true);
      highlightedLine_ = caretLine_;
    }
    return;
  }
  if (highlightedLine_ == caretLine_) return;
  if (highlightedLine_ >= 0 && highlightedLine_ < GetLineCount()) SetLineColour(highlightedLine_, false);
  highlightedLine_ = -1;
  if (highlightOn_ != 0 && caretLine_ >= 0 && caretLine_ < GetLineCount()) {
    SetLineColour(caretLine_, true);
    highlightedLine_ = caretLine_;
  }
}

// Used during layout, where the object may be a fresh copy in template colours, so the colour is
// set even if highlightedLine_ already names this line.
void C3DUITextField::ColourLine(int line) {
  if (highlightOn_ != 0 && line == caretLine_) {
    if (highlightedLine_ != line && highlightedLine_ >= 0 && highlightedLine_ < GetLineCount()) {
      SetLineColour(highlightedLine_, false);
    }
    SetLineColour(line, true);
    highlightedLine_ = line;
    return;
  }
  if (highlightedLine_ == line) highlightedLine_ = -1;
  SetLineColour(line, false);
}

void C3DUITextField::Relayout() {
  // Recorded before any line is updated: UpdateLine calls Relayout when the two values differ, and
  // would otherwise recurse without end.
  layoutJustification_ = justification_;
  // The widest line has to be known before the first one is placed, because UpdateLine derives the
  // scroll range from it.
  widestLine_ = 0.0f;
  for (const std::string& line : lines_) {
    widestLine_ = std::max(widestLine_, Measure(line, static_cast<int>(line.size()), true, false));
  }
  // Only shrinks the list. Growing it by resize would insert null pointers, which Render
  // dereferences; UpdateLine adds copies of the template instead.
  if (lineTexts_.size() > lines_.size()) lineTexts_.resize(lines_.size());
  for (int i = 0; i < GetLineCount(); ++i) UpdateLine(i);
}

float C3DUITextField::GetLineOffset(int line) const {
  return line >= 0 && static_cast<size_t>(line) < lineOffsets_.size() ? lineOffsets_[static_cast<size_t>(line)] : 0.0f;
}

const TVector& C3DUITextField::GetLineOrigin(int line) const {
  static const TVector kNone;
  return line >= 0 && static_cast<size_t>(line) < lineOrigins_.size() ? lineOrigins_[static_cast<size_t>(line)] : kNone;
}

C3DText* C3DUITextField::GetLineObject(int line) const {
  return line >= 0 && static_cast<size_t>(line) < lineTexts_.size() ? lineTexts_[static_cast<size_t>(line)].get()
                                                                      : nullptr;
}

// Brings one line's object, offset, origin and text up to date with its string. An index past the
// last line removes a leftover object instead.
void C3DUITextField::UpdateLine(int line) {
  if (templateText_ == nullptr) return;
  if (justification_ != layoutJustification_) Relayout();
  const auto index = static_cast<size_t>(line);
  if (line >= GetLineCount()) {
    if (index < lineTexts_.size()) lineTexts_.erase(lineTexts_.begin() + static_cast<std::ptrdiff_t>(index));
    return;
  }
  while (lineTexts_.size() <= index) lineTexts_.push_back(std::make_unique<C3DText>(*templateText_));
  if (lineOrigins_.size() < lines_.size()) lineOrigins_.resize(lines_.size());
  if (lineOffsets_.size() < lines_.size()) lineOffsets_.resize(lines_.size());
  ColourLine(line);
  const std::string& text = lines_[index];
  const float width = BoxWidth();
  float offset = 0.0f;
  if (!text.empty()) {
    const float w = Measure(text, static_cast<int>(text.size()), false, false);
    // With a box 10 wide and text 6 wide, centred text starts at 2 and right-justified text at 4.
    if (justification_ == kJustifyCentre) offset = (width - w) * 0.5f;
    if (justification_ == kJustifyRight) offset = width - w;
    // While the field is being edited the line shifts to keep the caret inside the box. With width
    // 10, offset 0 and the caret at 13, the offset becomes -3, which puts the caret on the right
    // edge.
    if (caretScroll_ != 0 && state_ == k3DStateSelected && active_ != 0) {
      const float caretX = std::trunc(Measure(text, caretColumn_, true, false));
      if (caretX >= 0.0f && offset + caretX < 0.0f) offset = -caretX;
      if (caretX >= 0.0f && offset + caretX > width) offset = width - caretX;
    }
  }
  lineOffsets_[index] = offset;
  float along = box_[1] + offset;
  // Horizontal scrolling applies once the widest line exceeds the box, and moves all lines alike.
  // Each justification has its own resting value: 0 for left, 0.5 for centred, 1 for right. With
  // an overhang of 4, left-justified text at 1 moves by -4 and centred text by -2.
  if (widestLine_ > width) {
    const float overhang = widestLine_ - width;
    if (justification_ == kJustifyLeft) along -= overhang * horizontalScroll_;
    if (justification_ == kJustifyCentre) along -= (horizontalScroll_ - 0.5f) * overhang;
    if (justification_ == kJustifyRight) along -= (horizontalScroll_ - 1.0f) * overhang;
  }
  const float height = box_[5] - (static_cast<float>(line) + scrollOffset_) * lineHeight_;
  C3DText& object = *lineTexts_[index];
  lineOrigins_[index] = TVector(box_[3], along, height);
  object.SetOrigin(lineOrigins_[index]);
  object.SetPosition({along, height}, true);
  const char* shown = text.empty() ? "" : text.c_str();
  // The string is passed on only if it differs from what the object shows, or if the object has no
  // text yet.
  if (object.GetText() == nullptr || text != object.GetText()) object.SetText(shown);
}

// ---------------------------------------------------------------- pointer and keys

CXFormNode* C3DUITextField::TextNode() const {
  if (mesh_ == nullptr || textNode_ < 0) return nullptr;
  return mesh_->GetNodeTransformNode(static_cast<uint32_t>(textNode_));
}

// The axis comes from the node's world frame combined with the text frame. Without a node it is
// the mesh's own axis, and without a mesh plain Z.
TVector C3DUITextField::GetUpAxis() const {
  CXFormNode* node = TextNode();
  if (node == nullptr) return mesh_ != nullptr ? mesh_->GetWorld().GetAxis(2) : TVector(0, 0, 1);
  COrientation frame;
  ComposeOrientations(node->GetWorld(), textFrame_, frame);
  return frame.GetAxis(2);
}

bool C3DUITextField::HitTest(int x, int y) { return HitTextBox(x, y, TextNode(), textFrame_, box_, lastHit_); }

void C3DUITextField::PlaceCaret(const HitRecord& hit) {
  const int last = GetLineCount() - 1;
  // Undoes the row placement of UpdateLine. With 4 visible rows and a hit at 0.6, the row is
  // floor(2.4) = 2; a scroll offset of -1 makes it 3. Clicks below the text are clamped to the
  // last line.
  const float row = std::floor(static_cast<float>(visibleLines_) * hit.SurfaceV - scrollOffset_);
  caretLine_ = static_cast<int>(std::clamp(row, 0.0f, static_cast<float>(last)));
  UpdateLineColours(false);
  const std::string& line = lines_[static_cast<size_t>(caretLine_)];
  // Without a font or a line height the column can't be worked out, and the division below would
  // be by zero.
  if (font_ == nullptr || lineHeight_ == 0.0f) {
    caretColumn_ = static_cast<int>(line.size());
    return;
  }
  const float width = ((hit.SurfaceU - horizontalScroll_) * BoxWidth() - GetLineOffset(caretLine_)) / lineHeight_;
  caretColumn_ = std::clamp(font_->FitText(line.c_str(), width, false, true, false, true, true), 0,
                            static_cast<int>(line.size()));
}

// Selection depends on the pointer being over the box; moving off it while the mouse is active
// returns the field to normal.
void C3DUITextField::FollowPointer(int x, int y) {
  if (HitTest(x, y)) {
    SetState(k3DStateSelected);
    PlaceCaret(lastHit_);
  } else {
    SetState(k3DStateNormal);
  }
}

void C3DUITextField::SetState(int32_t state) {
  // The caret restarts only on entering the selected state. FollowPointer sets that state every
  // frame under the pointer, and restarting each time would stop the caret from blinking.
  if (state == k3DStateSelected && state_ != k3DStateSelected) {
    caretBlink_ = kCaretBlinkSeconds;
    caretOn_ = 1;
  }
  C3DUIElement::SetState(state);
}

void C3DUITextField::Update(float dt) {
  if (IsDisabled()) return;
  CGameWorld* world = GetGameWorld();
  InputService* input = world != nullptr ? world->GetInputManager() : nullptr;
  if (input != nullptr && input->IsMouseInputActive(1)) {
    int x = 0;
    int y = 0;
    input->GetCursorPos(x, y);
    FollowPointer(x, y);
  }
  caretBlink_ -= dt;
  if (caretBlink_ <= 0.0f) {
    // Starts a full period again and ignores any overshoot, so a long frame toggles the caret once
    // at most.
    caretBlink_ = kCaretBlinkSeconds;
    caretOn_ = caretOn_ != 0 ? 0 : 1;
  }
}

void C3DUITextField::HandleInput(const InputEvent& event) {
  if (IsDisabled()) return;
  if (event.code == kLeftButtonReleased) {
    FollowPointer(TruncateCoordinate(event.x), TruncateCoordinate(event.y));
    return;
  }
  // Code 0 is a key event, with the key in x and the character in y. Keys are ignored unless the
  // field is selected.
  if (event.code != 0 || state_ != k3DStateSelected) return;
  HandleKey(TruncateCoordinate(event.x), static_cast<uint8_t>(TruncateCoordinate(event.y)));
}

// May change the character as well as judge it: without keepCase_ it becomes upper case before the
// class tests. Digits-only is tested first and so overrides alphanumeric-only.
bool C3DUITextField::AcceptsCharacter(uint8_t& c) const {
  if (c == 0) return false;
  if (c == ' ' && caretColumn_ == 0 && noLeadingSpace_ != 0) return false;
  if (keepCase_ == 0) c = static_cast<uint8_t>(std::toupper(c));
  if (digitsOnly_ != 0) return std::isdigit(c) != 0;
  if (alphanumericOnly_ != 0) return std::isalnum(c) != 0;
  return true;
}

void C3DUITextField::HandleKey(int key, uint8_t character) {
  const int last = GetLineCount() - 1;
  const auto length = [this] { return GetLineLength(caretLine_); };
  const int previousLine = caretLine_;
  switch (key) {
    case kKeyPageUp: caretLine_ = std::max(caretLine_ - visibleLines_, 0); break;
    case kKeyPageDown: caretLine_ = std::min(caretLine_ + visibleLines_, last); break;
    case kKeyEnd: caretColumn_ = length(); break;
    case kKeyHome: caretColumn_ = 0; break;
    case kKeyLeft: caretColumn_ -= caretColumn_ > 0 ? 1 : 0; break;
    case kKeyUp: caretLine_ -= caretLine_ > 0 ? 1 : 0; break;
    case kKeyRight: caretColumn_ += caretColumn_ < length() ? 1 : 0; break;
    case kKeyDown: caretLine_ += caretLine_ < last ? 1 : 0; break;
    case kKeyInsert: break;
    default: {
      // The keys above move the caret even in a field that is not editable; everything from here
      // on changes the text.
      if (active_ == 0) return;
      std::string& line = lines_[static_cast<size_t>(caretLine_)];
      caretColumn_ = std::min(caretColumn_, static_cast<int>(line.size()));
      // In the middle of a line, Delete steps over the character and then shares the Backspace
      // path. In "abc" with the caret at 1, it moves to 2, back to 1, and 'b' is erased.
      if (key == kKeyDelete && caretColumn_ < static_cast<int>(line.size())) ++caretColumn_;
      if (key == kKeyBackspace || key == kKeyDelete) {
        if (caretColumn_ == 0) return;
        line.erase(static_cast<size_t>(--caretColumn_), 1);
      } else if (key == kKeyEnter) {
        // With a limit of 0, Enter reports the text as entered instead of changing lines. With a
        // limit of 1 it does nothing.
        if (maxLines_ == 0) {
          C3DUIElement::SetState(k3DStateTextEntered);
          return;
        }
        if (caretLine_ + 1 >= maxLines_) return;
        ++caretLine_;
        caretColumn_ = 0;
        // Enter does not split the current line. The caret moves to the start of the next one, and
        // a new line is added only past the last.
        if (caretLine_ > last) lines_.emplace_back();
        Relayout();
        return;
      } else {
        if (!AcceptsCharacter(character)) return;
        line.insert(static_cast<size_t>(caretColumn_), 1, static_cast<char>(character));
        ++caretColumn_;
      }
      UpdateLine(caretLine_);
      return;
    }
  }
  // Moving between lines keeps the caret inside its line and the highlight on it.
  caretColumn_ = std::min(caretColumn_, length());
  if (caretLine_ != previousLine) UpdateLineColours(false);
}

// ---------------------------------------------------------------- drawing

void C3DUITextField::Render(CRenderContext& context) {
  // The mesh's visibility and alpha also govern the text, which is drawn through its own objects.
  if (state_ == k3DStateHidden || (mesh_ != nullptr && (mesh_->IsHidden() || mesh_->GetAlpha() <= 0.0f))) return;
  for (const std::unique_ptr<C3DText>& text : lineTexts_) text->Draw(&context);
  DrawCaret(context);
}

void C3DUITextField::DrawCaret(CRenderContext& context) {
  CXFormNode* node = TextNode();
  if (caretOn_ == 0 || state_ != k3DStateSelected || active_ == 0 || lines_.empty() || node == nullptr) return;
  const std::string& line = lines_[static_cast<size_t>(caretLine_)];
  const float caretX = GetLineOffset(caretLine_) + Measure(line, caretColumn_, true, true) + horizontalScroll_;
  const float row = scrollOffset_ + static_cast<float>(caretLine_);
  float top = row * lineHeight_;
  float bottom = (row + 1.0f) * lineHeight_;
  // A caret wholly outside the box is not drawn; one partly outside is cut to it below. With a
  // line height of 2 and a box height of 8, row 3.5 spans 7 to 9 and is drawn from 7 to 8.
  if (bottom <= 0.0f || top >= BoxHeight() || caretX < 0.0f || caretX > BoxWidth()) return;
  top = std::max(top, 0.0f);
  bottom = std::min(bottom, BoxHeight());
  COrientation frame;
  ComposeOrientations(node->GetWorld(), textFrame_, frame);
  const TVector from = frame.TransformPoint(TVector(box_[3], box_[1] + caretX, box_[5] - top));
  const TVector to = frame.TransformPoint(TVector(box_[3], box_[1] + caretX, box_[5] - bottom));
  context.DrawLine(from, to, ColourBytes(templateColour_, templateAlpha_));
}

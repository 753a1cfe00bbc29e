/*
 * Turns pointer movement along a projected track into a scroll position from 0 to 1, and ties such
 * bars to a text field with a highlighted line. The bar's nub is posed by holding its slide
 * animation at the matching time, so position_ is the source and the pose follows from it. In the
 * list box, Sync runs after children are added, updated or given input: it carries bar positions
 * to the text, refits the bar to the line count, and brings a newly selected line into view.
 * Position 1 is the top of the text and 0 its end.
 */
#include "ui/3d/3DScrollBar.h"

#include <algorithm>
#include <cmath>

#include "framework/Camera.h"
#include "framework/GameWorld.h"
#include "framework/UIActionLayer.h"
#include "mesh/AnimSequence.h"
#include "mesh/MeshInstance.h"
#include "spatial/Geometry.h"
#include "ui/3d/3DUITextField.h"
#include "ui/3d/NodeProperties.h"
#include "ui/3d/UINode.h"

namespace {

constexpr const char* kSlideAnimation = "SlideMe";
// A press on a paging track moves one page at once, the next follows after this delay, and further
// ones at the shorter kRepeatDelay while the button is held.
constexpr float kFirstRepeatDelay = 0.3f;
constexpr float kRepeatDelay = 0.06f;
// Share of the screen width that the pointer may stray from the track during a drag: 200 pixels on
// a screen 1200 wide.
constexpr float kOffTrackFraction = 1.0f / 6.0f;

const AnimSequence* SlideSequence(const C3DUIElement* nub) {
  CMeshInstance* mesh = nub != nullptr ? nub->GetMesh() : nullptr;
  const AnimSequenceTable* table = mesh != nullptr ? mesh->GetSequenceTable() : nullptr;
  return table != nullptr ? table->Find(kSlideAnimation) : nullptr;
}

// The slide pose at time, held still.
void HoldSlide(C3DUIElement& nub, const AnimSequence& slide, float time) {
  nub.GetMesh()->PlayKeySequence(&slide, time, 0.0f, true, 0.0f);
}

void CursorPosition(int& x, int& y) {
  CGameWorld* world = GetGameWorld();
  InputService* input = world != nullptr ? world->GetInputManager() : nullptr;
  x = y = 0;
  if (input != nullptr) input->GetCursorPos(x, y);
}

}  // namespace

// ---------------------------------------------------------------- C3DScrollBar

void C3DScrollBar::ReadProperties(const char* text, int nodeIndex) {
  C3DUIElement::ReadProperties(text, nodeIndex);
  float step = 0.0f;
  GetNodeFloats(text, "step_size", &step, 1, 0.0f);
  // A missing, zero or negative step becomes 0.1. Two or more stop points then replace it with 1 /
  // (stops - 1).
  stepSize_ = step > 0.0f ? step : 0.1f;
  const int stops = GetNodeInt(text, "stop_points", 0);
  if (stops >= 2) SetStopPoints(stops);
  std::string value;
  if (GetNodeProperty(text, "page_down_lines", value)) {
    // The property's presence alone makes a track click page instead of drag; a count of zero or
    // less leaves pageLines_ unchanged.
    trackClickDrags_ = 0;
    const int lines = GetNodeInt(text, "page_down_lines", 0);
    if (lines > 0) pageLines_ = lines;
  }
}

C3DUIElement* C3DScrollBar::Child(const char* name) const { return GetElement(FindIndex(name)); }

void C3DScrollBar::SetPosition(float position) {
  float p = std::clamp(position, 0.0f, 1.0f);
  if (stopCount_ >= 2) {
    const auto span = static_cast<float>(stopCount_ - 1);
    // Rounds to the nearest stop: with 5 stops the span is 4, so 0.6 gives floor(2.4 + 0.5) = 2
    // and the position 0.5.
    p = std::floor(span * p + 0.5f) / span;
  }
  position_ = p;
  // Without a nub the position is still kept; AddElement applies it again when one arrives.
  C3DUIElement* nub = Child("Nub");
  if (const AnimSequence* slide = SlideSequence(nub)) HoldSlide(*nub, *slide, slide->duration * p);
}

int C3DScrollBar::GetCurrentStop() const {
  if (stopCount_ < 2) return 0;
  const auto stop = static_cast<int>(std::floor(static_cast<float>(stopCount_ - 1) * position_ + 0.5f));
  return std::min(stop, stopCount_ - 1);
}

void C3DScrollBar::SetStop(int stop) {
  if (stopCount_ >= 2) SetPosition(static_cast<float>(stop) / static_cast<float>(stopCount_ - 1));
}

void C3DScrollBar::SetStopPoints(int count) {
  // Read before stopCount_ changes, since the stop number depends on the old count. Going from 5
  // to 9 stops at stop 2 moves the position from 0.5 to 0.25; a stop past the new end is clamped
  // to 1. When track clicks page, the position is left as it is.
  const int stop = GetCurrentStop();
  if (count < 2) {
    stopCount_ = -1;
    stepSize_ = 0.1f;
    return;
  }
  stopCount_ = count;
  stepSize_ = 1.0f / static_cast<float>(count - 1);
  if (trackClickDrags_ != 0) SetStop(stop);
}

// Measures the track by posing the nub at both ends of its slide and reading where its collision
// mesh lands. The points are relative to that mesh's parent, which is why ProjectPointer puts them
// through the parent's world frame. The nub is left in its starting pose, so AddElement must call
// SetPosition afterwards.
void C3DScrollBar::FindTrack(C3DUIElement& nub) {
  const AnimSequence* slide = SlideSequence(&nub);
  CMeshInstance* collision = nub.GetCollisionMesh();
  if (slide == nullptr || collision == nullptr) return;
  const auto trackPoint = [&](float time) {
    HoldSlide(nub, *slide, time);
    nub.GetMesh()->UpdateWorld();
    collision->UpdateWorld();
    COrientation frame;
    ComposeOrientations(collision->GetRestLocal(), collision->GetLocal(), frame);
    return frame.position;
  };
  trackEnd_ = trackPoint(slide->duration);
  trackStart_ = trackPoint(0.0f);
}

void C3DScrollBar::AddElement(std::unique_ptr<C3DUIElement> element) {
  // The raw pointer is taken first because the move below empties element.
  C3DUIElement* added = element.get();
  C3DUIContainer::AddElement(std::move(element));
  if (added != nullptr && added->GetName() == "Nub") FindTrack(*added);
  SetPosition(position_);
}

// Gives the pointer's place along the track as seen on screen, from 0 to 1, or -1 when it cannot
// be worked out. Callers test against -0.1 to tell that failure from a real 0, and closest is not
// set in that case.
float C3DScrollBar::ProjectPointer(int x, int y, TVector& closest) {
  TCamera* camera = GetCamera();
  CGameWorld* world = GetGameWorld();
  if (camera == nullptr || world == nullptr) return -1.0f;
  C3DUIElement* nub = Child("Nub");
  CMeshInstance* collision = nub != nullptr ? nub->GetCollisionMesh() : nullptr;
  CXFormNode* carrier = collision != nullptr && collision->GetParent() != nullptr ? collision->GetParent() : mesh_;
  if (carrier == nullptr) return -1.0f;
  const COrientation& frame = carrier->GetWorld();
  const auto width = static_cast<float>(world->GetDisplayWidth());
  const auto height = static_cast<float>(world->GetDisplayHeight());
  const TVector4 a4 = camera->ProjectToScreen(frame.TransformPoint(trackStart_), width, height);
  const TVector4 b4 = camera->ProjectToScreen(frame.TransformPoint(trackEnd_), width, height);
  const TVector a(a4.x, a4.y, 0.0f);
  const TVector b(b4.x, b4.y, 0.0f);
  // Seen end-on, the track shrinks to one point and has no direction to project on.
  if (a.x == b.x && a.y == b.y) return -1.0f;
  const TVector pointer(static_cast<float>(x), static_cast<float>(y), 0.0f);
  ClosestPointOnSegment2D(closest, a, b, pointer);
  return std::clamp(ProjectPointOnLine2D(a, b, pointer), 0.0f, 1.0f);
}

void C3DScrollBar::Page(int direction) {
  SetPosition(position_ + static_cast<float>(direction * pageLines_) * stepSize_);
}

void C3DScrollBar::Drag(int x, int y, float dt) {
  TVector closest;
  const float t = ProjectPointer(x, y, closest);
  if (t < -0.1f) return;
  if (repeatDelay_ > 0.0f) repeatDelay_ -= dt;
  if (pageDirection_ == 0) {
    CGameWorld* world = GetGameWorld();
    const float limit = (world != nullptr ? static_cast<float>(world->GetScreenWidth()) : 0.0f) * kOffTrackFraction;
    const float dx = static_cast<float>(x) - closest.x;
    const float dy = static_cast<float>(y) - closest.y;
    // Straying too far puts the nub back where the press found it, but the drag goes on, so
    // returning to the track picks the nub up again.
    SetPosition(dx * dx + dy * dy > limit * limit ? grabPosition_ : t);
    return;
  }
  // Paging stops once the position has reached or passed the pointer, so a held press does not
  // swing back and forth around it.
  const bool beyond = pageDirection_ > 0 ? t > position_ : t < position_;
  if (repeatDelay_ <= 0.0f && beyond && HitTest(x, y)) {
    repeatDelay_ = kRepeatDelay;
    Page(pageDirection_);
  }
}

void C3DScrollBar::Update(float dt) {
  if (dragging_ != 0) {
    int x = 0;
    int y = 0;
    CursorPosition(x, y);
    // The cursor is polled while dragging, so the nub follows and the repeat delay runs down even
    // when no input event arrives. The children are not updated meanwhile.
    Drag(x, y, dt);
    return;
  }
  C3DUIContainer::Update(dt);
  for (const auto& [name, direction] : {std::pair{"IncButton", 1.0f}, std::pair{"DecButton", -1.0f}}) {
    C3DUIElement* button = Child(name);
    if (button == nullptr || !button->IsSelected()) continue;
    SetPosition(position_ + direction * stepSize_);
    // Deselecting the button at once makes one selection count for one step.
    button->SetSelected(false);
  }
}

void C3DScrollBar::HandleInput(const InputEvent& event) {
  const int x = TruncateCoordinate(event.x);
  const int y = TruncateCoordinate(event.y);
  if (dragging_ != 0) {
    // A drag swallows all other events until the left button is released, wherever the pointer is.
    if (event.code != kLeftButtonReleased) return;
    dragging_ = 0;
    Drag(x, y, 0.0f);
    return;
  }
  C3DUIElement* nub = Child("Nub");
  if (event.code != kLeftButtonPressed || nub == nullptr) {
    C3DUIContainer::HandleInput(event);
    return;
  }
  grabPosition_ = position_;
  repeatDelay_ = kFirstRepeatDelay;
  // This press just starts the drag; the nub moves at the next Update, or on release.
  // pageDirection_ 0 marks a drag, and 1 or -1 marks paging.
  if (nub->HitTest(x, y) || (HitTest(x, y) && trackClickDrags_ != 0)) {
    pageDirection_ = 0;
    dragging_ = 1;
    return;
  }
  if (!HitTest(x, y)) {
    dragging_ = 0;
    C3DUIContainer::HandleInput(event);
    return;
  }
  TVector closest;
  const float t = ProjectPointer(x, y, closest);
  if (t < -0.1f) return;
  pageDirection_ = t > position_ ? 1 : (t < position_ ? -1 : 0);
  if (pageDirection_ != 0) Page(pageDirection_);
  dragging_ = 1;
}

// ---------------------------------------------------------------- C3DScrollListBox

void C3DScrollListBox::ReadProperties(const char* text, int nodeIndex) {
  C3DUIElement::ReadProperties(text, nodeIndex);
  std::string value;
  // Both properties count by being present; their values are not used.
  SetScrollSnap(GetNodeProperty(text, "scroll_snap", value));
  SetSmoothScroll(GetNodeProperty(text, "smooth_scroll", value));
}

C3DUITextField* C3DScrollListBox::GetText() const { return dynamic_cast<C3DUITextField*>(GetElement(textIndex_)); }
C3DScrollBar* C3DScrollListBox::GetVScroll() const { return dynamic_cast<C3DScrollBar*>(GetElement(vScrollIndex_)); }
C3DScrollBar* C3DScrollListBox::GetHScroll() const { return dynamic_cast<C3DScrollBar*>(GetElement(hScrollIndex_)); }
CUINode* C3DScrollListBox::GetHighlight() const { return dynamic_cast<CUINode*>(GetElement(highlightIndex_)); }

void C3DScrollListBox::AddElement(std::unique_ptr<C3DUIElement> element) {
  // The name is copied before the move, after which element is empty.
  const std::string name = element != nullptr ? element->GetName() : std::string();
  C3DUIContainer::AddElement(std::move(element));
  // Relies on the container appending the new child at the end.
  const auto index = static_cast<int>(children_.size()) - 1;
  if (name == "Text") textIndex_ = index;
  if (name == "VScroll") vScrollIndex_ = index;
  if (name == "HScroll") hScrollIndex_ = index;
  if (name == "Highlight") highlightIndex_ = index;
  if (name == "VScroll") {
    if (C3DScrollBar* bar = GetVScroll()) {
      bar->SetTrackClickDrags(scrollSnap_ != 0);
      // Starts at the top of the text, where Sync works out a scroll offset of 0.
      bar->SetPosition(1.0f);
    }
    SetSmoothScroll(smoothScroll_ != 0);
  }
  if (name == "HScroll") {
    if (C3DScrollBar* bar = GetHScroll()) bar->SetTrackClickDrags(scrollSnap_ != 0);
  }
  Sync(true);
}

int C3DScrollListBox::GetSelectedLine() const {
  const C3DUITextField* text = GetText();
  return text != nullptr ? text->GetCaretLine() : -1;
}

void C3DScrollListBox::SelectLine(int line) {
  if (C3DUITextField* text = GetText()) text->SelectLine(line);
  // No bar position is negative, so Sync is sure to apply the bar's position again. Resetting the
  // remembered line lets an already selected line be scrolled back into view.
  lastVPosition_ = -1.0f;
  lastSelectedLine_ = -1;
  Sync(false);
}

void C3DScrollListBox::SetScrollSnap(bool snap) {
  scrollSnap_ = snap ? 1 : 0;
  for (C3DScrollBar* bar : {GetVScroll(), GetHScroll()}) {
    if (bar != nullptr) bar->SetTrackClickDrags(snap);
  }
}

void C3DScrollListBox::SetSmoothScroll(bool smooth) {
  smoothScroll_ = smooth ? 1 : 0;
  UpdateScrollRange();
}

int C3DScrollListBox::ExtraLines() const {
  const C3DUITextField* text = GetText();
  return text != nullptr ? std::max(text->GetLineCount() - text->GetVisibleLines(), 0) : 0;
}

// Fits the bar to the lines that do not fit in view. With 9 such lines, snapping gives 10 stops
// and a step of 1/9, exactly one line; smooth scrolling has no stops and a step of 1/10.
void C3DScrollListBox::UpdateScrollRange() {
  C3DScrollBar* bar = GetVScroll();
  const C3DUITextField* text = GetText();
  if (bar == nullptr) return;
  const int extra = ExtraLines();
  if (smoothScroll_ != 0) {
    bar->SetStopPoints(-1);
    // Must follow SetStopPoints, which resets the step to 0.1 when it removes the stops.
    bar->SetStepSize(1.0f / static_cast<float>(extra + 1));
  } else if (bar->GetStopCount() != extra + 1) {
    bar->SetStopPoints(extra + 1);
  }
  if (text != nullptr) bar->SetPageLines(text->GetVisibleLines());
}

void C3DScrollListBox::ScrollSelectionIntoView() {
  C3DUITextField* text = GetText();
  C3DScrollBar* bar = GetVScroll();
  if (bar == nullptr) return;
  const auto line = static_cast<float>(text->GetCaretLine());
  const auto visible = static_cast<float>(text->GetVisibleLines());
  const float step = bar->GetStepSize();
  if (line < -text->GetScrollOffset()) {
    bar->SetPosition(1.0f - step * line);
  } else if (line + 1.0f > visible - text->GetScrollOffset()) {
    bar->SetPosition(1.0f - (line - visible + 1.0f) * step);
  }
}

void C3DScrollListBox::PlaceHighlight() {
  C3DUITextField* text = GetText();
  CUINode* highlight = GetHighlight();
  if (highlight == nullptr || highlight->GetMesh() == nullptr) return;
  const float row = static_cast<float>(text->GetCaretLine()) + text->GetScrollOffset();
  // A hidden list (its page closed) keeps its mark hidden too: shown, it
  // would lie over whatever page is open.
  if (GetState() == k3DStateHidden || row <= -1.0f || row >= static_cast<float>(text->GetVisibleLines())) {
    highlight->HideMesh();
    return;
  }
  highlight->ShowMesh();
  // Up the text's own lines: a field's node may turn them within its mesh.
  TVector up = text->GetUpAxis();
  if (up.Length() != 1.0f) up.Normalize();
  highlight->PreFrame().position = up * (-row * text->GetLineHeight());
  highlight->ApplyTransform();
}

// The bars are read before the selection is brought into view, so a bar moved by
// ScrollSelectionIntoView reaches the text at the next Sync. Comparing with the last positions and
// line leaves the user's scrolling alone until the selection changes or force is set.
void C3DScrollListBox::Sync(bool force) {
  C3DUITextField* text = GetText();
  if (text == nullptr) return;
  if (C3DScrollBar* bar = GetVScroll(); bar != nullptr && bar->GetPosition() != lastVPosition_) {
    lastVPosition_ = bar->GetPosition();
    text->SetScrollOffset(-(1.0f - lastVPosition_) * static_cast<float>(ExtraLines()));
  }
  if (C3DScrollBar* bar = GetHScroll(); bar != nullptr && bar->GetPosition() != lastHPosition_) {
    lastHPosition_ = bar->GetPosition();
    text->SetHorizontalScroll(lastHPosition_);
  }
  UpdateScrollRange();
  if (text->GetCaretLine() != lastSelectedLine_ || force) {
    lastSelectedLine_ = text->GetCaretLine();
    ScrollSelectionIntoView();
  }
  lastCaretColumn_ = text->GetCaretColumn();
  PlaceHighlight();
}

void C3DScrollListBox::Update(float dt) {
  C3DUIContainer::Update(dt);
  Sync(false);
}

void C3DScrollListBox::HandleInput(const InputEvent& event) {
  C3DUIContainer::HandleInput(event);
  Sync(false);
}

#pragma once
// A scroll bar of a 3D interface scene: a position from 0 to 1 shown by a
// nub that its "SlideMe" animation slides along a track, driven by two
// buttons, by dragging the nub and by pressing the track. The list box
// combines a text field with a vertical and a horizontal bar and a highlight
// bar that follows the selected line.
#include <cstdint>

#include "framework/Vector.h"
#include "ui/3d/3DUIContainer.h"

class C3DUITextField;
class CUINode;

class C3DScrollBar : public C3DUIContainer {
 public:
  const char* GetTypeName() const override { return "Scroll Bar"; }
  void ReadProperties(const char* text, int nodeIndex) override;
  void HandleInput(const InputEvent& event) override;
  void Update(float dt) override;
  void AddElement(std::unique_ptr<C3DUIElement> element) override;

  void SetPosition(float position);
  float GetPosition() const { return position_; }
  int GetCurrentStop() const;
  void SetStop(int stop);
  void SetStopPoints(int count);
  int GetStopCount() const { return stopCount_; }
  float GetStepSize() const { return stepSize_; }
  void SetStepSize(float step) { stepSize_ = step; }
  void SetTrackClickDrags(bool drags) { trackClickDrags_ = drags ? 1 : 0; }
  bool TrackClickDrags() const { return trackClickDrags_ != 0; }
  void SetPageLines(int lines) { pageLines_ = lines; }
  int GetPageLines() const { return pageLines_; }
  bool IsDragging() const { return dragging_ != 0; }
  int GetPageDirection() const { return pageDirection_; }
  const TVector& GetTrackStart() const { return trackStart_; }
  const TVector& GetTrackEnd() const { return trackEnd_; }

  // The pointer's parameter along the track on the screen, -1 when the track
  // cannot be projected; closest gets the nearest screen point of the track.
  virtual float ProjectPointer(int x, int y, TVector& closest);

 private:
  C3DUIElement* Child(const char* name) const;
  void FindTrack(C3DUIElement& nub);
  void Drag(int x, int y, float dt);
  void Page(int direction);

  TVector trackStart_;
  TVector trackEnd_;
  int stopCount_ = -1;
  float stepSize_ = 0.1f;
  float position_ = 0.0f;
  uint8_t dragging_ = 0;
  float grabPosition_ = -1.0f;
  uint8_t trackClickDrags_ = 1;
  int pageLines_ = 1;
  float repeatDelay_ = -1.0f;
  int pageDirection_ = 0;
};

class C3DScrollListBox : public C3DUIContainer {
 public:
  const char* GetTypeName() const override { return "Scroll List Box"; }
  void ReadProperties(const char* text, int nodeIndex) override;
  void HandleInput(const InputEvent& event) override;
  void Update(float dt) override;
  void AddElement(std::unique_ptr<C3DUIElement> element) override;

  int GetSelectedLine() const;
  void SelectLine(int line);
  void SetScrollSnap(bool snap);
  void SetSmoothScroll(bool smooth);
  void Sync(bool force);
  C3DUITextField* GetText() const;
  C3DScrollBar* GetVScroll() const;
  C3DScrollBar* GetHScroll() const;
  CUINode* GetHighlight() const;

 private:
  int ExtraLines() const;
  void UpdateScrollRange();
  void ScrollSelectionIntoView();
  void PlaceHighlight();

  uint8_t scrollSnap_ = 0;
  uint8_t smoothScroll_ = 0;
  int textIndex_ = -1;
  int vScrollIndex_ = -1;
  int hScrollIndex_ = -1;
  int highlightIndex_ = -1;
  float lastHPosition_ = -1.0f;
  float lastVPosition_ = -1.0f;
  int lastCaretColumn_ = 0;
  int lastSelectedLine_ = -1;
};

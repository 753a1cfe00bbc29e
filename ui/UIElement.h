#pragma once
// The base of every 2D interface element. There are no callbacks from
// elements to screens: each element holds one state code that its own mouse
// and key handlers move, and screens poll their manager for elements that
// reached "selected" and put them back to normal.
#include <cstdint>
#include <string>

#include "ui/image/DibImage.h"

enum UIElementState : int32_t {
  kUIStateInactive = 0,  // not drawn, no mouse; ResetStates leaves it alone
  kUIStateNormal = 1,
  kUIStateHover = 2,
  kUIStatePressed = 3,
  kUIStatePressedSelected = 4,
  kUIStateSelected = 5,  // a click completed: what screens poll for
  kUIStateSelectedHover = 6,
  kUIStateDisabled = 7,
  kUIStateDisabledHover = 8,
  kUIStateTextEntered = 9,
};

// The one tooltip text of the process: elements under the mouse write it, the
// world empties it at the start of every tick and the game's interface draws it.
std::string& GlobalTooltipText();

// The click states of text fields and list boxes: pressing inside selects
// (takes the focus), pressing outside lets go, any press ends states 4 and 6-9.
int32_t NextFieldState(int32_t state, bool inside, bool buttonDown);

// The pixels text clipped to the box (left, top, right, bottom) may write
// with the window origin at (x, y): a glyph's overhang or shadow may reach
// a little past the box.
DibRect TextBoxRect(int left, int top, int right, int bottom, int x, int y);

class CUIElement {
 public:
  CUIElement() = default;
  CUIElement(const CUIElement&) = delete;
  CUIElement& operator=(const CUIElement&) = delete;
  virtual ~CUIElement() = default;

  virtual int32_t GetIdIfState(int32_t state);
  virtual bool IsSelected();
  // (x, y) is the window origin, added to the element's own coordinates.
  virtual void Draw(const DibSurfaceDesc* surface, int x, int y) = 0;
  // The frame pixels (right and bottom included) Draw with the same origin
  // may write, so that a layer locks only the rows its elements cover;
  // NoDrawnRect when it draws nothing. The base cannot tell: every pixel.
  virtual DibRect DrawnRect(int x, int y);
  virtual void SetStateIfId(int32_t id, int32_t state);
  // The cursor relative to the window origin; the base runs the tooltip timer.
  virtual void UpdateMouse(int x, int y, bool buttonDown);
  virtual void HandleKey(int virtualKey, char character) = 0;
  virtual void Animate(int ms) = 0;
  virtual void SetActive(bool active);
  virtual void FocusNext();

  // GetIdIfState(5) of this object: on a manager the round-robin poll.
  int32_t GetSelectedId();
  // GetIdIfState(2), else GetIdIfState(6).
  int32_t GetHoveredId();

  int32_t GetId() const { return id_; }
  void SetId(int32_t id) { id_ = id; }
  int32_t GetState() const { return state_; }
  void SetState(int32_t state) { state_ = state; }
  bool IsActive() const { return active_; }
  int32_t GetHoverFrames() const { return hoverFrames_; }
  const std::string& GetTooltip() const { return tooltip_; }
  void SetTooltip(std::string text) { tooltip_ = std::move(text); }

  // Tab ring links, kept by the manager the element belongs to.
  CUIElement* GetPrev() const { return prev_; }
  CUIElement* GetNext() const { return next_; }
  void SetLinks(CUIElement* prev, CUIElement* next) {
    prev_ = prev;
    next_ = next;
  }

 protected:
  // Counts updates under the mouse and publishes the tooltip on updates 11 to 199.
  void RunTooltipTimer();

  int32_t id_ = -1;
  int32_t state_ = kUIStateNormal;
  CUIElement* prev_ = nullptr;
  CUIElement* next_ = nullptr;
  bool active_ = true;
  int32_t hoverFrames_ = 0;
  std::string tooltip_;
};

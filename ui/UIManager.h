#pragma once
// A container element: owns its children, passes drawing, mouse, keys and
// animation on to them, and answers polls round-robin so that several selected
// children are reported one per call in turn.
#include <cstdint>
#include <vector>

#include "ui/UIElement.h"

class CUIManager : public CUIElement {
 public:
  // Also builds the image library's blend tables.
  CUIManager();
  ~CUIManager() override;

  int32_t GetIdIfState(int32_t state) override;
  void Draw(const DibSurfaceDesc* surface, int x, int y) override;
  DibRect DrawnRect(int x, int y) override;
  // Where in `frame` the children drawn at (x, y) draw: their drawn
  // rectangles gathered into rectangles that do not overlap (and, where that
  // keeps them apart from the rest, those whose cover wastes little), each
  // with its children in drawing order. Drawing each area's children in turn
  // draws what Draw does.
  struct DrawnArea {
    DibRect rect;
    std::vector<CUIElement*> children;
  };
  std::vector<DrawnArea> DrawnAreas(int x, int y, const DibRect& frame);
  // Draw for these children only.
  void DrawChildren(const DibSurfaceDesc* surface, int x, int y, const std::vector<CUIElement*>& children);
  void SetStateIfId(int32_t id, int32_t state) override;
  void UpdateMouse(int x, int y, bool buttonDown) override;
  void HandleKey(int virtualKey, char character) override;
  void Animate(int ms) override;
  void SetActive(bool active) override;
  void FocusNext() override;
  // Every child not in state 0 or 7 goes to state 1.
  virtual void ResetStates();
  virtual void LockInput(bool locked) { inputEnabled_ = !locked; }

  // Takes ownership and links the element into the tab ring after the last child.
  void AddElement(CUIElement* element);
  uint32_t GetElementCount() const { return static_cast<uint32_t>(children_.size()); }
  // Null past the end.
  CUIElement* GetElement(uint32_t index) const { return index < children_.size() ? children_[index] : nullptr; }
  // The first direct child with that id; nested managers are not searched.
  CUIElement* FindElement(int32_t id) const;
  // Deletes the first child with that id and closes the tab ring over it.
  void RemoveElement(int32_t id);
  void DeleteAll();

  bool raiseActiveButtons = false;  // set by screens: buttons not in state 1 are drawn again on top
  bool IsInputEnabled() const { return inputEnabled_; }
  uint32_t GetPollIndex() const { return pollIndex_; }

 protected:
  std::vector<CUIElement*> children_;
  uint32_t pollIndex_ = 1;
  bool inputEnabled_ = true;

 private:
  void Unlink(CUIElement* element);
};

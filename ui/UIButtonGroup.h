#pragma once
// A manager of buttons that can keep exactly one button selected (radio) and
// let a newly pressed button deselect the others (exclusive).
#include <cstdint>

#include "ui/UIManager.h"

class CUIButtonGroup : public CUIManager {
 public:
  CUIButtonGroup() = default;

  void Draw(const DibSurfaceDesc* surface, int x, int y) override;
  DibRect DrawnRect(int x, int y) override;
  void UpdateMouse(int x, int y, bool buttonDown) override;
  void HandleKey(int virtualKey, char character) override;
  void Animate(int ms) override;
  // A requested state 5 is given as 3 (pressed), so the next mouse pass
  // applies the exclusive rule; only the first child with the id changes.
  void SetStateIfId(int32_t id, int32_t state) override;

  void SetExclusive(bool exclusive) { exclusive_ = exclusive; }
  void SetRadio(bool radio) {
    exclusive_ = radio;
    keepSelection_ = radio;
  }
  // The child with that id to state 5, every other to 1; -1 clears all.
  void Select(int32_t id);
  // The id the group keeps as its selection; -1 for none.
  int32_t GetKeptSelectionId() const;

  void SetOffset(bool use, int x, int y) {
    useOffset_ = use;
    offsetX_ = x;
    offsetY_ = y;
  }
  void SetSuspended(bool suspended) { suspended_ = suspended; }
  bool IsSuspended() const { return suspended_; }

 private:
  int FirstSelectedIndex() const;
  void SetOthers(int keep, int32_t fromA, int32_t fromB, int32_t fromC);

  bool keepSelection_ = false;
  bool exclusive_ = false;
  bool useOffset_ = false;
  int offsetX_ = 0;
  int offsetY_ = 0;
  int selectedIndex_ = -1;
  int32_t lastSelectedId_ = -1;
  bool suspended_ = false;
};

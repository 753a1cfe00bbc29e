#pragma once
// Two controls of a 3D interface scene: a piece with a fixed number of
// numbered looks that a click steps through (forward and, optionally, back
// with a right click), and a group of buttons that can be made mutually
// exclusive ("single") or exclusive with one always selected ("radio").
#include <cstdint>
#include <string>

#include "ui/3d/3DUIContainer.h"

class C3DCycleControl : public C3DUIElement {
 public:
  const char* GetTypeName() const override { return "Cycle Control"; }
  void ReadProperties(const char* text, int nodeIndex) override;
  void HandleInput(const InputEvent& event) override;
  void Update(float dt) override;
  void BindCollisionJoints(CMeshInstance* piece) override;

  void SetCycleState(int index);
  void Next();
  void Previous();
  int GetCycleState() const { return current_; }
  int GetLookCount() const { return lookCount_; }
  const std::string& GetPendingIdle() const { return pendingIdle_; }

 private:
  // Plays the transition into the current look, else its idle animation.
  void StepTo(const char* transitionFormat);
  const AnimSequence* FindLogged(const char* format, int index) const;

  std::string pendingIdle_;
  int current_ = 0;
  int lookCount_ = 1;
  uint8_t rightClickBack_ = 0;
};

class C3DUIButtonGroup : public C3DUIContainer {
 public:
  C3DUIButtonGroup() { searchable_ = 1; }
  const char* GetTypeName() const override { return "Button Group"; }
  void ReadProperties(const char* text, int nodeIndex) override;
  void HandleInput(const InputEvent& event) override;
  void Update(float dt) override;
  void AddElement(std::unique_ptr<C3DUIElement> element) override;

  // Null or empty: every button to state 1.
  void SelectButton(const char* name);
  std::string GetSelectedButtonName() const;
  bool KeepsOne() const { return keepOne_ != 0; }
  bool IsExclusive() const { return exclusive_ != 0; }

 private:
  void Enforce();
  // State 6 or 2 under the pointer, 5 or 1 elsewhere.
  static void SetPointerAwareSelection(C3DUIElement& button, bool selected);

  uint8_t keepOne_ = 0;
  uint8_t exclusive_ = 0;
  int selectedIndex_ = -1;
  std::string selectedName_;
};

// Cycle controls step through their looks; button groups keep their
// buttons exclusive or keep one selected.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ui/3d/3DCycleControl.h"
#include "ui/3d/3DUIButton.h"
#include "ui/3d/BaseUIContainer.h"

namespace {

template <class Base>
class Scripted : public Base {
 public:
  bool HitTest(int, int) override { return hit; }
  bool hit = true;
};

InputEvent Release(int32_t code = kLeftButtonReleased) {
  InputEvent event;
  event.code = code;
  return event;
}

TEST(UI3DCycleControlTest, ClicksStepForwardAndRightClicksBack) {
  Scripted<C3DCycleControl> cycle;
  cycle.ReadProperties("num_states = 3, default_state = 7, rclickback", 0);
  EXPECT_EQ(cycle.GetLookCount(), 3);
  EXPECT_EQ(cycle.GetCycleState(), 2) << "clamped to the last look";
  cycle.HandleInput(Release());
  EXPECT_EQ(cycle.GetCycleState(), 0);
  cycle.HandleInput(Release(kRightButtonReleased));
  EXPECT_EQ(cycle.GetCycleState(), 2);
  cycle.hit = false;
  cycle.HandleInput(Release());
  EXPECT_EQ(cycle.GetCycleState(), 2);
  cycle.hit = true;
  cycle.SetState(k3DStateDisabled);
  cycle.HandleInput(Release());
  EXPECT_EQ(cycle.GetCycleState(), 2);
  cycle.SetCycleState(3);
  EXPECT_EQ(cycle.GetCycleState(), 2) << "outside the looks";
}

TEST(UI3DCycleControlTest, RightClicksNeedTheKey) {
  Scripted<C3DCycleControl> cycle;
  cycle.ReadProperties("num_states = 0", 0);
  EXPECT_EQ(cycle.GetLookCount(), 1);
  cycle.HandleInput(Release(kRightButtonReleased));
  EXPECT_EQ(cycle.GetCycleState(), 0);
}

class UI3DGroupTest : public ::testing::Test {
 protected:
  void Make(const char* properties) {
    group.ReadProperties(properties, 0);
    for (const char* name : {"A", "B"}) {
      auto button = std::make_unique<Scripted<C3DUIButton>>();
      button->SetName(name);
      button->hit = false;
      buttons.push_back(button.get());
      group.AddElement(std::move(button));
    }
  }
  // The pointer is over button i only, and releases there.
  void ClickOn(size_t i) {
    for (size_t k = 0; k < buttons.size(); ++k) buttons[k]->hit = k == i;
    group.HandleInput(Release());
  }
  Scripted<C3DUIButtonGroup> group;
  std::vector<Scripted<C3DUIButton>*> buttons;
};

TEST_F(UI3DGroupTest, ARadioGroupKeepsOneButtonSelected) {
  Make("style = Radio");
  ClickOn(0);
  EXPECT_EQ(buttons[0]->GetState(), k3DStateSelectedOver);
  EXPECT_EQ(group.GetSelectedButtonName(), "A");
  ClickOn(0);
  EXPECT_EQ(buttons[0]->GetState(), k3DStateSelectedOver) << "clicking the selected button keeps it";
  ClickOn(1);
  EXPECT_EQ(buttons[1]->GetState(), k3DStateSelectedOver);
  EXPECT_EQ(buttons[0]->GetState(), k3DStateNormal);
  EXPECT_EQ(group.GetSelectedButtonName(), "B");
}

TEST_F(UI3DGroupTest, ASingleGroupLetsTheSelectionBeClickedOff) {
  Make("style = single");
  ClickOn(0);
  ClickOn(1);
  EXPECT_FALSE(buttons[0]->IsSelected());
  EXPECT_TRUE(buttons[1]->IsSelected());
  ClickOn(1);
  EXPECT_FALSE(buttons[0]->IsSelected());
  EXPECT_FALSE(buttons[1]->IsSelected());
  group.SelectButton("A");
  EXPECT_EQ(buttons[0]->GetState(), k3DStateSelected);
  EXPECT_EQ(buttons[1]->GetState(), k3DStateNormal);
  group.SelectButton(nullptr);
  EXPECT_EQ(buttons[0]->GetState(), k3DStateNormal);
}

TEST_F(UI3DGroupTest, AnOpaqueGroupHidesItsButtonsFromLookups) {
  Make("opaque");
  EXPECT_FALSE(group.IsExclusive());
  CBaseUIContainer top;
  auto owned = std::make_unique<Scripted<C3DUIButtonGroup>>();
  owned->ReadProperties("ID = G, opaque", 0);
  auto button = std::make_unique<C3DUIButton>();
  button->SetName("Inside");
  owned->AddElement(std::move(button));
  top.AddElement(std::move(owned));
  EXPECT_EQ(top.FindElement("Inside"), nullptr);
  EXPECT_NE(top.FindElementAny("Inside"), nullptr);
}

}  // namespace

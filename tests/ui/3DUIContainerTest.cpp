// Element lookups and queries through containers, the tooltip timer and the
// states that drive mesh visibility.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ui/3d/3DCycleControl.h"
#include "ui/3d/3DUIContainer.h"
#include "ui/3d/3DUIElement.h"
#include "ui/UIElement.h"

namespace {

std::unique_ptr<C3DUIElement> Named(const std::string& name, int32_t state = k3DStateNormal) {
  auto element = std::make_unique<C3DUIElement>();
  element->SetName(name);
  element->SetState(state);
  return element;
}

template <class T>
std::unique_ptr<T> NamedContainer(const std::string& name) {
  auto container = std::make_unique<T>();
  container->SetName(name);
  return container;
}

class UI3DContainerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto bar = NamedContainer<C3DUIContainer>("Bar");  // not searchable, like a scroll bar
    bar->AddElement(Named("Nub", k3DStateSelectedOver));
    auto group = NamedContainer<C3DUIButtonGroup>("Group");
    group->AddElement(Named("Yes"));
    group->AddElement(Named("Twin", k3DStateSelected));
    top.AddElement(std::move(bar));
    top.AddElement(std::move(group));
    top.AddElement(Named("Twin", k3DStateOver));
    top.AddElement(nullptr);
  }
  CBaseUIContainer top;
};

TEST_F(UI3DContainerTest, LookupsEnterOnlySearchableContainersUnlessAskedForAny) {
  EXPECT_EQ(top.FindElement("Nub"), nullptr);
  ASSERT_NE(top.FindElementAny("Nub"), nullptr);
  ASSERT_NE(top.FindElement("Yes"), nullptr);
  EXPECT_EQ(top.FindElement("Twin")->GetState(), k3DStateSelected) << "pre-order: the group's button comes first";
  EXPECT_EQ(top.FindIndex("Twin"), 2);
  EXPECT_EQ(top.FindIndex("Yes"), -1);
  EXPECT_EQ(top.GetElement(3), nullptr);
  EXPECT_EQ(top.GetElement(-1), nullptr);
  EXPECT_EQ(top.GetElementCount(), 3u) << "a null element is ignored";
}

TEST_F(UI3DContainerTest, QueriesWalkDepthFirstAndSetStateByNameReachesEveryMatch) {
  EXPECT_EQ(top.GetSelectedName(), "Twin");
  EXPECT_EQ(top.GetFirstSelectedName(), "") << "no direct child is selected";
  EXPECT_EQ(top.GetHoverName(), "Twin");
  EXPECT_EQ(top.GetNameByState(k3DStateSelectedOver), "") << "the bar is not searchable";
  std::vector<std::string> names;
  top.CollectSelectedNames(names);
  EXPECT_EQ(names, std::vector<std::string>{"Twin"});
  top.SetStateByName("Twin", k3DStateSelectedOver);
  std::vector<C3DUIElement*> selected;
  top.CollectSelectedElements(selected);
  EXPECT_EQ(selected.size(), 2u);
  EXPECT_TRUE(top.IsSelectedByName("Twin"));
  EXPECT_EQ(top.GetHoverName(), "Twin") << "state 6 counts as under the pointer";
}

TEST_F(UI3DContainerTest, AContainerPassesEveryStateToItsChildren) {
  auto* group = static_cast<C3DUIContainer*>(top.FindElement("Group"));
  group->SetState(k3DStateNormal);  // its own state does not change
  EXPECT_EQ(top.FindElement("Yes")->GetState(), k3DStateNormal);
  EXPECT_EQ(top.FindElement("Twin")->GetState(), k3DStateNormal);
  group->SetState(k3DStateHidden);
  EXPECT_TRUE(top.FindElement("Yes")->IsDisabled()) << "state 0 counts as disabled";
}

TEST(UI3DElementTest, TheTooltipIsPublishedOnTheFirstFrameAfterHalfASecond) {
  C3DUIElement element;
  element.SetTooltip("Buy a cabin");
  element.SetState(k3DStateOver);
  GlobalTooltipText() = "";
  element.Update(0.25f);
  element.Update(0.25f);
  EXPECT_EQ(GlobalTooltipText(), "") << "exactly 0.5 s";
  element.Update(0.01f);
  EXPECT_EQ(GlobalTooltipText(), "Buy a cabin");
  element.SetState(k3DStateNormal);
  element.Update(0.01f);
  EXPECT_FLOAT_EQ(element.GetHoverTime(), 0.0f);
  GlobalTooltipText() = "";
}

TEST(UI3DElementTest, DerivedStateTests) {
  struct Case {
    int32_t state;
    bool selected, down, disabled;
  };
  const Case cases[] = {
      {0, false, false, true}, {1, false, false, false}, {2, false, false, false},
      {3, false, true, false}, {4, true, false, false},  {5, true, true, false},
      {6, true, true, false},  {7, false, false, true},  {8, false, false, false},
  };
  for (const Case& c : cases) {
    C3DUIElement element;
    element.SetState(c.state);
    EXPECT_EQ(element.IsSelected(), c.selected) << c.state;
    EXPECT_EQ(element.IsDown(), c.down) << c.state;
    EXPECT_EQ(element.IsDisabled(), c.disabled) << c.state;
  }
}

}  // namespace

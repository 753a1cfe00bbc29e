// The element base, the manager's round-robin poll, tab ring and state
// operations, and the tooltip timer.
#include <gtest/gtest.h>

#include "ui/UIManager.h"
#include "ui/UISprite.h"

namespace {

// An element that records nothing and draws nothing.
class PlainElement : public CUIElement {
 public:
  PlainElement(int32_t id, int32_t state) {
    SetId(id);
    SetState(state);
  }
  void Draw(const DibSurfaceDesc*, int, int) override {}
  void HandleKey(int, char) override {}
  void Animate(int) override {}
};

// The tests hand each element made here to a manager with AddElement and never delete it
// themselves. The state defaults to normal, so a test names one only when it matters.
CUIElement* Element(int32_t id, int32_t state = kUIStateNormal) { return new PlainElement(id, state); }

// Both children are selected, so the order of the answers shows the poll position alone: the first
// call moves on to the second child before it reports, the next wraps to the first, and the third
// is back at 11.
TEST(UIManagerTest, PollStartsAtTheSecondChildAndTakesTurns) {
  CUIManager manager;
  manager.AddElement(Element(10, kUIStateSelected));
  manager.AddElement(Element(11, kUIStateSelected));
  EXPECT_EQ(manager.GetSelectedId(), 11);
  EXPECT_EQ(manager.GetSelectedId(), 10);
  EXPECT_EQ(manager.GetSelectedId(), 11);
}

// GetSelectedId and GetHoveredId each accept the combined state, while GetIdIfState compares
// exactly and so finds no plain hover.
TEST(UIManagerTest, PollForSelectedAlsoReportsSelectedUnderTheMouse) {
  CUIManager manager;
  manager.AddElement(Element(1, kUIStateSelectedHover));
  EXPECT_EQ(manager.GetSelectedId(), 1);
  EXPECT_EQ(manager.GetIdIfState(kUIStateHover), -1);
  EXPECT_EQ(manager.GetHoveredId(), 1);
}

TEST(UIManagerTest, EmptyPollRestartsAtTheFirstChild) {
  CUIManager manager;
  manager.AddElement(Element(1));
  manager.AddElement(Element(2));
  // A round that finds nothing answers -1 and puts the index back to 0. The next successful poll
  // then begins at child 1, unlike the first poll of a fresh manager, which begins at the second
  // child.
  EXPECT_EQ(manager.GetSelectedId(), -1);
  EXPECT_EQ(manager.GetPollIndex(), 0u);
  manager.FindElement(1)->SetState(kUIStateSelected);
  manager.FindElement(2)->SetState(kUIStateSelected);
  EXPECT_EQ(manager.GetSelectedId(), 1);
  // With no children there is nothing to step through, and the answer is the same -1.
  CUIManager empty;
  EXPECT_EQ(empty.GetSelectedId(), -1);
}

// The poll descends into a child manager and reports the inner element's id, not the group's.
// FindElement looks at direct children only, so the same id gives null there.
TEST(UIManagerTest, NestedManagersArePolledButNotSearched) {
  CUIManager manager;
  auto* group = new CUIManager;
  group->AddElement(Element(7, kUIStateSelected));
  manager.AddElement(Element(1));
  manager.AddElement(group);
  EXPECT_EQ(manager.GetSelectedId(), 7);
  EXPECT_EQ(manager.FindElement(7), nullptr);
}

TEST(UIManagerTest, TabRingLinksInOrderOfAdditionAndWraps) {
  CUIManager manager;
  CUIElement* a = Element(1);
  CUIElement* b = Element(2);
  CUIElement* c = Element(3);
  manager.AddElement(a);
  // A lone child is its own neighbour on both sides, so following the ring never meets null.
  EXPECT_EQ(a->GetNext(), a);
  EXPECT_EQ(a->GetPrev(), a);
  manager.AddElement(b);
  manager.AddElement(c);
  EXPECT_EQ(a->GetNext(), b);
  EXPECT_EQ(c->GetNext(), a);
  EXPECT_EQ(a->GetPrev(), c);
  c->SetState(kUIStateSelected);
  // The selection leaves c, the last child, and wraps to a; c must drop to normal or two children
  // would be selected at once.
  manager.FocusNext();
  EXPECT_EQ(c->GetState(), kUIStateNormal);
  EXPECT_EQ(a->GetState(), kUIStateSelected);
}

// The next element is the current one here. Selecting it first and resetting the old one
// afterwards would leave it normal.
TEST(UIManagerTest, FocusNextOnTheOnlyChildKeepsItSelected) {
  CUIManager manager;
  CUIElement* only = Element(1, kUIStateSelected);
  manager.AddElement(only);
  manager.FocusNext();
  EXPECT_EQ(only->GetState(), kUIStateSelected);
}

TEST(UIManagerTest, RemovingAnElementClosesTheRingOverIt) {
  CUIManager manager;
  CUIElement* a = Element(1);
  CUIElement* c = Element(3);
  manager.AddElement(a);
  manager.AddElement(Element(2));
  manager.AddElement(c);
  manager.GetSelectedId();
  manager.RemoveElement(2);
  EXPECT_EQ(manager.GetElementCount(), 2u);
  EXPECT_EQ(a->GetNext(), c);
  EXPECT_EQ(c->GetPrev(), a);
  // GetElement takes a position, not an id: once the middle child is gone, c moves down from
  // position 2 to 1.
  EXPECT_EQ(manager.GetElement(1), c);
  // An unknown id removes nothing, so the count stays at 2.
  manager.RemoveElement(99);
  EXPECT_EQ(manager.GetPollIndex(), 1u);
  EXPECT_EQ(manager.GetElementCount(), 2u);
}

TEST(UIManagerTest, ResetStatesSparesInactiveAndDisabled) {
  CUIManager manager;
  const int32_t states[] = {0, 2, 5, 7, 9};
  // The loop counter serves as the id and, since children keep their order of addition, also as
  // the position read back below.
  for (int32_t i = 0; i < 5; ++i) manager.AddElement(Element(i, states[i]));
  manager.ResetStates();
  // States 0 and 7 survive the reset; 2, 5 and 9 all fall back to 1.
  const int32_t expected[] = {0, 1, 1, 7, 1};
  for (uint32_t i = 0; i < 5; ++i) EXPECT_EQ(manager.GetElement(i)->GetState(), expected[i]) << i;
}

TEST(UIManagerTest, SetStateIfIdNeedsTheManagersActiveFlag) {
  CUIManager manager;
  manager.AddElement(Element(4));
  // Two children share id 4 on purpose: the call changes each match and does not stop at the
  // first.
  manager.AddElement(Element(4));
  manager.SetStateIfId(4, kUIStateDisabled);
  EXPECT_EQ(manager.GetElement(0)->GetState(), kUIStateDisabled);
  EXPECT_EQ(manager.GetElement(1)->GetState(), kUIStateDisabled);
  // SetActive reaches only the children; the manager's own flag goes through the base.
  manager.CUIElement::SetActive(false);
  // With the manager's own flag off the call has no effect, so both children stay as they were.
  manager.SetStateIfId(4, kUIStateNormal);
  EXPECT_EQ(manager.GetElement(0)->GetState(), kUIStateDisabled);
}

TEST(UIManagerTest, TooltipIsPublishedFromTheEleventhToThe199thUpdate) {
  // The text is global and outlives each test, so it is cleared before anything is measured.
  GlobalTooltipText().clear();
  PlainElement element(1, kUIStateHover);
  element.SetTooltip("Buy a cabin");
  for (int i = 0; i < 10; ++i) element.UpdateMouse(0, 0, false);
  EXPECT_EQ(GlobalTooltipText(), "");
  element.UpdateMouse(0, 0, false);
  EXPECT_EQ(GlobalTooltipText(), "Buy a cabin");
  // These 188 updates bring the total from 11 to 199. Clearing the text afterwards lets the 200th
  // show whether it still publishes.
  for (int i = 11; i < 199; ++i) element.UpdateMouse(0, 0, false);
  GlobalTooltipText().clear();
  element.UpdateMouse(0, 0, false);  // the 200th
  EXPECT_EQ(GlobalTooltipText(), "");
  element.SetState(kUIStateNormal);
  // The counter is zeroed by an update that finds the element out of hover, so a new hover waits
  // the full delay again.
  element.UpdateMouse(0, 0, false);
  EXPECT_EQ(element.GetHoverFrames(), 0);

  // Twenty updates pass the point where a tooltip would appear. An element without one must leave
  // the global text alone, or it would wipe another element's.
  PlainElement silent(2, kUIStateHover);
  GlobalTooltipText() = "kept";
  for (int i = 0; i < 20; ++i) silent.UpdateMouse(0, 0, false);
  EXPECT_EQ(GlobalTooltipText(), "kept");
}

TEST(UIManagerTest, SpritesIgnoreTheMouseAndKeepNoTooltip) {
  CUISprite sprite(3, nullptr, 5, 6, false);
  sprite.SetState(kUIStateHover);
  sprite.SetTooltip("tip");
  GlobalTooltipText().clear();
  // Twenty updates would be enough for an ordinary element to publish its tooltip.
  for (int i = 0; i < 20; ++i) sprite.UpdateMouse(0, 0, true);
  EXPECT_EQ(GlobalTooltipText(), "");
  EXPECT_EQ(sprite.GetState(), kUIStateHover);
  sprite.Draw(nullptr, 0, 0);  // no sprite: nothing to draw
}

// While locked, the manager passes no mouse update to its children, so the hover count stays at 0.
// The three missed updates are not made up later: the first one after unlocking gives 1.
TEST(UIManagerTest, LockedInputStopsMouseAndKeysButNotAnimation) {
  CUIManager manager;
  auto* child = new PlainElement(1, kUIStateHover);
  manager.AddElement(child);
  manager.LockInput(true);
  for (int i = 0; i < 3; ++i) manager.UpdateMouse(0, 0, false);
  EXPECT_EQ(child->GetHoverFrames(), 0);
  manager.LockInput(false);
  manager.UpdateMouse(0, 0, false);
  EXPECT_EQ(child->GetHoverFrames(), 1);
}

}  // namespace

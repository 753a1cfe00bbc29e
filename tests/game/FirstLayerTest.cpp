// The stand-in first layer: only Esc ends it.
#include <gtest/gtest.h>

#include "framework/InputEvent.h"
#include "framework/VirtualKeys.h"
#include "game/FirstLayer.h"

namespace {

// Gives fresh first layers one input event each and checks which one marks the layer for
// destruction; the key code travels in x, the field a click uses for its position, so only the
// event code tells Escape from a click at 27.
InputEvent Event(int32_t code, uint32_t key) {
  InputEvent event;
  event.code = code;
  event.x = static_cast<float>(key);
  return event;
}

TEST(FirstLayerTest, OnlyAnEscKeyDownMarksTheLayerForDestruction) {
  struct Case {
    InputEvent event;
    bool ends;
  } cases[] = {
      {Event(kInputKeyDown, vk::kSpace), false},
      {Event(kInputLeftPressed, vk::kEscape), false},  // a click at x = 27
      {Event(kInputWheel, vk::kEscape), false},
      {Event(kInputKeyDown, vk::kEscape), true},
  };
  for (const Case& c : cases) {
    CFirstLayer layer;
    layer.HandleInput(c.event);
    EXPECT_EQ(layer.IsMarkedForDestroy(), c.ends) << c.event.code;
  }
}

}  // namespace

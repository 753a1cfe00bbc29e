/*
 * Drives the input manager with fake devices and reads back the cursor, the values of actions and
 * the event queue. Motion added to the platform reaches the cursor when its position is asked for,
 * but the mouse deflection is read after a call of Sample. Joystick state gets in through the
 * timer callback, which the test calls itself. A pressed key or button queues a device event,
 * followed by the events of the actions bound to it.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "InputFakes.h"
#include "framework/VirtualKeys.h"

namespace input_test {
namespace {

using ::testing::ElementsAre;

using InputManTest = InputFixture;

TEST_F(InputManTest, CursorMovesWithTheMouseAndStaysInsideItsBounds) {
  // On the 800 x 600 display these bounds are x 200 to 600 and y 150 to 450, so the large motion
  // below is cut to 200 and 450.
  input_->SetCursorBounds(0.25f, 0.25f, 0.75f, 0.75f);
  platform::AddMouseMotion(400, 300);
  int x = 0;
  int y = 0;
  input_->GetCursorPos(x, y);
  EXPECT_EQ(x, 400);
  EXPECT_EQ(y, 300);
  platform::AddMouseMotion(-5000, 5000);
  input_->GetCursorPos(x, y);
  EXPECT_EQ(x, 200);
  EXPECT_EQ(y, 450);
  // The cursor sensitivity scales the motion.
  input_->SetCursorSensitivity(0.5f, 2.0f);
  // From 200, 450: x moves by 100 * 0.5 to 250, y by -50 * 2 to 350.
  platform::AddMouseMotion(100, -50);
  input_->GetCursorPos(x, y);
  EXPECT_EQ(x, 250);
  EXPECT_EQ(y, 350);
}

TEST_F(InputManTest, ScreenToNormalizedCentresOnTheDisplay) {
  float x = 1.0f;
  float y = 1.0f;
  input_->ScreenToNormalized(400.0f, 300.0f, x, y);
  EXPECT_EQ(x, 0.0f);
  EXPECT_EQ(y, 0.0f);
  input_->ScreenToNormalized(800.0f, 600.0f, x, y);
  EXPECT_FLOAT_EQ(x, 1.0f);
  // Both axes are divided by half the width, which keeps the display's shape: (600 - 300) / 400 =
  // 0.75.
  EXPECT_FLOAT_EQ(y, 0.75f);
  // A display without a size must give 0, 0, as there is no half width to divide by.
  host_.width = host_.height = 0;
  input_->ScreenToNormalized(10.0f, 10.0f, x, y);
  EXPECT_EQ(x, 0.0f);
  EXPECT_EQ(y, 0.0f);
}

TEST_F(InputManTest, ActionValueIsTheLargestOfItsBoundInputs) {
  // Action 44: mouse button 1 and joystick button 1; action 0 is bound nowhere.
  EXPECT_EQ(input_->GetActionValue(0), 0.0f);
  EXPECT_EQ(input_->GetActionValue(44), 0.0f);
  // The second argument means released, so false is the press.
  Mouse().OnButton(kMouseLeft, false);
  EXPECT_EQ(input_->GetActionValue(44), 1.0f);
  Mouse().OnButton(kMouseLeft, true);
  EXPECT_EQ(input_->GetActionValue(44), 0.0f);
  // Action 21: Up on the keyboard.
  platform::KeyStateChange(vk::kUp, true, false);
  EXPECT_EQ(input_->GetActionValue(21), 1.0f);
  // Slot 2 has no sampler, so its W binding is never polled.
  platform::KeyStateChange(vk::kUp, false, false);
  platform::KeyStateChange('W', true, false);
  EXPECT_EQ(input_->GetActionValue(21), 0.0f);
  // Action 32 (look right): the mouse deflection.
  platform::AddMouseMotion(30, 0);
  input_->Sample(0.033f);
  EXPECT_FLOAT_EQ(input_->GetActionValue(32), 0.3f);
  InputService& service = *input_;
  EXPECT_FLOAT_EQ(service.GetActionValue(32), 0.3f) << "callers reach it through the world's input service";
}

TEST_F(InputManTest, JoystickAxisGivesItsDeflectionAsActionValue) {
  joysticks_.SetPresent(0, true);
  // The samplers from SetUp found no joystick and started no timer, so the manager is built again
  // now that one is plugged in.
  input_ = std::make_unique<CInputMan>(&host_, &joysticks_);
  input_->CreateSamplers(nullptr, nullptr);
  joysticks_.SetAxis(0, 1, 248);  // Y towards its minimum: code 35, action 29
  joysticks_.timer();
  EXPECT_NEAR(input_->GetActionValue(29), 0.5f, 1e-3f);
  EXPECT_EQ(input_->GetActionValue(30), 0.0f);
}

TEST_F(InputManTest, CollectEventsCopiesTheQueueUntilCleared) {
  Key('Q', 'q', false);
  // The release queues no event of its own, and Q has no bound action, hence the single event
  // below.
  Key('Q', 'q', true);
  std::vector<InputEvent> first;
  input_->CollectEvents(first);
  std::vector<InputEvent> second;
  input_->CollectEvents(second);
  ASSERT_EQ(first.size(), 1u);
  ASSERT_EQ(second.size(), 1u);
  EXPECT_EQ(second[0].x, static_cast<float>('Q'));
  input_->ClearEvents();
  EXPECT_TRUE(Events().empty());
}

TEST_F(InputManTest, BoundEventsOffKeepsOnlyTheDeviceEvents) {
  input_->SetBoundEventsOff(true);
  Key('P', 'p', false);
  Mouse().OnButton(kMouseLeft, false);
  EXPECT_THAT(EventCodes(), ElementsAre(kInputKeyDown, kInputLeftPressed));
}

TEST_F(InputManTest, EveryBindingOfAnInputPostsInBindingOrder) {
  // Keyboard Ctrl is bound to actions 34, 37 and 39.
  Key(vk::kControl, 0, false);
  EXPECT_THAT(EventCodes(), ElementsAre(kInputKeyDown, 34, 37, 39));
  const std::vector<InputEvent> events = Events();
  // The press of Ctrl carries its own flag because Key changes the key state before it calls the
  // sampler.
  EXPECT_EQ(events[1].modifiers, kModifierCtrl);
}

TEST_F(InputManTest, MouseQueriesFollowTheSampler) {
  EXPECT_FALSE(input_->IsMouseInputActive(kMouseRight));
  Mouse().OnButton(kMouseRight, false);
  EXPECT_TRUE(input_->IsMouseInputActive(kMouseRight));
  // With the right button held the motion looks around, reversed.
  host_.cursorHidden = false;
  platform::AddMouseMotion(50, 100);
  input_->Sample(0.033f);
  float x = 0.0f;
  float y = 0.0f;
  input_->GetMouseMotion(x, y);
  EXPECT_FLOAT_EQ(x, -0.5f);
  EXPECT_FLOAT_EQ(y, 1.0f);
}

TEST_F(InputManTest, SettingsSensitivityReachesTheMouse) {
  settings_->Options().mouseSensitivity = 1.5f;
  settings_->Options().invertMouse = 1;
  settings_->ApplyBindings(*input_);
  platform::AddMouseMotion(25, 25);
  input_->Sample(0.033f);
  float x = 0.0f;
  float y = 0.0f;
  input_->GetMouseMotion(x, y);
  // At sensitivity 1.5 a motion of 25 reads 0.5, twice what it would read at 1.0.
  EXPECT_FLOAT_EQ(x, 0.5f);
  EXPECT_FLOAT_EQ(y, 0.5f);  // inverted: downward motion reads as up
}

TEST_F(InputManTest, KeyDownAndManagerRegistration) {
  EXPECT_EQ(GetInputManager(), input_.get());
  EXPECT_FALSE(input_->IsKeyDown(vk::kF12));
  platform::KeyStateChange(vk::kF12, true, false);
  EXPECT_TRUE(input_->IsKeyDown(vk::kF12));
  input_.reset();
  EXPECT_EQ(GetInputManager(), nullptr);
  EXPECT_EQ(CWin32KeyboardSampler::Current(), nullptr);
  EXPECT_EQ(CWin32MouseSampler::Current(), nullptr);
}

}  // namespace
}  // namespace input_test

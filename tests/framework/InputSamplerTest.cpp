/*
 * Checks the keyboard, mouse and joystick samplers: what they queue as events, what they give when
 * polled, and when the joystick timer runs. Key, button and wheel calls queue events at once,
 * while mouse motion and joystick changes are reported by the next Sample. A joystick change takes
 * two steps: the timer reads the device and queues what changed, then the tick turns that queue
 * into events. Joystick samplers share one timer, which runs on when one of them goes and stops
 * with the last.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "InputFakes.h"
#include "framework/VirtualKeys.h"

namespace input_test {
namespace {

using ::testing::ElementsAre;

// Actions of the default bindings used below.
constexpr int32_t kActionP = 2;  // keyboard P
constexpr int32_t kActionRight = 24;  // joystick 34
constexpr int32_t kActionLookRight = 32;  // mouse 7, joystick 34
constexpr int32_t kActionLeftButton = 44;  // mouse 1, joystick button 1
constexpr int32_t kActionShift = 35;  // keyboard Shift, joystick button 1
constexpr int32_t kActionForward = 21;  // joystick 39 (R towards minimum)
// Unsigned, so the wheel test casts it to int32_t before negating it; negated as it stands it
// would wrap to 4294967236.
constexpr uint32_t kActionWheelBack = 60;

using KeyboardSamplerTest = InputFixture;

TEST_F(KeyboardSamplerTest, HeldKeyGivesAnEventPerRepeatButOneBoundPress) {
  Key('P', 'p', false);
  Key('P', 'p', false, true);
  Key('P', 'p', false, true);
  Key('P', 0, true);
  // A bound release is the action's code negated. Repeats queue further device events but no
  // further press, and the release has no device event.
  EXPECT_THAT(EventCodes(), ElementsAre(kInputKeyDown, kActionP, kInputKeyDown, kInputKeyDown, -kActionP));
  const std::vector<InputEvent> events = Events();
  EXPECT_EQ(events[0].x, static_cast<float>('P'));
  EXPECT_EQ(events[0].y, static_cast<float>('p'));
  EXPECT_EQ(events[0].value, 1.0f);
}

TEST_F(KeyboardSamplerTest, ModifierFlagsComeFromTheKeysHeldNow) {
  Key(vk::kShift, 0, false);
  Key(vk::kControl, 0, false);
  // Drops the events of Shift and Ctrl themselves, so that the press of A is the only one left to
  // look at.
  input_->ClearEvents();
  Key('A', 1, false);
  ASSERT_EQ(Events().size(), 1u);
  EXPECT_EQ(Events()[0].modifiers, kModifierShift | kModifierCtrl);
  Key(vk::kAlt, 0, false);
  // Alt's own event is the last one queued, and it already has the Alt flag because Key updates
  // the key state first.
  EXPECT_EQ(Events().back().modifiers, kModifierShift | kModifierCtrl | kModifierAlt);
}

TEST_F(KeyboardSamplerTest, PollReadsTheKeyStateNow) {
  EXPECT_EQ(Keyboard().GetValue('P'), 0.0f);
  // Changes the platform's key state without calling OnKey: polling needs no key message to reach
  // the sampler.
  platform::KeyStateChange('P', true, false);
  EXPECT_EQ(Keyboard().GetValue('P'), 1.0f);
  platform::KeyStateChange('P', false, false);
  EXPECT_EQ(Keyboard().GetValue('P'), 0.0f);
}

using MouseSamplerTest = InputFixture;

TEST_F(MouseSamplerTest, ButtonsQueueEventsAtTheVirtualCursorAndReportBoundPresses) {
  platform::AddMouseMotion(120, 45);
  // Moves the virtual cursor by the waiting motion, so that the button events below carry 120, 45.
  input_->UpdateCursor();
  Mouse().OnButton(kMouseLeft, false);
  EXPECT_EQ(Mouse().GetValue(kMouseLeft), 1.0f);
  Mouse().OnButton(kMouseLeft, true);
  Mouse().OnButton(kMouseRight, false);
  Mouse().OnButton(kMouseMiddle, false);
  const std::vector<InputEvent> events = Events();
  std::vector<int32_t> codes;
  for (const InputEvent& event : events) codes.push_back(event.code);
  EXPECT_THAT(codes, ElementsAre(kInputLeftPressed, kActionLeftButton, kInputLeftReleased, -kActionLeftButton,
                                 kInputRightPressed, 43, kInputMiddlePressed, 33));
  EXPECT_EQ(events[0].x, 120.0f);
  EXPECT_EQ(events[0].y, 45.0f);
  EXPECT_EQ(events[1].x, 120.0f);
  EXPECT_EQ(Mouse().GetValue(kMouseLeft), 0.0f);
}

// Motion cut at the window's edge (or missed while the game was busy) would
// leave a cursor that only follows the motion away from the pointer; once the
// pointer's position in the window is known the cursor stands on it, within
// the bounds of the 800 x 600 display.
TEST_F(MouseSamplerTest, TheCursorStandsWhereThePointerIsWhateverMotionCameBefore) {
  int x = 0;
  int y = 0;
  platform::AddMouseMotion(-5000, 40);
  input_->GetCursorPos(x, y);
  EXPECT_EQ(x, 0);  // the motion alone: cut at the left edge
  EXPECT_EQ(y, 40);
  struct Case {
    int32_t pointerX, pointerY;
    int cursorX, cursorY;
  };
  const Case cases[] = {
      {120, 45, 120, 45}, {0, 0, 0, 0}, {-1, -1, 0, 0},  // at the top left corner and one past it
      {799, 599, 799, 599}, {800, 600, 800, 600}, {801, 601, 800, 600},  // the bounds end at the display's size
  };
  for (const Case& c : cases) {
    // Without a known pointer position this motion would move the cursor; the position set next
    // must win over it.
    platform::AddMouseMotion(300, -300);  // motion that disagrees with the position
    platform::SetMousePosition({c.pointerX, c.pointerY, 800, 600});
    input_->GetCursorPos(x, y);
    EXPECT_EQ(x, c.cursorX) << c.pointerX;
    EXPECT_EQ(y, c.cursorY) << c.pointerY;
  }
  // a full-screen window twice the frame's size: the frame's pixel under the pointer
  platform::SetMousePosition({1598, 1198, 1600, 1200});
  input_->GetCursorPos(x, y);
  EXPECT_EQ(x, 799);
  EXPECT_EQ(y, 599);
}

TEST_F(MouseSamplerTest, WheelGivesNotchesAndAPressReleasePairPerNotch) {
  input_->AddBinding({kMouseDevice, kMouseWheelBack, kActionWheelBack});
  // One notch is 120, so -240 is two notches back: a single wheel event of value -2, then two
  // pairs of press and release.
  Mouse().OnWheel(-240);
  const std::vector<InputEvent> events = Events();
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events[0].code, kInputWheel);
  EXPECT_EQ(events[0].value, -2.0f);
  const auto action = static_cast<int32_t>(kActionWheelBack);
  EXPECT_THAT(EventCodes(), ElementsAre(kInputWheel, action, -action, action, -action));
  // Part of a notch is no notch.
  input_->ClearEvents();
  // 100 is less than a notch and is cut to 0, yet the wheel event is still queued.
  Mouse().OnWheel(100);
  EXPECT_THAT(EventCodes(), ElementsAre(kInputWheel));
  EXPECT_EQ(Events()[0].value, 0.0f);
  EXPECT_EQ(Mouse().GetValue(kMouseWheelForward), 0.0f);
}

// One tick of horizontal motion and the value expected in the direction named by code; the
// opposite direction must read 0.
struct DeflectionCase {
  const char* name;
  float sensitivity;
  bool cursorHidden;
  bool rightButton;
  int32_t motionX;
  uint32_t code;
  float value;
};

// Takes the parameter through WithParamInterface, since InputFixture is already a ::testing::Test
// and TestWithParam would bring in a second one.
class MouseDeflectionTest : public InputFixture, public ::testing::WithParamInterface<DeflectionCase> {};

TEST_P(MouseDeflectionTest, DeflectionOfOneTick) {
  const DeflectionCase& c = GetParam();
  host_.cursorHidden = c.cursorHidden;
  Mouse().SetSensitivityX(c.sensitivity);
  // The press comes before the motion and the tick, because a held right button is what makes
  // motion count while the cursor is shown.
  if (c.rightButton) Mouse().OnButton(kMouseRight, false);
  platform::AddMouseMotion(c.motionX, 0);
  input_->Sample(0.033f);
  EXPECT_FLOAT_EQ(Mouse().GetValue(c.code), c.value);
  const uint32_t opposite = c.code == kMouseMoveLeft ? kMouseMoveRight : kMouseMoveLeft;
  EXPECT_EQ(Mouse().GetValue(opposite), 0.0f);
}

// At sensitivity 1 a motion of 100 is full deflection, so 50 gives 0.5 and 150 is clamped to 1. At
// 1.5 half the motion is enough: 25 gives 0.5. A negative sensitivity swaps left and right, and so
// does the right button while the cursor is shown. At 2.5 a motion of 1 already gives full
// deflection.
INSTANTIATE_TEST_SUITE_P(
    Cases, MouseDeflectionTest,
    ::testing::Values(DeflectionCase{"half", 1.0f, true, false, 50, kMouseMoveRight, 0.5f},
                      DeflectionCase{"clamped", 1.0f, true, false, 150, kMouseMoveRight, 1.0f},
                      DeflectionCase{"left", 1.0f, true, false, -30, kMouseMoveLeft, 0.3f},
                      DeflectionCase{"sensitive", 1.5f, true, false, 25, kMouseMoveRight, 0.5f},
                      DeflectionCase{"inverted", -1.0f, true, false, 50, kMouseMoveLeft, 0.5f},
                      DeflectionCase{"pointingNoButton", 1.0f, false, false, 50, kMouseMoveRight, 0.0f},
                      DeflectionCase{"pointingRightButton", 1.0f, false, true, 50, kMouseMoveLeft, 0.5f},
                      DeflectionCase{"outOfRangeSensitivity", 2.5f, true, false, 1, kMouseMoveRight, 1.0f}),
    [](const ::testing::TestParamInfo<DeflectionCase>& param) { return std::string(param.param.name); });

TEST_F(MouseSamplerTest, DirectionCrossingTheThresholdIsReportedOnceEachWay) {
  platform::AddMouseMotion(50, 0);
  input_->Sample(0.033f);
  platform::AddMouseMotion(60, 0);
  input_->Sample(0.033f);  // still on: nothing new
  // A tick without motion brings the deflection back to 0, which queues the release.
  input_->Sample(0.033f);  // no motion: off
  const std::vector<InputEvent> events = Events();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].code, kActionLookRight);
  EXPECT_EQ(events[0].value, 1.0f);
  EXPECT_EQ(events[1].code, -kActionLookRight);
  // The release carries the last deflection before it ended, 60 / 100, and not the 0 that ended
  // it.
  EXPECT_FLOAT_EQ(events[1].value, 0.6f);
  // Below the threshold nothing is reported, though the value is there to poll.
  input_->ClearEvents();
  platform::AddMouseMotion(10, 0);
  input_->Sample(0.033f);
  EXPECT_TRUE(Events().empty());
  EXPECT_FLOAT_EQ(Mouse().GetValue(kMouseMoveRight), 0.1f);
}

class JoystickSamplerTest : public InputFixture {
 protected:
  // Samplers made after the joystick is plugged in.
  void Recreate() {
    input_ = std::make_unique<CInputMan>(&host_, &joysticks_);
    // By now the assignment above has destroyed the old manager. The new one has no samplers until
    // this call, and it must come after SetPresent for the joystick to be found.
    input_->CreateSamplers(nullptr, nullptr);
    settings_->ApplyBindings(*input_);
  }
  CWin32JoystickSampler& First() {
    // The cast is unchecked: it relies on CreateSamplers having put a joystick sampler in this
    // slot.
    return *static_cast<CWin32JoystickSampler*>(input_->GetSampler(kFirstJoystickDevice));
  }
  // A failed ASSERT leaves this helper only and the test goes on, but the null callback is not
  // called.
  void RunTimer() {
    ASSERT_NE(joysticks_.timer, nullptr);
    joysticks_.timer();
  }
};

TEST_F(JoystickSamplerTest, AbsentJoystickReadsZeroAndStartsNoTimer) {
  EXPECT_FALSE(First().IsPresent());
  EXPECT_EQ(joysticks_.starts, 0);
  EXPECT_FALSE(CWin32JoystickSampler::IsTimerRunning());
  EXPECT_EQ(First().GetValue(1), 0.0f);
  EXPECT_EQ(First().GetValue(33), 0.0f);
}

TEST_F(JoystickSamplerTest, AxisValuesHaveADeadBandAndTopOutBelowOne) {
  platform::JoystickCaps caps;
  for (uint32_t axis = 0; axis < platform::kJoystickAxisCount; ++axis) caps.axisMax[axis] = 1000;
  caps.flags = platform::kJoystickHasZ;
  platform::JoystickState state;
  struct AxisCase {
    uint32_t position;
    float towardsMinimum;
    float towardsMaximum;
  };
  // With a range of 0 to 1000 the centre is 500, and 497, 503 and 496 still read 0. From 496 down
  // to 0 the value grows evenly, so 248 gives 0.5; 752 does the same on the other side. The ends
  // read 0.99 instead of 1.
  const AxisCase cases[] = {{497, 0.0f, 0.0f},   {503, 0.0f, 0.0f}, {0, 0.99f, 0.0f},      {1000, 0.0f, 0.99f},
                            {248, 0.5f, 0.0f},   {752, 0.0f, 0.5f}, {496, 0.0f, 0.0f}};
  for (const AxisCase& c : cases) {
    state.axes[0] = c.position;
    EXPECT_FLOAT_EQ(CWin32JoystickSampler::AxisValue(33, state, caps), c.towardsMinimum) << c.position;
    EXPECT_FLOAT_EQ(CWin32JoystickSampler::AxisValue(34, state, caps), c.towardsMaximum) << c.position;
  }
  // Z is reported by the device, R is not.
  state.axes[2] = 0;
  state.axes[3] = 0;
  EXPECT_FLOAT_EQ(CWin32JoystickSampler::AxisValue(37, state, caps), 0.99f);
  EXPECT_EQ(CWin32JoystickSampler::AxisValue(39, state, caps), 0.0f);
}

TEST_F(JoystickSamplerTest, TimerQueuesChangesThatTheTickReportsInOrder) {
  joysticks_.SetPresent(0, true);
  Recreate();
  EXPECT_TRUE(First().IsPresent());
  EXPECT_EQ(joysticks_.starts, 1);
  EXPECT_EQ(joysticks_.period, kJoystickTimerPeriodMs);
  EXPECT_TRUE(CWin32JoystickSampler::IsTimerRunning());

  joysticks_.SetButtons(0, 0x1);  // button 1: actions 35 and 44
  joysticks_.SetAxis(0, 0, 1000);  // X to the maximum: code 34, actions 24 and 32
  RunTimer();
  EXPECT_TRUE(Events().empty());  // nothing until the tick drains the queue
  // Polling sees the state of the last timer call at once, although its events still wait for the
  // tick.
  EXPECT_EQ(First().GetValue(1), 1.0f);
  EXPECT_FLOAT_EQ(First().GetValue(34), 0.99f);
  input_->Sample(0.033f);
  // Button changes come before axis changes, and the actions of one input follow in binding order.
  EXPECT_THAT(EventCodes(), ElementsAre(kActionShift, kActionLeftButton, kActionRight, kActionLookRight));

  input_->ClearEvents();
  joysticks_.SetButtons(0, 0x0);
  joysticks_.SetAxis(0, 0, 500);
  RunTimer();
  input_->Sample(0.033f);
  EXPECT_THAT(EventCodes(), ElementsAre(-kActionShift, -kActionLeftButton, -kActionRight, -kActionLookRight));
}

TEST_F(JoystickSamplerTest, ButtonChangingTwiceBetweenPeriodsQueuesNothing) {
  joysticks_.SetPresent(0, true);
  Recreate();
  joysticks_.SetButtons(0, 0x1);
  joysticks_.SetButtons(0, 0x0);
  // The timer compares states and not the changes between them: the mask is 0 at this call as it
  // was before, so there is nothing to queue.
  RunTimer();
  input_->Sample(0.033f);
  EXPECT_TRUE(Events().empty());
}

TEST_F(JoystickSamplerTest, AxisWithoutCapabilityNeverReports) {
  joysticks_.SetPresent(0, true);
  Recreate();
  joysticks_.SetAxis(0, 3, 0);  // R to its minimum: code 39, but the device has no R
  RunTimer();
  input_->Sample(0.033f);
  EXPECT_TRUE(Events().empty());
  EXPECT_EQ(input_->GetActionValue(kActionForward), 0.0f);
}

TEST_F(JoystickSamplerTest, FailedReadKeepsThePreviousState) {
  joysticks_.SetPresent(0, true);
  Recreate();
  joysticks_.SetButtons(0, 0x2);
  RunTimer();
  // From here GetState returns false, so the next timer call has no new state and button 2 stays
  // pressed.
  joysticks_.SetPresent(0, false);
  RunTimer();
  EXPECT_EQ(First().GetValue(2), 1.0f);
}

TEST_F(JoystickSamplerTest, TimerStopsWithTheLastSamplerOnly) {
  joysticks_.SetPresent(0, true);
  // Removes the fixture's own joystick samplers, so that the two made below are the only ones that
  // can hold the timer.
  input_.reset();
  platform::JoystickApi& api = joysticks_;
  auto first = std::make_unique<CWin32JoystickSampler>(0, api);
  // No joystick 1 is present, yet this sampler keeps the timer running after the first one goes.
  auto second = std::make_unique<CWin32JoystickSampler>(1, api);
  EXPECT_EQ(joysticks_.starts, 1);
  first.reset();
  EXPECT_EQ(joysticks_.stops, 0);
  // The timer goes on with the sampler that is left and never sees the one that went.
  joysticks_.timer();
  second.reset();
  EXPECT_EQ(joysticks_.stops, 1);
  EXPECT_FALSE(CWin32JoystickSampler::IsTimerRunning());
}

TEST_F(JoystickSamplerTest, FailedTimerStartLeavesTheStateUnchanged) {
  joysticks_.SetPresent(0, true);
  // The fake still records the callback but reports failure, and the sampler has to go by the
  // returned result.
  joysticks_.startSucceeds = false;
  Recreate();
  EXPECT_FALSE(CWin32JoystickSampler::IsTimerRunning());
  EXPECT_TRUE(First().IsPresent());
  EXPECT_EQ(First().GetValue(1), 0.0f);
}

// A joystick API whose timer really runs on its own thread, as fast as it can.
class ThreadedJoysticks final : public platform::JoystickApi {
 public:
  uint32_t DeviceCount() override { return 2; }
  bool GetState(uint32_t id, platform::JoystickState& state) override {
    state = platform::JoystickState{};
    // The button flips with each read of either device: pressed on odd counts, released on even
    // ones. The timer thus keeps finding changes to queue.
    state.buttons = (++reads_ & 1) != 0 ? 0x1 : 0x0;
    return id < 2;
  }
  bool GetCaps(uint32_t, platform::JoystickCaps& caps) override {
    caps = platform::JoystickCaps{};
    caps.buttonCount = 4;
    return true;
  }
  bool StartTimer(uint32_t, void (*callback)()) override {
    // Set before the thread starts, or its loop could find false and end at once.
    running_ = true;
    thread_ = std::thread([this, callback] {
      while (running_) callback();
    });
    return true;
  }
  void StopTimer() override {
    running_ = false;
    // When the join returns, no callback is running or will run again. A caller that holds a lock
    // the callback needs would wait here for ever.
    if (thread_.joinable()) thread_.join();
  }

 private:
  std::atomic<uint32_t> reads_{0};
  // Atomic because one thread clears it while the timer's thread reads it in its loop.
  std::atomic<bool> running_{false};
  std::thread thread_;
};

TEST_F(JoystickSamplerTest, SamplersComeAndGoWhileTheTimerRuns) {
  input_.reset();
  ThreadedJoysticks api;
  // Keeps the timer alive through the rounds, so that each passing sampler joins and leaves while
  // callbacks are running.
  auto keep = std::make_unique<CWin32JoystickSampler>(0, api);
  for (int round = 0; round < 200; ++round) {
    auto passing = std::make_unique<CWin32JoystickSampler>(1, api);
    passing->GetValue(1);
    // Drains the queue of changes while the timer's thread may be adding to it. No value is
    // checked, as what has arrived by now depends on timing.
    passing->Sample(0.0f);
  }
  // The last sampler goes here, which must stop the timer and join its thread; destroying a
  // std::thread that is still joinable ends the program.
  keep.reset();
  EXPECT_FALSE(CWin32JoystickSampler::IsTimerRunning());
}

}  // namespace
}  // namespace input_test

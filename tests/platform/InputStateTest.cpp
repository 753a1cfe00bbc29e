/*
 * Checks the translation of scancodes to virtual-key codes and the input state behind the key and
 * mouse functions. KeyStateChange feeds a down bit and a pressed bit that GetAsyncKeyState
 * reports, and mouse motion adds up until TakeMouseMotion collects it. That state is shared by the
 * whole process, so the fixture resets it around each test. The table test only translates codes
 * and runs without the fixture.
 */
#include "platform/InputState.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

// Scancodes are USB HID keyboard usages.
struct KeyCase {
  uint32_t scancode;
  // Several scancodes may share one value: 224 and 228, the two Ctrl keys, both give 0x11.
  uint32_t virtualKey;
  // Printed when the check fails, to tell which row was wrong.
  const char* name;
};

// Every key the default bindings, the frame loop and the debug keys use, and
// a few that only share a virtual key.
constexpr KeyCase kKeys[] = {
    {41, 0x1B, "Escape"},      {19, 'P', "P"},           {18, 'O', "O"},          {77, 0x23, "End"},
    {44, 0x20, "Space"},       {42, 0x08, "Backspace"},  {43, 0x09, "Tab"},       {12, 'I', "I"},
    {21, 'R', "R"},            {87, 0x6B, "Keypad +"},   {86, 0x6D, "Keypad -"},  {89, 0x61, "Keypad 1"},
    {98, 0x60, "Keypad 0"},    {97, 0x69, "Keypad 9"},   {29, 'Z', "Z"},          {82, 0x26, "Up"},
    {81, 0x28, "Down"},        {80, 0x25, "Left"},       {79, 0x27, "Right"},     {26, 'W', "W"},
    {22, 'S', "S"},            {4, 'A', "A"},            {7, 'D', "D"},           {10, 'G', "G"},
    {23, 'T', "T"},            {13, 'J', "J"},           {224, 0x11, "Left Ctrl"}, {228, 0x11, "Right Ctrl"},
    {225, 0x10, "Left Shift"}, {229, 0x10, "Right Shift"}, {226, 0x12, "Left Alt"}, {230, 0x12, "Right Alt"},
    {73, 0x2D, "Insert"},      {76, 0x2E, "Delete"},     {40, 0x0D, "Enter"},     {88, 0x0D, "Keypad Enter"},
    {78, 0x22, "Page Down"},   {75, 0x21, "Page Up"},    {30, '1', "1"},          {33, '4', "4"},
    {38, '9', "9"},            {39, '0', "0"},           {58, 0x70, "F1"},        {69, 0x7B, "F12"},
    {70, 0x2C, "Print Screen"}, {74, 0x24, "Home"},     {57, 0x14, "Caps Lock"},
};

// Resets on both sides, so a test neither inherits held keys nor leaves them to tests outside this
// fixture.
class InputStateTest : public ::testing::Test {
 protected:
  void SetUp() override { platform::KeyStateReset(); }
  void TearDown() override { platform::KeyStateReset(); }
};

TEST(InputStateKeyTable, MapsEveryKeyTheGameUses) {
  for (const KeyCase& key : kKeys) {
    EXPECT_EQ(platform::ScancodeToVirtualKey(key.scancode), key.virtualKey) << key.name;
  }
  // Zero is the answer for a scancode without a key, be it 0 or a number far beyond the table.
  EXPECT_EQ(platform::ScancodeToVirtualKey(0), 0u);
  EXPECT_EQ(platform::ScancodeToVirtualKey(500), 0u);
}

TEST_F(InputStateTest, DownBitFollowsTheKeyAndPressedBitLatchesUntilQueried) {
  EXPECT_EQ(platform::GetAsyncKeyState('A'), 0);
  platform::KeyStateChange('A', true, false);
  // This query reports both bits and clears the pressed one, so the order of the queries matters
  // here.
  EXPECT_EQ(platform::GetAsyncKeyState('A'), platform::kKeyDownBit | platform::kKeyPressedBit);
  // The query took the press; the key is still down.
  EXPECT_EQ(platform::GetAsyncKeyState('A'), platform::kKeyDownBit);
  platform::KeyStateChange('A', false, false);
  EXPECT_EQ(platform::GetAsyncKeyState('A'), 0);

  // A press and release between two queries still shows as pressed once.
  platform::KeyStateChange('A', true, false);
  // The key is up again before anyone asks, so only the latched bit can tell of this press.
  platform::KeyStateChange('A', false, false);
  EXPECT_EQ(platform::GetAsyncKeyState('A'), platform::kKeyPressedBit);
  EXPECT_EQ(platform::GetAsyncKeyState('A'), 0);
}

TEST_F(InputStateTest, AutoRepeatDoesNotLatchAgain) {
  platform::KeyStateChange(0x2C, true, false);
  // This query uses up the latch of the real press; a pressed bit seen at the end could then only
  // come from the repeats.
  EXPECT_NE(platform::GetAsyncKeyState(0x2C) & platform::kKeyPressedBit, 0);
  // The third argument marks an auto-repeat, which keeps the key down without counting as a new
  // press.
  platform::KeyStateChange(0x2C, true, true);
  platform::KeyStateChange(0x2C, true, true);
  EXPECT_EQ(platform::GetAsyncKeyState(0x2C), platform::kKeyDownBit);
}

// Both shift keys arrive as 0x10, so two presses need two releases: after the first release one
// side is still held, after the second none is.
TEST_F(InputStateTest, SharedModifierStaysDownWhileEitherSideIsHeld) {
  platform::KeyStateChange(0x10, true, false);  // left shift
  platform::KeyStateChange(0x10, true, false);  // right shift
  platform::KeyStateChange(0x10, false, false);
  EXPECT_NE(platform::GetAsyncKeyState(0x10) & platform::kKeyDownBit, 0);
  platform::KeyStateChange(0x10, false, false);
  EXPECT_EQ(platform::GetAsyncKeyState(0x10) & platform::kKeyDownBit, 0);
  // A release without a press (the press went to another window) changes nothing.
  platform::KeyStateChange(0x10, false, false);
  // Had the stray release been counted as minus one, this press would only bring the key back to
  // zero and it would read as up.
  platform::KeyStateChange(0x10, true, false);
  EXPECT_NE(platform::GetAsyncKeyState(0x10) & platform::kKeyDownBit, 0);
}

// Codes 0 and 256 are dropped on change and read as 0 on query, instead of touching another key's
// state.
TEST_F(InputStateTest, OutOfRangeKeysAreIgnored) {
  platform::KeyStateChange(0, true, false);
  platform::KeyStateChange(256, true, false);
  EXPECT_EQ(platform::GetAsyncKeyState(0), 0);
  EXPECT_EQ(platform::GetAsyncKeyState(256), 0);
}

TEST_F(InputStateTest, MouseMotionSumsUntilTaken) {
  platform::AddMouseMotion(3, -4);
  platform::AddMouseMotion(10, 1);
  int32_t dx = 0;
  int32_t dy = 0;
  platform::TakeMouseMotion(dx, dy);
  // The axes add up separately: 3 + 10 = 13 and -4 + 1 = -3.
  EXPECT_EQ(dx, 13);
  EXPECT_EQ(dy, -3);
  // Taking the motion clears it, so a second call without new motion gives zero on both axes.
  platform::TakeMouseMotion(dx, dy);
  EXPECT_EQ(dx, 0);
  EXPECT_EQ(dy, 0);
}

}  // namespace

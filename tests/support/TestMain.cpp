// The entry of every test program. No test may wait for a person: a message
// box that a test does not capture itself goes to the debug output only.
#include <gtest/gtest.h>

#include "platform/MessageBox.h"

int main(int argc, char** argv) {
  platform::SetMessagePresenter([](const std::string&, const std::string&) {});
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}

#include "platform/BoxWindow.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

int OnePixelEach(std::string_view text) { return static_cast<int>(text.size()); }

TEST(BoxWindowTest, TextWrapsAtSpacesWithinTheWidthAndAtLineBreaks) {
  const struct {
    const char* text;
    int maxWidth;
    std::vector<std::string> lines;
  } cases[] = {
      {"aaa bbb", 7, {"aaa bbb"}},           // exactly the width
      {"aaa bbb", 6, {"aaa", "bbb"}},        // one past it
      {"aaaaaaaa b", 4, {"aaaaaaaa", "b"}},  // a word wider than the box
      {"one\r\ntwo\n", 40, {"one", "two"}},  // breaks kept, the last one dropped
      {"", 10, {""}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(platform::WrapBoxText(c.text, c.maxWidth, OnePixelEach), c.lines) << c.text << " in " << c.maxWidth;
  }
}

}  // namespace

// The property lists of scene node texts, and the type texts of element kinds.
#include <gtest/gtest.h>

#include <string>

#include "ui/3d/NodeProperties.h"

namespace {

// One row of the lookup table. present is the expected return value and value the expected output,
// so a key that stands alone, like "bold", is found with an empty value.
struct PropertyCase {
  const char* text;
  const char* key;
  bool present;
  const char* value;
};

TEST(UI3DNodePropertiesTest, KeysMatchOnlyAtEntryStartsAndValuesAreTrimmed) {
  const PropertyCase cases[] = {
      {"type = button, ID = Play", "id", true, "Play"},
      {"type=button\nID=Play  \r\n", "ID", true, "Play"},
      {"ParentID = Menu, ID = Play", "ID", true, "Play"},  // "ID" inside ParentID is skipped
      {"XID = 1", "ID", false, ""},
      {"IDs = 1", "ID", false, ""},
      {"ID x = 1", "ID", false, ""},
      {"shadow, ID = a", "shadow", true, ""},
      {"bold", "bold", true, ""},
      {"default_text = \" two, words \"", "default_text", true, " two, words"},
      {"color = <10, 20,30 >, x", "color", true, "10, 20,30"},
      {"default_text = \"open", "default_text", true, "open"},
      {"ID =   ", "ID", true, ""},
      {"", "ID", false, ""},
  };
  for (const PropertyCase& c : cases) {
    // The output starts with old content, so rows that expect no match also prove that a failed
    // lookup empties the string.
    std::string out = "stale";
    EXPECT_EQ(GetNodeProperty(c.text, c.key, out), c.present) << c.text;
    EXPECT_EQ(out, c.value) << c.text;
  }
  std::string out = "stale";
  // A null text counts as a text without properties: the call returns false and still clears the
  // output.
  EXPECT_FALSE(GetNodeProperty(nullptr, "ID", out));
  EXPECT_EQ(out, "");
}

TEST(UI3DNodePropertiesTest, FloatListsFillMissingSlotsWithTheDefault) {
  float values[4] = {};
  // The quotes keep the comma inside the value, so two numbers are read and slots 2 and 3 take the
  // default 255.
  EXPECT_TRUE(GetNodeFloats("color = \"10, 20.5\"", "color", values, 4, 255.0f));
  EXPECT_FLOAT_EQ(values[0], 10.0f);
  EXPECT_FLOAT_EQ(values[1], 20.5f);
  EXPECT_FLOAT_EQ(values[2], 255.0f);
  EXPECT_FLOAT_EQ(values[3], 255.0f);
  // With the key missing the result is false, yet both slots are overwritten with the default,
  // replacing 10 and 20.5 from the call above.
  EXPECT_FALSE(GetNodeFloats("ID = a", "color", values, 2, -1.0f));
  EXPECT_FLOAT_EQ(values[0], -1.0f);
  EXPECT_FLOAT_EQ(values[1], -1.0f);
  EXPECT_TRUE(GetNodeFloats("n = 1,2,3,4,5", "n", values, 2, 0.0f)) << "an unquoted list stops at the comma";
  // The value read is just "1", so slot 1 holds the default 0 and not 2.
  EXPECT_FLOAT_EQ(values[0], 1.0f);
  EXPECT_FLOAT_EQ(values[1], 0.0f);
}

TEST(UI3DNodePropertiesTest, TypeTextsIgnoreCaseAndUnderscores) {
  EXPECT_EQ(NormalizeTypeText("Button_Group"), "button group");
  EXPECT_EQ(NormalizeTypeText("BUTTON GROUP"), "button group");
  EXPECT_EQ(NormalizeTypeText("scroll_list_box"), "scroll list box");
}

}  // namespace

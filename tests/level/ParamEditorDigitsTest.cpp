// The digits-only fields of the editor's panels, typed into key by key through
// the real scene: what each field keeps of the typed text and the value the
// kind reads from it.
#include <gtest/gtest.h>

#include <climits>

#include "ParamEditorFixture.h"
#include "framework/Vector.h"
#include "framework/InputEvent.h"

namespace param_editor_test {
namespace {

// A letter key: the field neither moves its caret for it nor deletes, so the
// event's character alone says what is typed.
constexpr int kPlainKey = 0x41;

class ParamEditorDigitsTest : public ParamEditorTest {
 protected:
  // Clicks into the field (it is then selected), empties it and types the
  // text one key at a time, as the keyboard sends it.
  void TypeKeys(ParamWidget* field, const std::string& text) {
    ASSERT_NE(field, nullptr);
    field->SetState(kWidgetSelected);
    field->ClearText();
    for (const char c : text) {
      InputEvent event;
      event.code = 0;
      event.x = static_cast<float>(kPlainKey);
      event.y = static_cast<float>(static_cast<unsigned char>(c));
      manager_->GetScene()->HandleInput(event);
    }
  }
};

struct TypedCase {
  const char* typed;
  const char* kept;  // the field's first line
  int32_t value;
};

TEST_F(ParamEditorDigitsTest, IntegerFieldKeepsDigitsAndHoldsTheValueInRange) {
  const TypedCase cases[] = {
      {"13", "13", 13},
      {"-12", "12", 12},  // no minus sign can be typed
      {"1.5", "15", 15},
      {"4 2", "42", 42},
      {"x7y", "7", 7},
      {"+", "", 0},
      {"2147483647", "2147483647", INT32_MAX},   // the largest value
      {"2147483648", "2147483648", INT32_MAX},   // one past: held, not wrapped
      {"99999999999", "99999999999", INT32_MAX},
  };
  for (const TypedCase& c : cases) {
    Value value(Kind("Integer"));
    ASSERT_TRUE(manager_->OpenEditor(&Kind("Integer"), value.Get(), ""));
    Select(Root());
    TypeKeys(Widget("SingleValue"), c.typed);
    EXPECT_EQ(FirstLineOf(Widget("SingleValue")), c.kept) << c.typed;
    Frame();
    EXPECT_EQ(value.As<int32_t>(), c.value) << c.typed;
    manager_->CloseEditor();
  }
}

TEST_F(ParamEditorDigitsTest, NumberFieldDropsThePointAndStringFieldKeepsEverything) {
  struct Case {
    const char* kind;
    const char* typed;
    const char* kept;
  };
  for (const Case& c : {Case{"Number", "1.5", "15"}, Case{"Number", "-0.25", "025"},
                        Case{"String", "-1.5 deck \"A\"", "-1.5 deck \"A\""}}) {
    Value value(Kind(c.kind));
    ASSERT_TRUE(manager_->OpenEditor(&Kind(c.kind), value.Get(), ""));
    Select(Root());
    TypeKeys(Widget("SingleValue"), c.typed);
    EXPECT_EQ(FirstLineOf(Widget("SingleValue")), c.kept) << c.kind << " " << c.typed;
    Frame();
    manager_->CloseEditor();
  }
  Value number(Kind("Number"));
  ASSERT_TRUE(manager_->OpenEditor(&Kind("Number"), number.Get(), ""));
  Select(Root());
  TypeKeys(Widget("SingleValue"), "1.5");
  Frame();
  EXPECT_FLOAT_EQ(number.As<float>(), 15.0f);
  EXPECT_EQ(TreeText(Root()), "15.00");
}

TEST_F(ParamEditorDigitsTest, PositionFieldsOfTheSpatialKindsTakeDigitsOnly) {
  struct Case {
    const char* kind;
    const char* panel;
    const char* field;
  };
  const Case cases[] = {
      {"3DVector", "3DVectorEdit", "EditX"},     {"3DVector", "3DVectorEdit", "EditZ"},
      {"Orientation", "OrientationEdit", "EditY"}, {"Box", "BoxEdit", "EditX"},
      {"Box", "BoxEdit", "EditDZ"},
  };
  for (const Case& c : cases) {
    Value value(Kind(c.kind));
    ASSERT_TRUE(manager_->OpenEditor(&Kind(c.kind), value.Get(), ""));
    Select(Root());
    ParamWidget* field = PanelWidget(c.panel, c.field);
    TypeKeys(field, "-3.5m");
    EXPECT_EQ(FirstLineOf(field), "35") << c.kind << " " << c.field;
    manager_->CloseEditor();
  }
  Value point(Kind("3DVector"));
  ASSERT_TRUE(manager_->OpenEditor(&Kind("3DVector"), point.Get(), ""));
  Select(Root());
  TypeKeys(PanelWidget("3DVectorEdit", "EditY"), "-7");
  Frame();
  EXPECT_FLOAT_EQ(point.As<TVector>().y, 7.0f);
}

TEST_F(ParamEditorDigitsTest, VectorPositionsPastTheEndAppendOrDeleteNothing) {
  Value vector(Kind("IntegerVector"));
  ASSERT_TRUE(manager_->OpenEditor(&Kind("IntegerVector"), vector.Get(), ""));
  Select(Root());
  struct Case {
    const char* field;
    const char* button;
    const char* typed;
    uint32_t count;  // after the press
  };
  const Case cases[] = {
      {"InsertPosition", "InsertButton", "0", 1},
      {"InsertPosition", "InsertButton", "5", 2},           // past the end: appends
      {"DeletePosition", "DeleteButton", "4294967296", 2},  // past 32 bits: held, never wrapped round to 0
      {"DeletePosition", "DeleteButton", "2", 2},           // the count: one past the last element
      {"DeletePosition", "DeleteButton", "1", 1},           // the last element
      {"DeletePosition", "DeleteButton", "-0", 0},          // the sign is dropped: "0"
  };
  for (const Case& c : cases) {
    TypeKeys(PanelWidget("VectorEdit", c.field), c.typed);
    Press(PanelWidget("VectorEdit", c.button));
    Frame();
    EXPECT_EQ(Kind("IntegerVector").GetElementCount(vector.Get()), c.count) << c.field << " " << c.typed;
  }
}

}  // namespace
}  // namespace param_editor_test

/*
 * Runs the standard parameter kinds through their text, display and block operations, with
 * expected texts compared character for character. The fixture builds the kinds anew for each test
 * and keeps every value block that a test asks for, so that TearDown can destroy the values before
 * their memory and their kinds go away. Most tests follow one path: build a default value, read a
 * text into it, write it back and compare. Kinds that refer to AI types or paths look them up
 * through a global services pointer, which one test sets to a fake and must reset before that fake
 * dies.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "framework/Box.h"
#include "framework/KeyValueReader.h"
#include "framework/Orientation.h"
#include "level/3DPath.h"
#include "level/EnumParamDef.h"
#include "level/ParamAIServices.h"
#include "level/ParamDef.h"
#include "level/RecordParamDef.h"
#include "level/TypedDataParamDef.h"
#include "level/VectorParamDef.h"
#include "platform/DebugSink.h"
#include "support/TestFiles.h"

namespace {

// Values have to be destroyed by the kind that built them, as the blocks are plain bytes with no
// destructor of their own. The fixture therefore stores each block together with its kind.
class ParamKindsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    kinds = CreateStandardParamKinds();
    // byName holds bare pointers into kinds, so kinds must not drop an entry while a test runs.
    for (auto& kind : kinds) byName[kind->Name] = kind.get();
  }

  // at() throws on an unknown name, so a misspelt kind fails the test at once instead of passing
  // on a null pointer.
  CParamDef* Kind(const std::string& name) { return byName.at(name); }

  // A value block of the kind, built with its default and destroyed at the end.
  void* NewValue(CParamDef* kind) {
    // The array starts zeroed but is no value yet: ConstructDefault has to run before any read,
    // write or Destroy.
    auto block = std::make_unique<uint8_t[]>(kind->GetValueSize());
    kind->ConstructDefault(block.get());
    values.push_back({kind, std::move(block)});
    // The returned address stays good when values grows, because the vector moves the owning
    // pointers and not the heap blocks.
    return values.back().second.get();
  }

  std::string Write(CParamDef* kind, const void* value, uint32_t depth = 0) {
    std::string out;
    kind->WriteText(value, out, depth);
    return out;
  }
  std::string Display(CParamDef* kind, const void* value) {
    std::string out;
    kind->GetDisplayText(value, out);
    return out;
  }

  void TearDown() override {
    // Destroy frees what a value owns, such as a string's text; the block itself is freed later,
    // when values goes.
    for (auto& [kind, block] : values) kind->Destroy(block.get());
  }

  std::vector<std::unique_ptr<CParamDef>> kinds;
  std::map<std::string, CParamDef*> byName;
  // Declared after kinds and so released first, though the Destroy calls have to come earlier
  // still, from TearDown.
  std::vector<std::pair<CParamDef*, std::unique_ptr<uint8_t[]>>> values;
};

TEST_F(ParamKindsTest, StandardKindsInRegistrationOrder) {
  const char* names[] = {"Boolean",       "Integer",     "Number",      "String",          "3DVector",
                         "Orientation",   "Box",         "Predicate",   "Script",          "Path",
                         "BooleanVector", "IntegerVector", "NumberVector", "StringVector", "3DVectorVector",
                         "OrientationVector", "BoxVector", "PathVector", "PredicateVector", "ScriptVector"};
  // Codes of the first ten kinds in the order of names; the ten vector kinds after them share code
  // 1, which the loop picks by i < 10.
  const uint32_t codes[] = {2, 3, 4, 5, 6, 7, 8, 11, 12, 9};
  ASSERT_EQ(kinds.size(), 20u);
  for (size_t i = 0; i < kinds.size(); ++i) {
    EXPECT_EQ(kinds[i]->Name, names[i]);
    EXPECT_EQ(kinds[i]->Code, i < 10 ? codes[i] : 1u);
    EXPECT_EQ(kinds[i]->Panel, nullptr);
  }
  EXPECT_STREQ(Kind("Box")->GetEditPanelName(), "BoxEdit");
  EXPECT_STREQ(Kind("PathVector")->GetEditPanelName(), "VectorEdit");
  // 48 bytes are twelve numbers of 4 bytes, matching the four triples in the text form of an
  // orientation.
  EXPECT_EQ(Kind("Orientation")->GetValueSize(), 48u);
  EXPECT_TRUE(Kind("Integer")->AllowsCameraControl());
}

TEST_F(ParamKindsTest, ScalarTextForms) {
  struct Case {
    const char* kind;
    const char* text;
    const char* written;
  };
  // A boolean is true when its text starts with "true" in either case, so "TRUEly" passes and
  // "tru" is too short. Numbers stop at the first character that does not fit: "-.5e1z" gives -5,
  // and "0x10" gives the 0 before the x. An integer past 32 bits wraps, so 4294967297, which is
  // 2^32 + 1, reads as 1. "nan" counts as no number and gives 0.
  const Case cases[] = {
      {"Boolean", "TRUEly", "true"},  {"Boolean", "yes", "false"},   {"Boolean", "tru", "false"},
      {"Integer", "  -42abc", "-42"}, {"Integer", "x7", "0"},        {"Integer", "4294967297", "1"},
      {"Number", "3.14159", "3.14"},  {"Number", "-.5e1z", "-5.00"}, {"Number", "0x10", "0.00"},
      {"Number", "nan", "0.00"},      {"String", "a \"b\"", "\"a \\x22b\\x22\""},
  };
  for (const Case& c : cases) {
    CParamDef* kind = Kind(c.kind);
    void* value = NewValue(kind);
    kind->ReadText(value, c.text);
    EXPECT_EQ(Write(kind, value), c.written) << c.kind << " " << c.text;
  }
  void* text = NewValue(Kind("String"));
  // A fresh string writes as an empty pair of quotes. The quotes belong to the written form only:
  // ReadText takes the text without them and the display text leaves them out.
  EXPECT_EQ(Write(Kind("String"), text), "\"\"");
  Kind("String")->ReadText(text, "hello");
  EXPECT_EQ(Display(Kind("String"), text), "hello");
}

TEST_F(ParamKindsTest, CoordinateKinds) {
  CParamDef* vector = Kind("3DVector");
  void* v = NewValue(vector);
  vector->ReadText(v, "(1,2,3)");
  EXPECT_EQ(Write(vector, v), "(1.00,2.00,3.00)");
  vector->ReadText(v, "(4,5");  // missing numbers read as 0
  EXPECT_EQ(Write(vector, v), "(4.00,5.00,0.00)");

  CParamDef* box = Kind("Box");
  void* b = NewValue(box);
  // The default box is a unit cube around the origin, not an empty one.
  EXPECT_EQ(Write(box, b), "(-0.50,-0.50,-0.50), (0.50,0.50,0.50)");
  box->ReadText(b, "(0,0,0), (2,4,6)");
  // Written as two corners but displayed as centre and size: corners (0,0,0) and (2,4,6) give the
  // centre (1,2,3) and the dimensions (2,4,6).
  EXPECT_EQ(Display(box, b), "(1.00,2.00,3.00), Dims(2.00,4.00,6.00)");

  CParamDef* orientation = Kind("Orientation");
  void* o = NewValue(orientation);
  const std::string identity = "(1.00,0.00,0.00), (0.00,1.00,0.00), (0.00,0.00,1.00), (0.00,0.00,0.00)";
  EXPECT_EQ(Write(orientation, o), identity);
  // A quarter turn with a position, so that no two triples are alike and a swapped row would show.
  // The display takes P from the last triple and F from the second-row-free first one, here
  // (0,1,0).
  const std::string turned = "(0.00,1.00,0.00), (-1.00,0.00,0.00), (0.00,0.00,1.00), (7.00,8.00,9.00)";
  orientation->ReadText(o, turned.c_str());
  EXPECT_EQ(Write(orientation, o), turned);
  EXPECT_EQ(Display(orientation, o), "P(7.00,8.00,9.00), F(0.00,1.00,0.00)");
}

TEST_F(ParamKindsTest, EnumerationByName) {
  CEnumParamDef characters(10, "Characters");
  characters.Names = {"Alice", "Bob", "Carol"};
  uint32_t value = 0;
  // Names match without regard to case, and the value is the index in Names, so "bob" gives 1.
  characters.ReadText(&value, "bob");
  EXPECT_EQ(value, 1u);
  characters.ReadText(&value, "Dave");
  EXPECT_EQ(value, kInvalidEnumValue);
  std::string out;
  characters.WriteText(&value, out, 0);
  EXPECT_EQ(out, "INVALID");
  // 7 lies past the three names but is not the invalid marker: the lookup has to check the range,
  // not just compare with kInvalidEnumValue.
  value = 7;
  EXPECT_STREQ(characters.GetValueName(value), "INVALID");
}

TEST_F(ParamKindsTest, VectorBlocks) {
  auto* integers = static_cast<CVectorParamDef*>(Kind("IntegerVector"));
  void* value = NewValue(integers);
  EXPECT_EQ(Write(integers, value), "{\r\n\tNumElements = 0\r\n}");
  integers->InsertElement(value, 0);
  integers->InsertElement(value, 5);  // past the count: appends
  EXPECT_EQ(integers->GetElementCount(value), 2u);
  *static_cast<int32_t*>(integers->GetElement(value, 0)) = 5;
  *static_cast<int32_t*>(integers->GetElement(value, 1)) = 7;
  const std::string text = Write(integers, value);
  EXPECT_EQ(text, "{\r\n\tNumElements = 2\r\n\tElem0 = 5\r\n\tElem1 = 7\r\n}");
  EXPECT_EQ(Display(integers, value), "Count = 2");
  std::string prefix;
  integers->GetElementText(3, prefix);
  EXPECT_EQ(prefix, "Elem3 = ");

  integers->DeleteElement(value, 2);  // equal to the count: nothing
  EXPECT_EQ(integers->GetElementCount(value), 2u);
  integers->DeleteElement(value, 0);
  ASSERT_EQ(integers->GetElementCount(value), 1u);
  // Deleting element 0 moves the later ones down, so the 7 that stood at index 1 is now at index
  // 0, and index 1 is past the end.
  EXPECT_EQ(*static_cast<int32_t*>(integers->GetElement(value, 0)), 7);
  EXPECT_EQ(integers->GetElement(value, 1), nullptr);

  // The inside of the block reads back; a missing element stays at its default.
  integers->ReadText(value, "NumElements = 3\r\nElem0 = 5\r\nElem2 = 9");
  ASSERT_EQ(integers->GetElementCount(value), 3u);
  EXPECT_EQ(*static_cast<int32_t*>(integers->GetElement(value, 1)), 0);
  EXPECT_EQ(*static_cast<int32_t*>(integers->GetElement(value, 2)), 9);
  // A text without NumElements gives an empty vector, whatever elements it lists; the three from
  // the previous read are dropped.
  integers->ReadText(value, "Elem0 = 5");
  EXPECT_EQ(integers->GetElementCount(value), 0u);
}

// Each element reads what looking its own key up in the whole text gives: the
// first top-level occurrence, case ignored, never one inside a block or quote.
TEST_F(ParamKindsTest, VectorElementsReadAsTheirKeysLookUp) {
  CParamDef* strings = Kind("StringVector");
  CParamDef* element = Kind("String");
  // Each key meets one trap. Elem0 comes first inside a block, which must be skipped, so "zero"
  // wins over "nested". ELEM1 is the first match for Elem1, ahead of "second", and Elem01 is a
  // different key. Elem2 stands only inside quotes, elem3 differs in case and comes before its
  // turn, and Elem5 has no value at all.
  const char* text =
      "NumElements = 6\nelem3 = \"three\"\nInner = { Elem0 = \"nested\" }\nElem0 = \"zero\"\n"
      "ELEM1 = one two\nElem01 = \"padded\"\nElem1 = \"second\"\n\"Elem2 = quoted\"\nElem4 = { four }\nElem5";
  void* vector = NewValue(strings);
  strings->ReadText(vector, text);
  ASSERT_EQ(strings->GetElementCount(vector), 6u);
  for (uint32_t i = 0; i < 6; ++i) {
    void* expected = NewValue(element);
    std::string valueText;
    // When the key is not found, expected keeps its default, which is also what the vector element
    // must hold.
    if (GetValueText(text, ("Elem" + std::to_string(i)).c_str(), valueText)) element->ReadText(expected, valueText.c_str());
    EXPECT_EQ(Write(element, strings->GetElement(vector, i)), Write(element, expected)) << i;
  }
  // The loop only shows that both ways of reading agree; this pins one result to a fixed text, so
  // a fault shared by both would show.
  EXPECT_EQ(Write(element, strings->GetElement(vector, 0)), "\"zero\"");
}

// Reading stays linear in the text: the largest vector and a fuzz-found text
// that used to take minutes read back in a moment.
TEST_F(ParamKindsTest, LargeVectorsReadInOnePass) {
  CParamDef* numbers = Kind("NumberVector");
  void* value = NewValue(numbers);
  const std::string full = "NumElements = " + std::to_string(kMaxVectorElements);
  numbers->ReadText(value, full.c_str());
  // Multiples of 0.5 end in .00 or .50, so the two decimals of the text form lose nothing and the
  // second text can equal the first.
  for (uint32_t i = 0; i < kMaxVectorElements; ++i) *static_cast<float*>(numbers->GetElement(value, i)) = 0.5f * i;
  const std::string written = Write(numbers, value);
  void* again = NewValue(numbers);
  // ReadText of a vector expects what stands between the braces, so the first and last characters
  // are cut off.
  numbers->ReadText(again, written.substr(1, written.size() - 2).c_str());  // the inside of the block
  // A plain comparison inside EXPECT_TRUE keeps a failure from printing both of these very long
  // texts.
  EXPECT_TRUE(Write(numbers, again) == written);

  const std::string repro = testing_support::ReadFileText(testing_support::CorpusPath("level_ParamText", "vector_many_elements.txt"));
  platform::DebugCapture quiet;
  // Every kind gets the text, not just vectors, since any of them may be handed text meant for
  // another. Only the number vector has a result to compare; the rest must get through the read,
  // the write and the second read.
  for (auto& kind : kinds) {
    void* read = NewValue(kind.get());
    kind->ReadText(read, repro.c_str());
    if (kind->Name == "NumberVector") {
      EXPECT_EQ(kind->GetElementCount(read), 800u);
    }
    const std::string back = Write(kind.get(), read);
    // Here the written text goes back with its braces or quotes still on, as one more odd input
    // for the same value.
    kind->ReadText(read, back.c_str());
  }
}

TEST_F(ParamKindsTest, UnusableCountsReadAsEmpty) {
  CParamDef* numbers = Kind("NumberVector");
  void* value = NewValue(numbers);
  // Negative and too large counts give an empty vector and a debug line, rather than a count cut
  // to the limit. "1e9" also shows that the exponent is read: without it the count would be 1 and
  // pass.
  for (const char* text : {"NumElements = -3\nElem0 = 1", "NumElements = 1e9", "NumElements = 4097"}) {
    platform::DebugCapture capture;
    numbers->ReadText(value, text);
    EXPECT_EQ(numbers->GetElementCount(value), 0u) << text;
    EXPECT_TRUE(capture.Contains("CVectorParamDef: NumElements")) << text;
  }
  // A fraction is cut off, not rounded: 2.9 gives two elements, so Elem1 is still in range.
  numbers->ReadText(value, "NumElements = 2.9\nElem1 = 1.5");
  EXPECT_EQ(numbers->GetElementCount(value), 2u);
}

TEST_F(ParamKindsTest, StringVectorOwnsItsTexts) {
  CParamDef* strings = Kind("StringVector");
  void* value = NewValue(strings);
  strings->ReadText(value, "NumElements = 2\r\nElem0 = \"one, two\"\r\nElem1 = \"three\"");
  ASSERT_EQ(strings->GetElementCount(value), 2u);
  // Depth 1 adds one tab to each line but the first, because the opening brace follows a key on
  // its line. The comma inside the quotes stays part of the one text.
  EXPECT_EQ(Write(strings, value, 1), "{\r\n\t\tNumElements = 2\r\n\t\tElem0 = \"one, two\"\r\n\t\tElem1 = \"three\"\r\n\t}");
  EXPECT_STREQ(*static_cast<char**>(strings->GetElement(value, 1)), "three");
}

// An AI manager with one predicate type that carries a vector of numbers and
// one that carries nothing, one script type, and one known path.
class FakeAIServices : public CParamAIServices {
 public:
  // data_ is borrowed from the fixture's kinds and is not freed here.
  explicit FakeAIServices(CParamDef* data) : data_(data) { path.Name = "patrol"; }
  uint32_t GetTypeCount(ParamTypeList list) override { return list == ParamTypeList::kPredicates ? 2 : 1; }
  const char* GetTypeName(ParamTypeList list, uint32_t index) override {
    if (list == ParamTypeList::kScripts) return "Wander";
    return index == 0 ? "Always" : "Near";
  }
  // Only predicate 1, "Near", carries data; null tells the caller that a type has none.
  CParamDef* GetTypeDataKind(ParamTypeList list, uint32_t index) override {
    return list == ParamTypeList::kPredicates && index == 1 ? data_ : nullptr;
  }
  // The index found here is what a typed value stores, and -1 stands for an unknown name.
  int32_t FindType(ParamTypeList list, const char* name) override {
    for (uint32_t i = 0; i < GetTypeCount(list); ++i) {
      if (strcasecmp(GetTypeName(list, i), name) == 0) return static_cast<int32_t>(i);
    }
    return -1;
  }
  // Hands out the address of a member, so a path value read through this object must not be used
  // after it is gone.
  C3DPath* LoadPath(const char* name) override { return strcasecmp(name, "patrol") == 0 ? &path : nullptr; }

  C3DPath path;

 private:
  CParamDef* data_;
};

TEST_F(ParamKindsTest, TypedValuesWithoutAnAIManager) {
  CParamDef* script = Kind("Script");
  void* value = NewValue(script);
  EXPECT_EQ(Write(script, value), "{\r\n\ttype = \"NULL\"\r\n}");
  EXPECT_EQ(Display(script, value), "NULL");
  EXPECT_EQ(script->GetElementCount(value), 0u);
  script->ReadText(value, "type = \"Wander\"");
  // With no services set, even a well-formed name cannot be resolved, and the value keeps the
  // marker for no type.
  EXPECT_EQ(static_cast<ParamTypedValue*>(value)->TypeIndex, kNoScriptType);

  CParamDef* path = Kind("Path");
  void* p = NewValue(path);
  path->ReadText(p, "patrol");
  EXPECT_EQ(Write(path, p), "NULL");
}

TEST_F(ParamKindsTest, TypedValuesThroughTheAIManager) {
  FakeAIServices services(Kind("NumberVector"));
  // Has to come before NewValue: the default predicate is type 0, and its name "Always" is looked
  // up through the services.
  SetParamAIServices(&services);
  CParamDef* predicate = Kind("Predicate");
  void* value = NewValue(predicate);
  EXPECT_EQ(Display(predicate, value), "Always");
  predicate->ReadText(value, "type = \"near\"\r\ndata = {\r\nNumElements = 1\r\nElem0 = 2.5\r\n}");
  ASSERT_EQ(predicate->GetElementCount(value), 1u);
  EXPECT_EQ(predicate->GetElementKind(value, 0), Kind("NumberVector"));
  // The name is written in the services' spelling, "Near", although the text said "near".
  EXPECT_EQ(Write(predicate, value),
            "{\r\n\ttype = \"Near\"\r\n\tdata = {\r\n\t\tNumElements = 1\r\n\t\tElem0 = 2.50\r\n\t}\r\n}");

  // Re-reading frees the old data; an unknown name gives the default predicate.
  predicate->ReadText(value, "type = \"Far\"");
  // Type 0 has no data kind, so the element count falls back to 0 along with the type.
  EXPECT_EQ(static_cast<ParamTypedValue*>(value)->TypeIndex, 0u);
  EXPECT_EQ(predicate->GetElementCount(value), 0u);

  // A predicate inside a vector is written one level deeper.
  CParamDef* predicates = Kind("PredicateVector");
  void* list = NewValue(predicates);
  predicates->ReadText(list, "NumElements = 1\r\nElem0 = {\r\ntype = \"Near\"\r\ndata = {NumElements = 0}\r\n}");
  EXPECT_EQ(Write(predicates, list),
            "{\r\n\tNumElements = 1\r\n\tElem0 = {\r\n\t\ttype = \"Near\"\r\n\t\tdata = {\r\n\t\t\tNumElements = "
            "0\r\n\t\t}\r\n\t}\r\n}");

  CParamDef* path = Kind("Path");
  void* p = NewValue(path);
  path->ReadText(p, "patrol");
  EXPECT_EQ(Write(path, p), "patrol");
  for (const char* none : {"NULL", "null", ""}) {
    // The path is set again before each text, so a null afterwards can only come from that text.
    path->ReadText(p, "patrol");
    path->ReadText(p, none);
    EXPECT_EQ(*static_cast<C3DPath**>(p), nullptr) << none;
  }
  // The typed values are destroyed while the services still exist. Clearing values then leaves the
  // fixture's own TearDown nothing to destroy a second time, and the global pointer is reset
  // before the local object it names goes out of scope.
  TearDown();
  values.clear();
  SetParamAIServices(nullptr);
}

// A record's fields are the holder's blocks: a text changes only the fields
// it names, and a field past the last is none.
TEST_F(ParamKindsTest, RecordFieldsByLabel) {
  CRecordParamDef record("Level", {{"Count", Kind("Integer")}, {"Title", Kind("String")}, {"Points", Kind("IntegerVector")}});
  // The record's value is this array of pointers, one per field in label order; the blocks stay
  // owned by the fixture, so the record itself is never destroyed as a value.
  void* fields[] = {NewValue(Kind("Integer")), NewValue(Kind("String")), NewValue(Kind("IntegerVector"))};
  Kind("Integer")->ReadText(fields[0], "4");
  // Count is not named and keeps its 4; Label matches no field and is passed over.
  record.ReadText(fields, "Title = \"bow\"\r\nPoints = {\r\nNumElements = 1\r\nElem0 = 9\r\n}\r\nLabel = 5\r\n");
  EXPECT_EQ(Write(&record, fields, 1),
            "{\r\n\t\tCount = 4\r\n\t\tTitle = \"bow\"\r\n\t\tPoints = {\r\n\t\t\tNumElements = 1\r\n"
            "\t\t\tElem0 = 9\r\n\t\t}\r\n\t}");
  // The fields' own display texts are joined by "; ", which is why the vector shows as "Points =
  // Count = 1".
  EXPECT_EQ(Display(&record, fields), "Count = 4; Title = bow; Points = Count = 1");
  ASSERT_EQ(record.GetElementCount(fields), 3u);
  EXPECT_EQ(record.GetElementKind(fields, 2), Kind("IntegerVector"));
  EXPECT_EQ(record.GetElement(fields, 1), fields[1]);
  EXPECT_EQ(record.GetElement(fields, 3), nullptr);
  EXPECT_EQ(record.GetElementKind(fields, 3), nullptr);
  std::string prefix;
  record.GetElementText(1, prefix);
  EXPECT_EQ(prefix, "Title = ");
}

}  // namespace

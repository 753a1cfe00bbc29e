// The editor layer: its tree, copy and paste, the record and selected-element
// files, the cursor rule and the file names it refuses.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>

#include "ParamEditorFixture.h"
#include "level/StringParamDef.h"
#include "level/VectorParamDef.h"
#include "framework/KeyValueReader.h"
#include "platform/DebugSink.h"

namespace param_editor_test {
namespace {

std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

const char* TextOf(const ParamNode& node) { return *static_cast<char* const*>(node.Value); }

// A vector of two strings, open in the editor.
class StringRecordTest : public ParamEditorTest {
 protected:
  StringRecordTest() : record_(Kind("StringVector")) {
    auto& kind = dynamic_cast<CVectorParamDef&>(Kind("StringVector"));
    kind.InsertElement(record_.Get(), 0);
    kind.InsertElement(record_.Get(), 1);
    kind.ElementKind->ReadText(kind.GetElement(record_.Get(), 0), "bow");
    kind.ElementKind->ReadText(kind.GetElement(record_.Get(), 1), "stern");
    EXPECT_TRUE(manager_->OpenEditor(&kind, record_.Get(), "record.txt"));
  }
  const ParamNode& Element(size_t i) { return *Root().Children[i]; }

  Value record_;
};

TEST_F(StringRecordTest, TreeShowsEveryElementUnderItsPrefix) {
  ASSERT_EQ(Root().Children.size(), 2u);
  EXPECT_EQ(TreeText(Root()), "Count = 2");
  EXPECT_EQ(TreeText(Element(0)), "Elem0 = bow");
  EXPECT_EQ(TreeText(Element(1)), "Elem1 = stern");
  EXPECT_EQ(manager_->GetSelected(), nullptr);
  Frame();
  EXPECT_FALSE(input_->cursorHeld);  // nothing selected: the cursor is free
}

// Without a default built between destroying and reading, the pasted text
// would be freed twice (the address sanitizer reports it).
TEST_F(StringRecordTest, PasteOfTheSameKindReplacesTheValue) {
  Select(Element(0));
  Press(Widget(kEditorCopy));
  Frame();
  EXPECT_EQ(manager_->GetClipboard(), "String = \"bow\"");
  Select(Element(1));
  Press(Widget(kEditorPaste));
  Frame();
  EXPECT_STREQ(TextOf(Element(1)), "bow");
  EXPECT_EQ(TreeText(Element(1)), "Elem1 = bow");
  EXPECT_EQ(manager_->GetSelected(), &Element(1));
}

TEST_F(StringRecordTest, PasteOfAnotherKindDoesNothing) {
  Select(Element(0));
  Press(Widget(kEditorCopy));
  Frame();
  Select(Root());
  Press(Widget(kEditorPaste));
  Frame();
  EXPECT_EQ(Root().Children.size(), 2u);
  EXPECT_EQ(TreeText(Root()), "Count = 2");
  EXPECT_STREQ(TextOf(Element(1)), "stern");
}

// Pasting a whole vector rebuilds its block: the tree below it is rebuilt
// too, so no node points into the freed block.
TEST_F(StringRecordTest, PasteOfAVectorRebuildsTheSubtree) {
  Select(Root());
  Press(Widget(kEditorCopy));
  Frame();
  Press(PanelWidget("VectorEdit", "InsertButton"));
  Frame();
  ASSERT_EQ(Root().Children.size(), 3u);
  Press(Widget(kEditorPaste));
  Frame();
  ASSERT_EQ(Root().Children.size(), 2u);
  EXPECT_EQ(TreeText(Element(1)), "Elem1 = stern");
  EXPECT_STREQ(TextOf(Element(0)), "bow");
}

TEST_F(StringRecordTest, SaveRecordWritesTheNamedText) {
  Press(Widget(kEditorSaveRecord));
  Frame();
  EXPECT_EQ(ReadAll(dir_.Path() / "record.txt"),
            "StringVector = {\r\n\tNumElements = 2\r\n\tElem0 = \"bow\"\r\n\tElem1 = \"stern\"\r\n}\r\n\r\n");
  EXPECT_FALSE(IsWidgetSelected(Widget(kEditorSaveRecord)));
}

// A record file that is a link (a game folder sharing another's files) is
// replaced by the saved file: the file it named keeps what it held.
TEST_F(StringRecordTest, SaveRecordReplacesALinkInsteadOfWritingThroughIt) {
  std::ofstream(dir_.Path() / "shared.txt") << "kept";
  std::filesystem::create_symlink(dir_.Path() / "shared.txt", dir_.Path() / "record.txt");
  Press(Widget(kEditorSaveRecord));
  Frame();
  EXPECT_FALSE(std::filesystem::is_symlink(dir_.Path() / "record.txt"));
  EXPECT_EQ(ReadAll(dir_.Path() / "record.txt").rfind("StringVector = {", 0), 0u);
  EXPECT_EQ(ReadAll(dir_.Path() / "shared.txt"), "kept");
}

TEST_F(StringRecordTest, SelectedElementSavesAndLoadsBack) {
  Select(Element(1));
  Type(Widget(kEditorFolder), "saved/");
  Type(Widget(kEditorFile), "stern.txt");
  std::filesystem::create_directories(dir_.Path() / "saved");
  Press(Widget(kEditorSaveSelected));
  Frame();
  EXPECT_EQ(ReadAll(dir_.Path() / "saved/stern.txt"), "String = \"stern\"\r\n\r\n");
  Select(Element(0));
  Press(Widget(kEditorLoadSelected));
  Frame();
  EXPECT_STREQ(TextOf(Element(0)), "stern");
  EXPECT_EQ(TreeText(Element(0)), "Elem0 = stern");
  Frame();  // the panel shows the loaded text, so the next frame keeps it
  EXPECT_STREQ(TextOf(Element(0)), "stern");
}

// Loading a vector rebuilds its block; the tree below is rebuilt with it
// (its old nodes pointed into the freed block: the sanitizer reports a
// read of them).
TEST_F(StringRecordTest, LoadOfAVectorRebuildsTheSubtree) {
  dir_.Write("three.txt", "StringVector = {\r\n\tNumElements = 3\r\n\tElem2 = \"keel\"\r\n}\r\n");
  Select(Root());
  Type(Widget(kEditorFile), "three.txt");
  Press(Widget(kEditorLoadSelected));
  Frame();
  ASSERT_EQ(Root().Children.size(), 3u);
  EXPECT_EQ(TreeText(Root()), "Count = 3");
  EXPECT_EQ(TreeText(Element(0)), "Elem0 = ");
  EXPECT_EQ(TreeText(Element(2)), "Elem2 = keel");
  Select(Element(2));
  EXPECT_EQ(manager_->GetSelected(), &Element(2));
}

TEST_F(StringRecordTest, FileNamesOutsideTheGameFolderAreRefused) {
  Select(Element(0));
  struct Case {
    const char* folder;
    const char* file;
  };
  for (const Case& c : {Case{"../", "out.txt"}, Case{"/tmp/", "out.txt"}, Case{"", "a/../../out.txt"}}) {
    platform::DebugCapture capture;
    Type(Widget(kEditorFolder), c.folder);
    Type(Widget(kEditorFile), c.file);
    Press(Widget(kEditorSaveSelected));
    Frame();
    const std::string name = std::string(c.folder) + c.file;
    EXPECT_TRUE(capture.Contains("Error Creating File: '" + name + "' - Check Path and File Attributes!\n")) << name;
    Press(Widget(kEditorLoadSelected));
    Frame();
    EXPECT_TRUE(capture.Contains("Error Loading File: '" + name + "' - Check Path and File Exists!\n")) << name;
    EXPECT_STREQ(TextOf(Element(0)), "bow");
  }
  EXPECT_FALSE(std::filesystem::exists(dir_.Path().parent_path() / "out.txt"));
}

TEST_F(StringRecordTest, CloseButtonTakesTheLayerOffTheStack) {
  Press(Widget(kEditorClose));
  Frame();
  EXPECT_FALSE(manager_->IsEditing());
  EXPECT_EQ(manager_->GetRoot(), nullptr);
  world_->Tick(0.05f);  // the world takes the layer off and keeps the manager
  const auto& layers = world_->GetLayers();
  EXPECT_EQ(std::find(layers.begin(), layers.end(), manager_), layers.end());
  EXPECT_EQ(GetWorldParamManager(), manager_);
}

// The text form of strings escapes what would end or break it.
TEST(StringTextTest, QuotesAndLineBreaksReadBack) {
  CStringParamDef kind;
  struct Case {
    const char* text;
    const char* written;
  };
  const Case cases[] = {
      {"plain", "\"plain\""},
      {"say \"hi\"", "\"say \\x22hi\\x22\""},
      {"two\r\nlines", "\"two\\x0D\\x0Alines\""},
      {"C:\\x22", "\"C:\\x5Cx22\""},  // a backslash that would start an escape
      {"data\\new", "\"data\\new\""},  // any other backslash stays
  };
  for (const Case& c : cases) {
    char* value = static_cast<char*>(std::malloc(std::strlen(c.text) + 1));
    std::memcpy(value, c.text, std::strlen(c.text) + 1);
    std::string out;
    kind.WriteText(&value, out, 0);
    EXPECT_EQ(out, c.written) << c.text;
    std::string named = "String = " + out;
    std::string inside;
    GetValueText(named.c_str(), "String", inside);
    kind.ReadText(&value, inside.c_str());
    EXPECT_STREQ(value, c.text);
    kind.Destroy(&value);
  }
  // An older text without escapes reads as it always did.
  char* old = nullptr;
  kind.ConstructDefault(&old);
  kind.ReadText(&old, "levels\\boat\\x1");
  EXPECT_STREQ(old, "levels\\boat\\x1");
  kind.Destroy(&old);
}

}  // namespace
}  // namespace param_editor_test

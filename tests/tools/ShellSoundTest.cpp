// The front end's scenes take their button sounds from the generated ".bsnd"
// beside each scene mesh: every button a list names, inside its groups,
// clicks and rolls over with the list's sounds once the scene is loaded.
#include <gtest/gtest.h>

#include <functional>

#include "framework/GameWorld.h"
#include "screens/FrontEndFixture.h"
#include "tools/content/output/ContentOutput.h"
#include "tools/content/shellsounds/ShellSoundContent.h"
#include "ui/3d/3DUIButton.h"

namespace {

const std::filesystem::path kSources = std::filesystem::path(SOLVANTIS_SOURCE_DIR) / "tools/content/shellsounds/sources";

void ForEachButton(const std::vector<UISoundRecord>& records, const std::function<void(const UISoundRecord&)>& visit) {
  for (const UISoundRecord& record : records) {
    if (record.kind == kUISoundButton) visit(record);
    ForEachButton(record.children, visit);
  }
}

TEST(ShellSoundListTest, ListsNestButtonsInTheirGroupsAndRefuseWhatTheyCannotTake) {
  struct Case {
    const char* text;
    bool taken;
  };
  const Case cases[] = {
      {"file a.bsnd\nselect s.wav\nPLAY\n", true},
      {"file a.bsnd\nMENU/PLAY\nMENU/QUIT\n", true},
      {"select s.wav\nPLAY\n", false},            // no file to write
      {"file a.bsnd\nPLAY BUTTON\n", false},      // a name holds no blank
      {"file a.bsnd\n/PLAY\n", false},            // a group without a name
      {"file a.bsnd\nMENU/\n", false},            // a group without a button
      {"file a.bsnd\nPLAY\nPLAY/QUIT\n", false},  // a button is no group
  };
  for (const Case& c : cases) {
    ShellSoundList list;
    EXPECT_EQ(ParseShellSoundList(c.text, list), c.taken) << c.text;
  }
  ShellSoundList list;
  ASSERT_TRUE(ParseShellSoundList("file a.bsnd\nselect s.wav\nhover h.wav\nMENU/PLAY\nMENU/QUIT\nselect t.wav\nOK\n", list));
  ASSERT_EQ(list.records.size(), 2u);
  EXPECT_EQ(list.records[0].kind, kUISoundContainer);
  ASSERT_EQ(list.records[0].children.size(), 2u);
  EXPECT_EQ(list.records[0].children[1].name, "QUIT");
  EXPECT_EQ(list.records[0].children[1].hoverSound, "h.wav");
  EXPECT_EQ(list.records[1].selectSound, "t.wav") << "a setting holds for the buttons after it";
}

TEST(ShellSoundContentTest, EverySceneButtonTheListsNameTakesItsSounds) {
  frontend_test::FrontEndWorld world;
  ASSERT_TRUE(world.ContentWritten()) << "the sample content is built by the game_data target";
  size_t buttons = 0;
  for (const auto& entry : std::filesystem::directory_iterator(kSources)) {
    ShellSoundList list;
    ASSERT_TRUE(ParseShellSoundList(ReadSourceText(entry.path()), list)) << entry.path();
    const std::string mesh = "data/" + list.file.substr(0, list.file.size() - 5) + ".mesh";
    C3DUIManager scene;
    ASSERT_EQ(scene.Load(mesh.c_str(), true), 0) << mesh;
    CResourceRegistry& registry = *world.World().GetResourceRegistry();
    ForEachButton(list.records, [&](const UISoundRecord& record) {
      auto* button = dynamic_cast<C3DUIButton*>(scene.FindElementAny(record.name.c_str()));
      ASSERT_NE(button, nullptr) << mesh << " " << record.name;
      EXPECT_NE(button->GetSelectSoundId(), -1) << record.name;
      EXPECT_EQ(button->GetSelectSoundId(), registry.GetIndex(record.selectSound.c_str())) << record.name;
      EXPECT_EQ(button->GetHoverSoundId(), registry.GetIndex(record.hoverSound.c_str())) << record.name;
      ++buttons;
    });
  }
  EXPECT_GT(buttons, 30u);
}

}  // namespace

// The save screen: the typed name as a file name, and the dialog in a
// headless game with Enter, Escape, OK and a save that cannot be written.
#include <cerrno>
#include <filesystem>

#include "VoyageScreenFixture.h"
#include "framework/VirtualKeys.h"
#include "platform/FileReplace.h"
#include "platform/MessageBox.h"
#include "screens/voyage/BookingsScreen.h"
#include "screens/voyage/SaveScreen.h"
#include "support/ProgramRun.h"
#include "ui/UITextField.h"

namespace {

using voyage_fixtures::VoyageScreenTest;

// Checks how a typed name becomes a save file and how the save dialog behaves around it. Two tests
// exercise the name filter and the path builder alone; the others open the dialog over the
// bookings screen, feed it keys or clicks and run one update to make them count. A successful save
// or Escape marks the dialog for destruction, clears the caller's frozen byte and brings the book
// rooms button back, while a failed save leaves the dialog open. The saves folder is shared by the
// suite, so each test makes it and removes it again. This constant is the longest name allowed:
// three runs of ten characters.
const std::string kThirty = "abcdefghijABCDEFGHIJ0123456789";

TEST(SaveNameTest, TheTypedNameKeepsThirtyLettersAndDigits) {
  struct Case {
    std::string typed;
    std::string name;
  };
  // Anything but ASCII letters and digits is dropped, so path characters and both bytes of the
  // UTF-8 letter vanish. That literal is split in two because "b" and "e" are hex digits and would
  // otherwise be read as part of the escape.
  const Case cases[] = {{"Trip", "Trip"},
                        {kThirty, kThirty},
                        {kThirty + "X", kThirty},
                        {kThirty + "XYZab", kThirty},
                        {"../../etc/passwd", "etcpasswd"},
                        {"my trip 2", "mytrip2"},
                        {"", ""},
                        {"\xC3\x9C" "ber", "ber"}};
  for (const Case& c : cases) EXPECT_EQ(SaveNameOf(c.typed), c.name) << c.typed;
}

TEST(SaveNameTest, ThePathIsBuiltOnlyForACheckedName) {
  struct Case {
    std::string name;
    bool built;
  };
  // The path builder refuses where the name filter repairs: 31 characters or a single dot, slash
  // or space give no path at all. This keeps every built path directly inside the saves folder.
  const Case cases[] = {{"Trip", true},      {kThirty, true},  {kThirty + "X", false}, {"", false},
                        {"my trip", false},  {"a/b", false},   {"..", false},          {"a.sav", false}};
  for (const Case& c : cases) {
    // A marker value, to show that a refused name leaves the caller's string alone.
    std::string path = "untouched";
    EXPECT_EQ(SaveScreenPath(c.name, path), c.built) << c.name;
    EXPECT_EQ(path, c.built ? "data/savedgames/" + c.name + ".sav" : "untouched") << c.name;
  }
}

class SaveScreenTest : public VoyageScreenTest {
 protected:
  // The base class has already moved into the suite's content folder, so the relative path here
  // and the absolute one in the destructor name the same folder.
  SaveScreenTest() {
    UseArt("entername.bin");
    UseArt("bookRooms.bin");
    Voyage().SetState(CVoyage::kDocked);
    std::filesystem::create_directories("data/savedgames");
  }
  // The content folder outlives a single test, so a save left here would upset later checks that a
  // file is missing or the folder is empty.
  ~SaveScreenTest() override { std::filesystem::remove_all(content_->Path() / "data/savedgames"); }

  // Hides the book rooms button first, then opens the dialog, which becomes the last layer of the
  // world. The dialog is handed the address of the frozen byte and writes to it again when it
  // closes. The result is null if the last layer is something else.
  CSaveScreen* Open() {
    GetIngameScreens().showBookRooms(false);
    GetIngameScreens().openSaveScreen(*world_, &frozen);
    return dynamic_cast<CSaveScreen*>(world_->GetLayers().back());
  }
  // Sends characters straight to the name field, past the keyboard state. The cast keeps bytes
  // above 0x7F from becoming negative key codes.
  static void Type(CSaveScreen& screen, const std::string& text) {
    for (const char c : text) screen.GetNameField()->HandleKey(static_cast<unsigned char>(c), c);
  }
  // The key goes down and up before the next update, so the dialog has to notice the press itself
  // and not a key still held.
  static void Press(uint32_t key) {
    platform::KeyStateChange(key, true, false);
    platform::KeyStateChange(key, false, false);
  }
  // Needs the bookings screen to exist; a missing button would read as -1.
  int32_t BookRoomsState() { return StateOf(*FindBookingsScreen(), kBookRoomsId); }

  uint8_t frozen = 0;
};

TEST_F(SaveScreenTest, OpensFrozenWithTheLoadedGamesNameSelected) {
  // Must come before opening, since the dialog fills its field with this name as it opens. Enter
  // alone then saves under it.
  level_->SetSavedGameName("Trip");
  CSaveScreen* screen = Open();
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(frozen, 1);
  EXPECT_EQ(screen->GetNameField()->GetLineText(), "Trip");
  EXPECT_EQ(screen->GetNameField()->GetState(), kUIStateSelected);
  Press(vk::kEnter);
  screen->Update(0.03f);
  EXPECT_TRUE(std::filesystem::exists("data/savedgames/Trip.sav"));
  EXPECT_TRUE(screen->IsMarkedForDestroy());
  EXPECT_EQ(frozen, 0);
  EXPECT_EQ(BookRoomsState(), kUIStateNormal);
}

TEST_F(SaveScreenTest, KeysPressedBeforeOpeningDoNotCount) {
  // The key state belongs to the platform and not to the dialog, so this press is still on record
  // when the dialog opens and must not close it.
  Press(vk::kEscape);
  CSaveScreen* screen = Open();
  screen->Update(0.03f);
  EXPECT_FALSE(screen->IsMarkedForDestroy());
}

TEST_F(SaveScreenTest, ThirtyFiveTypedCharactersSaveAsTheFirstThirty) {
  CSaveScreen* screen = Open();
  Type(*screen, kThirty + "KLMNO");
  screen->Update(0.03f);
  EXPECT_EQ(screen->GetNameField()->GetLineText(), kThirty);
  Click(*screen, kSaveOkId);
  screen->Update(0.03f);
  EXPECT_TRUE(std::filesystem::exists("data/savedgames/" + kThirty + ".sav"));
  EXPECT_TRUE(screen->IsMarkedForDestroy());
}

TEST_F(SaveScreenTest, EnterWithAnEmptyNameStaysOpenAndSavesNothing) {
  CSaveScreen* screen = Open();
  // Nothing was typed and the level has no saved name, so the name is empty and no path can be
  // built for it.
  Press(vk::kEnter);
  screen->Update(0.03f);
  EXPECT_FALSE(screen->IsMarkedForDestroy());
  EXPECT_EQ(frozen, 1);
  EXPECT_TRUE(std::filesystem::is_empty("data/savedgames"));
}

TEST_F(SaveScreenTest, EscapeClosesWithoutSavingAndShowsBookRoomsAgain) {
  CSaveScreen* screen = Open();
  Type(*screen, "Trip");
  EXPECT_EQ(BookRoomsState(), kUIStateInactive);
  // Both keys arrive in the same update, and Escape must win: the dialog closes and Trip.sav is
  // not written.
  Press(vk::kEnter);
  Press(vk::kEscape);
  screen->Update(0.03f);
  EXPECT_TRUE(screen->IsMarkedForDestroy());
  EXPECT_EQ(frozen, 0);
  EXPECT_EQ(BookRoomsState(), kUIStateNormal);
  EXPECT_FALSE(std::filesystem::exists("data/savedgames/Trip.sav"));
}

TEST_F(SaveScreenTest, ASaveThatCannotBeWrittenIsReportedAndTheDialogStays) {
  // The constructor made the folder; it has to go before a plain file can take its name and make
  // the save fail.
  std::filesystem::remove_all("data/savedgames");
  content_->Write("data/savedgames", "a file in the folder's place");
  CSaveScreen* screen = Open();
  Type(*screen, "Trip");
  // Must be in place before the update that saves, so that the message is collected instead of
  // shown.
  platform::MessageBoxCapture boxes;
  Click(*screen, kSaveOkId);
  screen->Update(0.03f);
  EXPECT_FALSE(screen->IsMarkedForDestroy());
  EXPECT_EQ(frozen, 1);
  ASSERT_EQ(boxes.Messages().size(), 1u);
  EXPECT_EQ(boxes.Messages()[0].text, "The game could not be saved as 'Trip'.");
  EXPECT_EQ(screen->GetNameField()->GetState(), kUIStateSelected);
  std::filesystem::remove("data/savedgames");
}

// A full disk and a folder that cannot be written (the writer's steps failed
// as the file system fails them) each tell the player which; the older save
// stays as it was, and the dialog stays open for another try.
TEST_F(SaveScreenTest, AFailedSaveSaysWhetherTheDiskIsFullOrTheFolderCannotBeWritten) {
  using platform::ReplaceStep;
  // A full disk gets its own text, and a denied or read-only folder share one. Another error, such
  // as EIO, gets the plain sentence with no reason.
  const struct {
    ReplaceStep step;
    int error;
    const char* text;
  } cases[] = {
      {ReplaceStep::kWrite, ENOSPC, "The game could not be saved as 'Trip': there is no space left on the disk."},
      {ReplaceStep::kCreate, EACCES, "The game could not be saved as 'Trip': the folder cannot be written."},
      {ReplaceStep::kCreate, EROFS, "The game could not be saved as 'Trip': the folder cannot be written."},
      {ReplaceStep::kSyncFile, EIO, "The game could not be saved as 'Trip'."},
  };
  content_->Write("data/savedgames/Trip.sav", "an older trip");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    CSaveScreen* screen = Open();
    Type(*screen, "Trip");
    platform::MessageBoxCapture boxes;
    // A non-zero result from the watch makes that step fail with that error; 0 lets the step go
    // on.
    const platform::ReplaceStepWatch previous =
        platform::SetReplaceStepWatch([&](ReplaceStep step) { return step == c.step ? c.error : 0; });
    Click(*screen, kSaveOkId);
    screen->Update(0.03f);
    // Put back before the checks, because a failed ASSERT leaves the test at once and the watch
    // refers to this loop's variables.
    platform::SetReplaceStepWatch(previous);
    EXPECT_FALSE(screen->IsMarkedForDestroy());
    ASSERT_EQ(boxes.Messages().size(), 1u);
    EXPECT_EQ(boxes.Messages()[0].text, c.text);
    // The step fails before the old file is replaced, so its text must be unchanged after each
    // kind of failure.
    EXPECT_EQ(testing_support::ReadText("data/savedgames/Trip.sav"), "an older trip");
    // The failed dialog is still open, so it is retired by hand before the next case opens its
    // own.
    screen->MarkForDestroy();
  }
}

// What a killed save left beside the saves goes when the dialog opens; the
// saves themselves and other files stay.
TEST_F(SaveScreenTest, OpeningRemovesWhatKilledSavesLeft) {
  // Of these four files only this one is removed. A bare ".saving" has no save's name before the
  // ending, and ".savings" merely resembles it.
  content_->Write("data/savedgames/Trip.sav.saving", "half a save");
  content_->Write("data/savedgames/.saving", "half of a save without a name");
  content_->Write("data/savedgames/Trip.sav", "a whole save");
  content_->Write("data/savedgames/notes.savings", "not a save's leftover");
  Open();
  EXPECT_FALSE(std::filesystem::exists("data/savedgames/Trip.sav.saving"));
  EXPECT_TRUE(std::filesystem::exists("data/savedgames/.saving"));
  EXPECT_TRUE(std::filesystem::exists("data/savedgames/Trip.sav"));
  EXPECT_TRUE(std::filesystem::exists("data/savedgames/notes.savings"));
}

}  // namespace

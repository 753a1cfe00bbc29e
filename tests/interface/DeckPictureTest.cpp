// The deck picture and readout of the menu bar follow the viewed deck as the
// deck buttons and the number keys change it, up to the top and bottom decks
// and one step past them.
#include <gtest/gtest.h>

#include <string>

#include "InterfaceFixture.h"
#include "ingame/DeckPicture.h"
#include "platform/InputState.h"
#include "ui/UISprite.h"
#include "ui/image/ArtSprite.h"

namespace {

using namespace interface_test;

int DeckFrame(CIngameInterface& face) {
  auto* picture = dynamic_cast<CUISprite*>(FindElement(face.Elements(), bar_id::kDeckPicture));
  return picture != nullptr && picture->GetSprite() != nullptr ? picture->GetSprite()->frameIndex : -1;
}

void PressKey(CIngameInterface& face, char key) {
  platform::KeyStateChange(static_cast<uint32_t>(key), true, false);
  platform::KeyStateChange(static_cast<uint32_t>(key), false, false);
  face.Update(0.01f);
}

// The readouts are written before the bar's buttons act, so the picture
// catches up with a button on the next frame.
void ClickButton(CIngameInterface& face, int32_t id) {
  Click(face, id);
  face.Update(0.01f);
  face.Update(0.01f);
}

TEST(DeckPicture, TheTopDeckShowsTheLastFrameAndTheLowestStopAtTheFirst) {
  const struct {
    int32_t deck, decks, frame;
  } cases[] = {
      {4, 5, 9},   {0, 5, 5},  // five decks: frames 5 to 9
      {0, 10, 0},  {9, 10, 9},  // ten decks use every frame
      {0, 11, 0},  {1, 11, 0}, {10, 11, 9},  // one deck more than frames: the lowest two share frame 0
      {-1, 0, 9},  // a ship without decks views deck -1
  };
  for (const auto& c : cases) EXPECT_EQ(DeckPictureFrame(c.deck, c.decks), c.frame) << c.deck << " of " << c.decks;
}

TEST(DeckPicture, DeckButtonsAndKeysMoveThePictureAndTheReadout) {
  InterfaceWorld game(800, 600, false, 4);
  ASSERT_TRUE(game.Ready());
  CIngameInterface& face = game.Interface();
  face.Update(0.01f);
  ASSERT_EQ(game.Logic().Ship().GetDeckCount(), 4u);
  EXPECT_EQ(DeckFrame(face), 9);
  EXPECT_EQ(face.ReadoutText(bar_id::kDeckAndGuests), "Deck 4");
  const struct {
    int32_t button;  // 0: a key instead
    char key;
    int frame;
    const char* readout;
  } steps[] = {
      {bar_id::kDeckUp, 0, 9, "Deck 4"},    // one past the top deck
      {bar_id::kDeckDown, 0, 8, "Deck 3"},  //
      {bar_id::kDeckDown, 0, 7, "Deck 2"},  //
      {bar_id::kDeckDown, 0, 6, "Deck 1"},  // the bottom deck
      {bar_id::kDeckDown, 0, 6, "Deck 1"},  // one past it
      {bar_id::kDeckUp, 0, 7, "Deck 2"},    //
      {0, '4', 9, "Deck 4"},                // the top deck's key
      {0, '1', 6, "Deck 1"},                //
      {0, '5', 9, "Deck 4"},                // one key past the top deck
      {0, '0', 9, "Deck 4"},                // deck ten's key
  };
  for (const auto& step : steps) {
    if (step.button != 0) ClickButton(face, step.button);
    if (step.button == 0) PressKey(face, step.key);
    const std::string what = step.button != 0 ? "button " + std::to_string(step.button) : std::string("key ") + step.key;
    EXPECT_EQ(DeckFrame(face), step.frame) << what;
    EXPECT_EQ(face.ReadoutText(bar_id::kDeckAndGuests), step.readout) << what;
  }
}

// Ten decks fill the picture's frames; an eleventh shows its lowest deck on
// the first frame too, never on the top deck's picture.
TEST(DeckPicture, TheLowestDeckOfTenAndOfElevenShowsTheFirstFrame) {
  for (int decks : {10, 11}) {
    InterfaceWorld game(800, 600, false, decks);
    ASSERT_TRUE(game.Ready()) << decks;
    CIngameInterface& face = game.Interface();
    face.Update(0.01f);
    EXPECT_EQ(DeckFrame(face), 9) << decks;
    EXPECT_EQ(face.ReadoutText(bar_id::kDeckAndGuests), "Deck " + std::to_string(decks)) << decks;
    PressKey(face, '1');
    EXPECT_EQ(DeckFrame(face), 0) << decks;
    EXPECT_EQ(face.ReadoutText(bar_id::kDeckAndGuests), "Deck 1") << decks;
  }
}

}  // namespace

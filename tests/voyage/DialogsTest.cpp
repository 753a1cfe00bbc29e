// The notice box, the welcome to port and the end of a game, in a headless
// game: their messages, the reputation change, the tow and the way back to
// the main menu.
#include <algorithm>

#include "VoyageScreenFixture.h"
#include "ingame/IngameScreens.h"
#include "platform/MessageBox.h"
#include "screens/frontend/CareerPage.h"
#include "screens/frontend/CareerResultScreens.h"
#include "screens/frontend/MainScreen.h"
#include "screens/voyage/EndGame.h"
#include "screens/voyage/VoyagePanel.h"
#include "screens/voyage/WelcomeToPort.h"
#include "ship/SavedGame.h"
#include "ship/PlayerProfile.h"
#include "ui/UISprite.h"
#include "ui/UITextField.h"

namespace {

using voyage_fixtures::VoyageScreenTest;

// The percentage is the happiness change per guest aboard: 8 over 40 is 20%. The expected changes
// match that share times a fifth of the distance from the reputation to 100: 0.2 x 0.2 x 50 is 2,
// and -1 x 0.2 x 99 is -19.8. With nobody aboard there is nothing to divide by, so no change is
// reported. The function neither limits nor applies the sum, which is why the last message can
// show -18.80.
TEST(WelcomeRulesTest, ReputationFollowsTheGuestsHappinessOverTheLeg) {
  struct Case {
    int32_t aboard, finished;
    float happiness, reputation;
    bool changes;
    float change;
    const char* message;
  };
  const Case cases[] = {
      {0, 0, 0.0f, 50.0f, false, 0.0f, "Welcome to Lanternquay!\n\nNo guests are on board.\n\nYour reputation is 50.0."},
      {40, 3, 8.0f, 50.0f, true, 2.0f,
       "** Welcome to Lanternquay! **\n\n3 guests have completed their cruise at this port.  Guest happiness changed "
       "by 20% during this leg of your cruise.\n\nYour reputation has changed from 50.00 to 52.00."},
      {40, 1, 8.0f, 50.0f, true, 2.0f,
       "** Welcome to Lanternquay! **\n\n1 guest has completed their cruise at this port.  Guest happiness changed "
       "by 20% during this leg of your cruise.\n\nYour reputation has changed from 50.00 to 52.00."},
      {40, 0, 8.0f, 50.0f, true, 2.0f,
       "** Welcome to Lanternquay! **\n\n0 guests have completed their cruise at this port.  Guest happiness changed "
       "by 20% during this leg of your cruise.\n\nYour reputation has changed from 50.00 to 52.00."},
      {40, 2, -40.0f, 1.0f, true, -19.8f,
       "** Welcome to Lanternquay! **\n\n2 guests have completed their cruise at this port.  Guest happiness changed "
       "by -100% during this leg of your cruise.\n\nYour reputation has changed from 1.00 to -18.80."},
  };
  for (const Case& c : cases) {
    const PortWelcome welcome = WelcomeToPort("Lanternquay", c.aboard, c.finished, c.happiness, c.reputation);
    EXPECT_EQ(welcome.message, c.message) << c.aboard << " " << c.finished;
    EXPECT_EQ(welcome.changesReputation, c.changes);
    EXPECT_NEAR(welcome.change, c.change, 1e-4f);
  }
}

TEST(WelcomeRulesTest, CareerResultCountsTheCashStillToMake) {
  // The 749999.25 still missing is shown as 750000, not cut down to 749999.
  EXPECT_EQ(CareerResultMessage(false, 0, 3, 250000.75f),
            "You have completed a total of 3 cruises.  You need $750000 more cash to retire!");
  // Once the goal is reached the cash is no longer mentioned; the first count is the cruises
  // needed for the goal and the second is the total.
  EXPECT_EQ(CareerResultMessage(true, 7, 9, 1500000.0f),
            "You have reached the goal of making 1 million dollars after 7 cruises! You have completed a total of 9 "
            "cruises.");
}

TEST(EndGameRulesTest, EveryCauseHasItsMovieSoundAndMessage) {
  struct Case {
    int32_t cause;
    const char* movie;
    const char* sound;
    const char* messageStart;
  };
  const Case cases[] = {
      {1, "Data/ui/endgame/Iceend.bin", "data/sounds/other/movie_iceberg.wav", "You've run into an iceberg"},
      {2, "Data/ui/endgame/Rockend.bin", "data/sounds/other/movie_iceberg.wav", "You've run into some rock"},
      {3, "Data/ui/endgame/Edgeend.bin", "data/sounds/other/movie_destination.wav", "You are lost at sea"},
      {4, "Data/ui/endgame/Squidend.bin", "data/sounds/other/movie_squid.wav", "You and your ship have been"},
      {6, "Data/ui/endgame/tugend.bin", "data/sounds/other/movie_tug.wav", "You've run out of fuel"},
      {8, "Data/ui/endgame/Rockend.bin", "data/sounds/other/movie_iceberg.wav", "You've run your ship aground"},
  };
  for (const Case& c : cases) {
    const EndCause& cause = EndCauseOf(c.cause);
    EXPECT_STREQ(cause.movie, c.movie) << c.cause;
    EXPECT_STREQ(cause.sound, c.sound) << c.cause;
    // A search that may match only at position 0 is a test for how the message starts.
    EXPECT_EQ(std::string(cause.message).rfind(c.messageStart, 0), 0u) << c.cause;
  }
  // Gaps in the numbering, negative numbers and numbers past the end share one empty answer: no
  // movie and an empty message that is not null. Callers can therefore test the movie pointer and
  // use the message as it is.
  for (int32_t none : {0, 5, 7, -1, 9, 1000}) {
    EXPECT_EQ(EndCauseOf(none).movie, nullptr) << none;
    EXPECT_STREQ(EndCauseOf(none).message, "") << none;
  }
  EXPECT_STREQ(EndCauseOf(6).message,
               "You've run out of fuel and supplies.\n\nYou limp into the next port under a costly tug.");
}

// The price is 3 x consumption x distance, here 3 x 2 x 1000 = 6000. Cash of 5999 ends at 0 and
// not at -1, and a reputation of 1 likewise stops at 0. At distance 0 the tow is free, but the two
// points of reputation are still due.
TEST(EndGameRulesTest, TheTugCostsThreeTimesTheFuelToPortAndTwoReputation) {
  struct Case {
    double cash;
    float reputation, consumption, distance;
    double cashAfter;
    float reputationAfter;
  };
  const Case cases[] = {{10000.0, 50.0f, 2.0f, 1000.0f, 4000.0, 48.0f},
                        {6000.0, 50.0f, 2.0f, 1000.0f, 0.0, 48.0f},
                        {5999.0, 1.0f, 2.0f, 1000.0f, 0.0, 0.0f},
                        {100.0, 0.0f, 2.0f, 0.0f, 100.0, 0.0f}};
  for (const Case& c : cases) {
    CBoatProfile economy;
    economy.cash = c.cash;
    economy.reputation = c.reputation;
    ChargeTow(economy, c.consumption, c.distance);
    EXPECT_DOUBLE_EQ(economy.cash, c.cashAfter) << c.cash;
    EXPECT_FLOAT_EQ(economy.reputation, c.reputationAfter) << c.reputation;
  }
}

class DialogsTest : public VoyageScreenTest {
 protected:
  DialogsTest() { UseArt("Generic.bin"); }

  // Gives null when the top layer is of another type, so a test should assert on the result before
  // using it.
  template <typename Layer>
  Layer* Top() {
    return dynamic_cast<Layer*>(world_->GetLayers().back());
  }
  // The arrival dialog as the voyage pushes it, over the leg's statistics set by the test.
  CWelcomeToPortDialog* OpenWelcome() {
    // Built by the same factory the voyage uses. The raw pointer is released to the world, and the
    // dialog is then read back from the top of the stack.
    std::unique_ptr<CGameActionLayer> dialog = GetVoyageScreenFactory()->MakeArrivalDialog(Voyage());
    world_->PushLayer(dialog.release());
    return Top<CWelcomeToPortDialog>();
  }
  // Null means that the bottom layer is not a main menu; the tests use that to show that the game
  // was not left.
  CMainScreen* MenuAtBottom() { return dynamic_cast<CMainScreen*>(world_->GetLayers().front()); }
  // Reads the text field with id 2 on the panel. A panel without such a field gives an empty
  // string, the same as a field without text.
  static std::string TextOf(CUIActionLayer& layer) {
    auto* field = FindPanelElementAs<CUITextField>(layer, 2);
    std::string text;
    if (field != nullptr) {
      for (const std::string& line : field->GetLines()) text += line;
    }
    return text;
  }
};

TEST_F(DialogsTest, TheMenuFlagSetBeforePushingOnlyClosesTheBox) {
  auto* dialog = new CGenericDialogWindow();
  dialog->SetMessage("Hello");
  // Pushing the box clears this flag but keeps the message, so a flag set this early is lost and
  // Done only closes the box.
  dialog->SetReturnToMenu(true);
  world_->PushLayer(dialog);
  EXPECT_FALSE(dialog->GetReturnToMenu());
  EXPECT_EQ(TextOf(*dialog), "Hello");
  Click(*dialog, kDialogDoneId);
  dialog->Update(0.03f);
  EXPECT_TRUE(dialog->IsMarkedForDestroy());
  EXPECT_EQ(MenuAtBottom(), nullptr);
  // The level is still loaded, so the game behind the box goes on.
  EXPECT_NE(world_->GetCurrentLevel(), nullptr);
}

TEST_F(DialogsTest, OnlyTheClosingClickStopsAtTheBox) {
  auto* dialog = new CGenericDialogWindow();
  world_->PushLayer(dialog);
  // The box lets input through to what lies below until Done is pressed; from then on it holds the
  // input, so the closing click does not also hit something underneath.
  EXPECT_FALSE(dialog->CapturesInput());
  Click(*dialog, kDialogDoneId);
  EXPECT_TRUE(dialog->CapturesInput());
}

TEST_F(DialogsTest, TheMenuFlagSetAfterPushingReturnsToTheTitle) {
  auto* dialog = new CGenericDialogWindow();
  world_->PushLayer(dialog);
  // Set after the push, the flag survives until Done is clicked.
  dialog->SetReturnToMenu(true);
  Click(*dialog, kDialogDoneId);
  dialog->Update(0.03f);
  ASSERT_NE(MenuAtBottom(), nullptr);
  EXPECT_EQ(MenuAtBottom()->GetState(), kMenuTitle);
  // The way back marks the old dialog for destruction but must spare the menu it has just put at
  // the bottom.
  EXPECT_FALSE(MenuAtBottom()->IsMarkedForDestroy());
  EXPECT_TRUE(dialog->IsMarkedForDestroy());
}

TEST_F(DialogsTest, TheInterfacesOpenerShowsTheVerdictAndReturnsToTheTitle) {
  const auto& open = GetIngameScreens().openGenericDialog;
  ASSERT_TRUE(open);
  // The last argument asks for the return to the title. Since pushing a box clears its flag, the
  // opener has to set it after the push for this to work.
  ASSERT_TRUE(open(*world_, "Challenge won", true));
  auto* dialog = Top<CGenericDialogWindow>();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(TextOf(*dialog), "Challenge won");
  Click(*dialog, kDialogDoneId);
  dialog->Update(0.03f);
  ASSERT_NE(MenuAtBottom(), nullptr);
  EXPECT_EQ(MenuAtBottom()->GetState(), kMenuTitle);
}

TEST_F(DialogsTest, WelcomeAppliesTheReputationAndDocksWhenClosed) {
  Economy().reputation = 50.0f;
  // A port other than 0 keeps this an ordinary stop; the career tests below use port 0 to finish a
  // cruise.
  Voyage().portIndex = 1;
  Voyage().guestsAboard = 40;
  Voyage().guestsFinished = 1;
  Voyage().happinessChange = 8.0f;
  auto* welcome = OpenWelcome();
  ASSERT_NE(welcome, nullptr);
  // The change is applied when the dialog opens, before anything is clicked: 50 plus 2. Closing it
  // only moves the voyage on to docked.
  EXPECT_FLOAT_EQ(Economy().reputation, 52.0f);
  EXPECT_EQ(welcome->GetMessage().rfind("** Welcome to Lanternquay! **\n\n1 guest has completed", 0), 0u);
  EXPECT_FALSE(TextOf(*welcome).empty());
  Click(*welcome, kDialogDoneId);
  welcome->Update(0.03f);
  EXPECT_EQ(Voyage().state, CVoyage::kDocked);
  EXPECT_EQ(MenuAtBottom(), nullptr);
}

TEST_F(DialogsTest, ANegativeLegIsClampedAtZeroWhileTheMessageShowsTheSum) {
  Economy().reputation = 1.0f;
  Voyage().portIndex = 1;
  Voyage().guestsAboard = 40;
  Voyage().happinessChange = -40.0f;
  auto* welcome = OpenWelcome();
  ASSERT_NE(welcome, nullptr);
  // The stored value stops at 0, while the message keeps the plain sum, 1.00 less 19.80.
  EXPECT_FLOAT_EQ(Economy().reputation, 0.0f);
  EXPECT_NE(welcome->GetMessage().find("from 1.00 to -18.80."), std::string::npos);
}

TEST_F(DialogsTest, ACompletedCareerCruiseSavesTheProfileAndTheGameAndReturnsToTheMenu) {
  PlayerProfile& profile = GetPlayerProfile();
  // The profile is shared by the whole program, so it is reset here and again at the end to keep
  // this test apart from the others.
  profile.Reset();
  profile.name = "Ann";
  profile.filePath = "data/profiles/Ann.ini";
  profile.defaultPlayer = false;  // a profile the player made, as the career page loads it
  profile.careerGame = true;
  profile.lastShipPlayed = 1;
  profile.cruisesCompleted = 4;
  // Just above a million, because the goal must be exceeded and not merely reached.
  Economy().cash = 1000000.5;
  AddCabin("SuitePortal");
  AddCabin("TwinPortal");
  // The folder for the profile is made first, so that a failed save cannot be blamed on a missing
  // directory.
  std::filesystem::create_directories("data/profiles");
  Voyage().portIndex = 0;
  // Entering the arrival state puts the dialog on the stack itself, so OpenWelcome is not used
  // here.
  Voyage().SetState(CVoyage::kArrival);
  auto* welcome = Top<CWelcomeToPortDialog>();
  ASSERT_NE(welcome, nullptr);
  // Has to exist before the Update that saves, since it collects the message boxes raised from
  // then on.
  platform::MessageBoxCapture boxes;
  Click(*welcome, kDialogDoneId);
  welcome->Update(0.03f);
  // The cruise just finished is counted before the goal is judged, so the career record also says
  // 5 and not 4.
  EXPECT_EQ(profile.cruisesCompleted, 5);
  EXPECT_TRUE(profile.careerCompleted);
  EXPECT_EQ(profile.cruisesCompletedForCareer, 5);
  // The ship is the one last played, index 1, and its room count comes from the two cabins added
  // above.
  EXPECT_EQ(profile.ships[1].rooms, 2);
  EXPECT_TRUE(std::filesystem::exists("data/profiles/Ann.ini"));
  std::string career;
  ASSERT_TRUE(MakeCareerSavePath("Ann", 1, career));
  EXPECT_TRUE(std::filesystem::exists(career));
  EXPECT_TRUE(boxes.Messages().empty());
  ASSERT_NE(MenuAtBottom(), nullptr);
  // The menu at the bottom opens on the career page, with the congratulation screen on top of it.
  EXPECT_EQ(MenuAtBottom()->GetState(), kMenuCareer);
  auto* result = Top<CCareerCongratScreen>();
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(std::string(result->GetMessage()).rfind("You have reached the goal of making 1 million dollars after 5 cruises!", 0),
            0u);
  EXPECT_TRUE(IsCareerOverlayShown());
  // The overlay flag also outlives the test, so it is switched off again.
  SetCareerOverlay(false);
  profile.Reset();
}

TEST_F(DialogsTest, ACareerSaveThatFailsIsReported) {
  PlayerProfile& profile = GetPlayerProfile();
  profile.Reset();
  profile.name = "Bea";
  // The profile lies inside a folder named after the player. The plain file written under that
  // folder's name below therefore blocks both the profile and the career save.
  profile.filePath = "data/profiles/Bea/Bea.ini";
  profile.careerGame = true;
  Economy().cash = 1000000.0;
  Voyage().portIndex = 0;
  Voyage().SetState(CVoyage::kArrival);
  auto* welcome = Top<CWelcomeToPortDialog>();
  ASSERT_NE(welcome, nullptr);
  // A file where the career folder should be.
  content_->Write("data/profiles/Bea", "not a folder");
  platform::MessageBoxCapture boxes;
  Click(*welcome, kDialogDoneId);
  welcome->Update(0.03f);
  EXPECT_FALSE(profile.careerCompleted);  // exactly a million is not yet retired
  // The two saves fail separately: a profile that cannot be written does not stop the attempt to
  // save the career, and the boxes appear in that order.
  ASSERT_EQ(boxes.Messages().size(), 2u);
  EXPECT_EQ(boxes.Messages()[0].text, "Your player profile could not be saved.");
  EXPECT_EQ(boxes.Messages()[1].text, "Your career game could not be saved.");
  // The blocking file is removed so that a later test can create a folder there.
  std::filesystem::remove(content_->Path() / "data/profiles/Bea");
  profile.Reset();
}

class EndGameTest : public DialogsTest {
 protected:
  CEndGame* StartEnd(int32_t cause) {
    UseArt(cause == kOutOfFuelCause ? "tugend.bin" : "Iceend.bin");
    // A plain layer placed under the ending, so that the tests can see whether the game below is
    // stopped and later resumed.
    other_ = new CGameActionLayer();
    world_->PushLayer(other_);
    std::unique_ptr<CGameActionLayer> layer = GetVoyageScreenFactory()->MakeEndGame(cause, Voyage());
    // The pointer is taken before the layer is released to the world; the tests only borrow it
    // afterwards. It is null if the factory made another type.
    auto* end = dynamic_cast<CEndGame*>(layer.get());
    world_->PushLayer(layer.release());
    return end;
  }
  // Updates the movie until its message shows.
  CEndGameMessage* RunMovie(CEndGame& end) {
    // The limit of 100 frames, ten seconds of movie time, turns a movie that never ends into a
    // failed test and not a hang. Top then finds no message and returns null.
    for (int frame = 0; frame < 100 && !end.HasMessage(); ++frame) end.Update(0.1f);
    return Top<CEndGameMessage>();
  }
  CGameActionLayer* other_ = nullptr;  // the world's
};

TEST_F(EndGameTest, TheMovieStopsEverythingElseUntilDoneAndThenReturnsToTheMenu) {
  CEndGame* end = StartEnd(1);
  ASSERT_NE(end, nullptr);
  ASSERT_NE(end->GetMovie(), nullptr);
  EXPECT_GT(end->GetMovie()->GetSprite()->FrameCount(), 1);
  // Starting the movie switches off the layers below it but not the ending itself, which must keep
  // receiving updates to reach its message.
  EXPECT_FALSE(other_->IsActive());
  EXPECT_TRUE(end->IsActive());
  // One frame of a movie with several frames must not bring up the message yet.
  end->Update(0.1f);
  EXPECT_FALSE(end->HasMessage());
  CEndGameMessage* message = RunMovie(*end);
  ASSERT_NE(message, nullptr);
  // The movie holds its last frame behind the message and does not wrap to the first.
  EXPECT_EQ(end->GetMovie()->GetSprite()->frameIndex, end->GetMovie()->GetSprite()->FrameCount() - 1);
  EXPECT_EQ(message->GetMessage(), EndCauseOf(1).message);
  Click(*message, kDialogDoneId);
  message->Update(0.03f);
  EXPECT_TRUE(end->IsMarkedForDestroy());
  ASSERT_NE(MenuAtBottom(), nullptr);
  // A lost ship leads to the main page of the menu, not to the title as the notice box does.
  EXPECT_EQ(MenuAtBottom()->GetState(), kMenuMain);
}

TEST_F(EndGameTest, RunningOutOfFuelIsTowedIntoTheNextPort) {
  // Enough cash to pay the whole tow, so the lower limit at zero does not hide the price.
  Economy().cash = 100000.0;
  Economy().reputation = 30.0f;
  Voyage().state = CVoyage::kAtSea;
  CEndGame* end = StartEnd(kOutOfFuelCause);
  ASSERT_NE(end, nullptr);
  CEndGameMessage* message = RunMovie(*end);
  ASSERT_NE(message, nullptr);
  // Distance and consumption are read before Done is clicked, because the tow moves the voyage on
  // to its approach and the price rests on where the ship was.
  const float distance = Voyage().GetRoute()->DistanceToNextPort();
  const float consumption = logic_->GetShipSailing().fuelConsumption;
  Click(*message, kDialogDoneId);
  message->Update(0.03f);
  EXPECT_EQ(Voyage().state, CVoyage::kApproach);
  EXPECT_FLOAT_EQ(Economy().reputation, 28.0f);
  // The float product is formed first and only then widened and tripled, so the exact comparison
  // depends on this order of operations.
  EXPECT_DOUBLE_EQ(Economy().cash, 100000.0 - 3.0 * static_cast<double>(consumption * distance));
  // Unlike the other endings, the tow gives the game back: the layer below runs again, the ending
  // goes away and no menu appears.
  EXPECT_TRUE(other_->IsActive());
  EXPECT_TRUE(end->IsMarkedForDestroy());
  EXPECT_EQ(MenuAtBottom(), nullptr);
}

TEST_F(EndGameTest, ACauseWithoutAMovieShowsItsMessageAtOnce) {
  // Cause 5 has no entry of its own, so there is no movie to wait for and the first Update brings
  // up the message box. The box appears even though its text is empty.
  CEndGame* end = StartEnd(5);
  ASSERT_NE(end, nullptr);
  EXPECT_EQ(end->GetMovie(), nullptr);
  end->Update(0.03f);
  EXPECT_TRUE(end->HasMessage());
  ASSERT_NE(Top<CEndGameMessage>(), nullptr);
  EXPECT_EQ(Top<CEndGameMessage>()->GetMessage(), "");
}

}  // namespace

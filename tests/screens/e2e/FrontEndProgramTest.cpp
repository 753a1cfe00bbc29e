// The release game program on a display of its own, driven like a player
// drives it: the splash screens are clicked away, the main menu's pages are
// opened, and the menu's Quit ends the program. Each step leaves a screenshot in captures/ that
// must show something and differ from the step before; the program's own time
// from its start to the first main-menu frame is printed.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "framework/ByteReader.h"
#include "framework/Settings.h"
#include "ingame/SampleGame.h"
#include "platform/Process.h"
#include "platform/Spawn.h"
#include "support/ProgramRun.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

constexpr auto kPatience = std::chrono::seconds(30);
constexpr int kWidth = 800;
constexpr int kHeight = 600;

std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

uint32_t BigEndian32(const std::string& bytes, size_t at) {
  if (at + 4 > bytes.size()) return 0;
  return static_cast<uint32_t>(static_cast<uint8_t>(bytes[at])) << 24 | static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 1])) << 16 |
         static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 2])) << 8 | static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 3]));
}

// The pixel bytes of an X window dump (its header and colour map skipped).
std::string XwdPixels(const std::string& file) {
  const uint32_t header = BigEndian32(file, 0);
  const uint32_t colours = BigEndian32(file, 76);
  const size_t start = static_cast<size_t>(header) + static_cast<size_t>(colours) * 12;
  return start < file.size() ? file.substr(start) : std::string();
}

size_t DistinctPixels(const std::string& pixels) {
  std::set<uint32_t> seen;
  for (size_t i = 0; i + 4 <= pixels.size() && seen.size() < 64; i += 4 * 97) seen.insert(BigEndian32(pixels, i));
  return seen.size();
}

// Pixels of the dump's rows from `top` down whose colour is the yellow the
// game's notices are drawn in (blue, green, red bytes in the dump).
size_t NoticePixelsBelow(const std::string& pixels, int top) {
  size_t yellow = 0;
  for (size_t i = static_cast<size_t>(top) * kWidth * 4; i + 4 <= pixels.size(); i += 4) {
    const auto* p = reinterpret_cast<const uint8_t*>(pixels.data() + i);
    if (p[0] <= 60 && p[1] >= 240 && p[2] >= 240) ++yellow;
  }
  return yellow;
}

// Screen positions of the main menu's buttons in the 800 x 600 window.
struct Place {
  int x, y;
};

// Where a point of the menu scene's 640 x 480 layout lies on a screen of
// w x h pixels: the scene is scaled to the screen's longer side and centred.
Place ScenePlace(int w, int h, float x, float y) {
  const float scale = static_cast<float>(std::max(w, h)) / 640.0f;
  return {static_cast<int>(static_cast<float>(w) / 2 + scale * (x - 320.0f)),
          static_cast<int>(static_cast<float>(h) / 2 + scale * (y - 240.0f))};
}

// The B, G, R bytes of a dump's pixel on a screen w pixels wide.
std::array<int, 3> PixelAt(const std::string& pixels, int w, Place at) {
  const size_t i = (static_cast<size_t>(at.y) * static_cast<size_t>(w) + static_cast<size_t>(at.x)) * 4;
  if (i + 3 > pixels.size()) return {-1, -1, -1};
  const auto* p = reinterpret_cast<const uint8_t*>(pixels.data() + i);
  return {p[0], p[1], p[2]};
}

// The bytes of a rectangle of an 800 x 600 dump.
std::string Region(const std::string& pixels, Place from, Place to) {
  std::string region;
  for (int y = from.y; y < to.y; ++y) {
    const size_t row = (static_cast<size_t>(y) * kWidth + static_cast<size_t>(from.x)) * 4;
    if (row + static_cast<size_t>(to.x - from.x) * 4 <= pixels.size()) region += pixels.substr(row, static_cast<size_t>(to.x - from.x) * 4);
  }
  return region;
}
constexpr Place kPlay{400, 194}, kOptions{400, 256}, kCredits{400, 319}, kQuit{400, 469};
// The play menu's and the book's, in the same window.
constexpr Place kCareer{400, 194}, kChallenge{400, 256}, kInstantAction{400, 319}, kLoadGame{400, 381};
constexpr Place kBookOk{650, 525}, kBookBack{150, 525};
// The boat and course page's next-course arrow.
constexpr Place kCourseNext{612, 437};
constexpr Place kProfileNew{478, 438}, kProfileDelete{622, 438};
// The load page's Delete, its list's first line and the lines below it.
constexpr Place kLoadDelete{607, 440}, kLoadFirstLine{126, 162}, kLoadBelowFirst{126, 204}, kLoadListEnd{462, 462};
// The dialogs' name field and their left button (OK, YES).
constexpr Place kNameField{400, 256}, kDialogLeft{312, 352};
// The career page's, and the competitors list's Close.
constexpr Place kCareerBigShip{219, 252}, kCareerSmallShip{219, 170}, kCareerBuy{594, 329}, kCareerSail{594, 381},
    kCompetitors{594, 438}, kCompetitorsClose{400, 528};

class FrontEndProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* tool : {"/usr/bin/Xvfb", "/usr/bin/xdotool", "/usr/bin/xwd"}) {
      if (!fs::exists(tool)) GTEST_SKIP() << tool << " is not installed";
    }
    ASSERT_TRUE(fs::exists(testing_support::GameFolder() / "solvantis")) << "the game is not built";
    // A game folder of this test's own, so that what it saves or lists is not
    // seen by the runs beside it, and nothing a player left is seen by it.
    folder_ = testing_support::MakePrivateGameFolder(testing_support::GameFolder(), temp_.Path() / "game");
    program_ = folder_ / "solvantis";
    StartDisplay();
    // The tests run side by side, each its screenshots in a folder of its own.
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    captures_ = fs::path("captures") / (std::string(test->test_suite_name()) + "." + test->name());
    fs::create_directories(captures_);
  }
  void TearDown() override {
    if (game_ > 0) platform::StopProcess(game_);
    display_.reset();
  }

  // A display of this test's own, so parallel tests cannot take its focus.
  // The server picks a free number itself: a number chosen here could be
  // taken by a parallel test's server before ours starts, and the two tests
  // would then click into each other's games.
  void StartDisplay(int width = kWidth, int height = kHeight) {
    display_.reset();
    display_ = std::make_unique<testing_support::VirtualDisplay>(width, height);
    ASSERT_FALSE(display_->Name().empty()) << "Xvfb did not start";
    setenv("DISPLAY", display_->Name().c_str(), 1);
  }

  void StartGame() {
    // Each run writes a log of its own, so no wait is met by an earlier run's lines.
    fs::remove(Log());
    setenv("SOLVANTIS_DEBUG_LOG", Log().c_str(), 1);
    setenv("XDG_CONFIG_HOME", (temp_.Path() / "config").c_str(), 1);
    fs::create_directories(temp_.Path() / "runtime");
    fs::permissions(temp_.Path() / "runtime", fs::perms::owner_all);
    setenv("XDG_RUNTIME_DIR", (temp_.Path() / "runtime").c_str(), 1);
    setenv("ALSOFT_DRIVERS", "null", 1);
    setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
    started_ = Clock::now();
    game_ = platform::StartProcess(program_.string(), {});
    ASSERT_GT(game_, 0);
  }

  // The program's exit status; -1 when it does not end in time (it is then stopped).
  int WaitForExit() {
    int status = 0;
    const auto deadline = Clock::now() + kPatience;
    while (Clock::now() < deadline) {
      if (waitpid(game_, &status, WNOHANG) == game_) {
        game_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return -1;
  }

  std::string Log() const { return (temp_.Path() / "game.log").string(); }

  // Waits for the text to appear in the log after what was already read.
  bool WaitForLog(const std::string& text) {
    const auto deadline = Clock::now() + kPatience;
    while (Clock::now() < deadline) {
      const std::string log = ReadText(Log());
      const size_t at = log.find(text, logRead_);
      if (at != std::string::npos) {
        logRead_ = at + text.size();
        return true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ADD_FAILURE() << "no '" << text << "' in the log:\n" << ReadText(Log()).substr(logRead_);
    return false;
  }

  static void Run(const std::vector<std::string>& arguments) {
    const int id = platform::StartProcess(arguments[0], std::vector<std::string>(arguments.begin() + 1, arguments.end()));
    ASSERT_GT(id, 0) << arguments[0];
    EXPECT_EQ(platform::WaitForProcess(id), 0) << arguments[0] << " " << arguments[1];
  }

  // The game's pointer follows the mouse's motion, so it is pushed into the
  // top left corner first and moved from there to (x, y).
  static void Click(int x, int y) {
    Run({"/usr/bin/xdotool", "mousemove_relative", "--", "-4000", "-4000"});
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    Run({"/usr/bin/xdotool", "mousemove_relative", "--", std::to_string(x), std::to_string(y)});
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    Run({"/usr/bin/xdotool", "click", "1"});
  }

  // Presses the left button at `from`, moves to `to` in steps and lets go.
  static void Drag(Place from, Place to) {
    Run({"/usr/bin/xdotool", "mousemove_relative", "--", "-4000", "-4000"});
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    Run({"/usr/bin/xdotool", "mousemove_relative", "--", std::to_string(from.x), std::to_string(from.y)});
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    Run({"/usr/bin/xdotool", "mousedown", "1"});
    constexpr int kSteps = 6;
    for (int step = 0; step < kSteps; ++step) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      Run({"/usr/bin/xdotool", "mousemove_relative", "--", std::to_string((to.x - from.x) / kSteps),
           std::to_string((to.y - from.y) / kSteps)});
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    Run({"/usr/bin/xdotool", "mouseup", "1"});
  }

  // A screenshot once the page has settled and drawn: not blank, not the
  // previous one (taken again for a few seconds while it is either).
  void Shot(const std::string& name) {
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    const std::string path = (captures_ / (std::to_string(++shots_) + "-" + name + ".xwd")).string();
    std::string pixels;
    for (int attempt = 0; attempt < 20; ++attempt) {
      Run({"/usr/bin/xwd", "-root", "-silent", "-out", path});
      pixels = XwdPixels(ReadText(path));
      if (DistinctPixels(pixels) >= 4 && pixels != previous_) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(250));
    }
    ASSERT_GE(pixels.size(), static_cast<size_t>(kWidth * kHeight)) << path;
    EXPECT_GE(DistinctPixels(pixels), 4u) << path << " is blank";
    EXPECT_NE(pixels, previous_) << path << " shows the same as the step before";
    previous_ = pixels;
  }

  // Starts the program and clicks both splash screens away; prints the time
  // from the start to the menu's first frame that the program itself took:
  // to its first frame, and from each click to its answer. The screenshots
  // and pointer moves between are the test's own time and are left out.
  void StartToMainMenu() {
    logRead_ = 0;
    previous_.clear();
    StartGame();
    ASSERT_TRUE(WaitForLog("Solvantis: first frame\n"));
    // To the first frame, from the first click to the publisher splash's
    // end, from the second click to the menu's first frame.
    Clock::duration parts[3] = {Clock::now() - started_, {}, {}};
    Shot("publisher-splash");
    TimedStep(400, 300, "Splash: publisher logo done\n", parts[1]);
    Shot("maker-splash");
    TimedStep(400, 560, "CMainScreen: first frame\n", parts[2]);
    auto ms = [](Clock::duration d) {
      return static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(d).count());
    };
    std::printf("start to first main-menu frame: %lld ms of the program's own time (first frame %lld, "
                "publisher splash ended %lld, menu drawn %lld; splashes clicked away)\n",
                ms(parts[0] + parts[1] + parts[2]), ms(parts[0]), ms(parts[1]), ms(parts[2]));
    Shot("main-menu");
  }

  // Clicks and waits for the program's answer; adds the time from the click to it.
  void TimedStep(int x, int y, const std::string& logText, Clock::duration& took) {
    Click(x, y);
    const auto clicked = Clock::now();
    ASSERT_TRUE(WaitForLog(logText));
    took += Clock::now() - clicked;
  }

  // Closing the window ends the program in order.
  void CloseWindow() {
    kill(game_, SIGTERM);
    EXPECT_EQ(WaitForExit(), 0) << ReadText(Log()).substr(logRead_);
    EXPECT_TRUE(WaitForLog("Program should quit normally now...\n"));
  }

  void Step(int x, int y, const std::string& logText, const std::string& shot) {
    Click(x, y);
    ASSERT_TRUE(WaitForLog(logText));
    if (!shot.empty()) Shot(shot);
  }

  // From the main menu through Play and Career to the profiles page, where
  // a profile is named in the name entry and created.
  void CreateProfile(const std::string& name) {
    Step(kPlay.x, kPlay.y, "CMainScreen: state 2\n", "play-menu");
    Step(kCareer.x, kCareer.y, "CMainScreen: state 5\n", "profiles");
    Step(kProfileNew.x, kProfileNew.y, "CShellEnterNameScreen: open\n", "name-entry");
    Click(kNameField.x, kNameField.y);
    Run({"/usr/bin/xdotool", "type", "--delay", "120", name});
    Shot("name-typed");
    Step(kDialogLeft.x, kDialogLeft.y, "CMainScreen: profile '" + name + "' created\n", "profile-created");
  }

  testing_support::TempDir temp_;
  fs::path folder_;
  fs::path program_;
  fs::path captures_;
  std::unique_ptr<testing_support::VirtualDisplay> display_;
  int game_ = -1;
  size_t logRead_ = 0;
  int shots_ = 0;
  std::string previous_;
  Clock::time_point started_;
};

struct Route {
  const char* name;
  Place button;
  const char* reached;  // the log line the page writes
  bool quits;           // the button itself ends the program
};

// Each run starts the program, clicks both splashes away, opens one page
// from the main menu and closes the window (the last run quits through the
// menu). The game allows one running copy per folder, so the runs follow
// one another in one test.
TEST_F(FrontEndProgramTest, PassesTheSplashesOpensEachMenuPageAndQuits) {
  const Route routes[] = {
      {"play-menu", kPlay, "CMainScreen: state 2\n", false},
      {"options", kOptions, "CMainScreen: state 3\n", false},
      {"credits", kCredits, "CMainScreen: state 4\n", false},
      {"quit", kQuit, "CMainScreen: quit\n", true},
  };
  for (const Route& route : routes) {
    SCOPED_TRACE(route.name);
    StartToMainMenu();
    Step(route.button.x, route.button.y, route.reached, route.quits ? "" : route.name);
    if (route.quits) {
      EXPECT_EQ(WaitForExit(), 0) << ReadText(Log()).substr(logRead_);
      EXPECT_TRUE(WaitForLog("Program should quit normally now...\n"));
    } else {
      CloseWindow();
    }
  }
}

// The menu's sea rocks on its own: a moment later the menu shows another
// picture, and the options panel slides in over the same sea.
TEST_F(FrontEndProgramTest, TheMainMenusSceneMovesFromMomentToMoment) {
  StartToMainMenu();
  std::this_thread::sleep_for(std::chrono::milliseconds(700));
  Shot("main-menu-a-moment-later");
  Step(kOptions.x, kOptions.y, "CMainScreen: state 3\n", "options-slid-in");
  Shot("options-a-moment-later");
  CloseWindow();
}

// The options page's controls answer the pointer: the scenery control steps
// to its next state, the music's nub is dragged to the silent end, and Back
// stores both in the settings file.
TEST_F(FrontEndProgramTest, TheOptionsPageStoresADetailStepAndADraggedVolume) {
  const fs::path& folder = folder_;
  // In the layout: the scenery control, the music nub at the default half
  // volume, its track's left end and the Back button.
  const Place scenery = ScenePlace(kWidth, kHeight, 320, 246), nub = ScenePlace(kWidth, kHeight, 372, 293),
              silent = ScenePlace(kWidth, kHeight, 250, 293), back = ScenePlace(kWidth, kHeight, 405, 425);
  StartToMainMenu();
  Step(kOptions.x, kOptions.y, "CMainScreen: state 3\n", "options");
  Step(scenery.x, scenery.y, "FwdTo00\n", "options-scenery-low");
  Drag(nub, silent);
  Shot("options-music-silent");
  Step(back.x, back.y, "CMainScreen: state 1\n", "");
  CloseWindow();
  const std::string saved = ReadText((folder / "settings.dat").string());
  CGameSettings settings;
  ByteReader reader(reinterpret_cast<const uint8_t*>(saved.data()), saved.size());
  ASSERT_TRUE(settings.Deserialize(reader)) << "settings.dat of " << saved.size() << " bytes";
  EXPECT_FLOAT_EQ(settings.Display().sceneryDetail, 0.0f) << "the scenery control stepped from high to low";
  EXPECT_FLOAT_EQ(settings.Options().musicVolume, 0.0f);
  EXPECT_FLOAT_EQ(settings.Options().effectsVolume, 1.0f) << "a volume nobody touched";
}

// Play, instant action, the course arrow, the book's OK: the course's chart
// changes with the arrow, and a game on the sample ship and its second course
// loads its level and runs in place of the menu.
TEST_F(FrontEndProgramTest, StartsAGameOnTheSampleShipsSecondCourseFromTheBoatAndCoursePage) {
  // Inside the chart's frame (layout 330 125 210 100).
  const Place from = ScenePlace(kWidth, kHeight, 334, 129), to = ScenePlace(kWidth, kHeight, 536, 221);
  StartToMainMenu();
  Step(kPlay.x, kPlay.y, "CMainScreen: state 2\n", "play-menu");
  Step(kInstantAction.x, kInstantAction.y, "CMainScreen: state 6\n", "boat-and-course");
  const std::string firstChart = Region(previous_, from, to);
  Step(kCourseNext.x, kCourseNext.y, "CMainScreen: course 2 shown\n", "second-course");
  const std::string secondChart = Region(previous_, from, to);
  EXPECT_GE(DistinctPixels(secondChart), 4u) << "the chart is blank";
  EXPECT_NE(secondChart, firstChart) << "the chart did not change";
  Step(kBookOk.x, kBookOk.y, "Adding Cameras.\n", "");
  ASSERT_TRUE(WaitForLog("FrontEndGame: game running on 'data/ships/smallship.ini'\n"));
  ASSERT_TRUE(WaitForLog("FrontEndGame: course 2, route 'Saltmarrow Run'\n"));
  Shot("game-started");
  CloseWindow();
}

// In a running game, Ctrl and the keypad's + brighten the screen, and the
// notice of the new gamma appears on the message layer's line 0 across the
// screen's lower part, in yellow, over the room bookings that open with the game.
TEST_F(FrontEndProgramTest, AGamesNoticeShowsOnTheMessageLayersFirstLine) {
  StartToMainMenu();
  Step(kPlay.x, kPlay.y, "CMainScreen: state 2\n", "play-menu");
  Step(kInstantAction.x, kInstantAction.y, "CMainScreen: state 6\n", "boat-and-course");
  Step(kBookOk.x, kBookOk.y, "FrontEndGame: game running on 'data/ships/smallship.ini'\n", "game-started");
  const size_t yellowBefore = NoticePixelsBelow(previous_, kHeight * 300 / 480);
  // Held, the keys step the gamma every frame, and every step writes its notice.
  Run({"/usr/bin/xdotool", "keydown", "ctrl", "keydown", "KP_Add"});
  ASSERT_TRUE(WaitForLog("Message: Setting Gamma to"));
  Shot("gamma-notice");
  Run({"/usr/bin/xdotool", "keyup", "KP_Add", "keyup", "ctrl"});
  EXPECT_GT(NoticePixelsBelow(previous_, kHeight * 300 / 480), yellowBefore + 200) << "no notice on line 0";
  CloseWindow();
}

// The play menu's book pages, each opened and closed again with BACK (the
// load page's OK without a saved game closes it as well).
TEST_F(FrontEndProgramTest, OpensEachPlayMenuPageAndReturns) {
  StartToMainMenu();
  Step(kPlay.x, kPlay.y, "CMainScreen: state 2\n", "play-menu");
  Step(kLoadGame.x, kLoadGame.y, "CMainScreen: state 7\n", "load-game");
  Step(kBookOk.x, kBookOk.y, "CMainScreen: state 2\n", "");
  Step(kChallenge.x, kChallenge.y, "CMainScreen: state 8\n", "challenge");
  Step(kBookBack.x, kBookBack.y, "CMainScreen: state 2\n", "");
  Step(kCareer.x, kCareer.y, "CMainScreen: state 5\n", "profiles");
  Step(kBookBack.x, kBookBack.y, "CMainScreen: state 2\n", "play-menu-again");
  CloseWindow();
}

// The boat page's ship picture changes with each step of the boat arrows:
// the picture's part of the screen differs from the boat before's.
TEST_F(FrontEndProgramTest, SteppingTheBoatShowsTheNextShipsPicture) {
  constexpr Place kBoatNext{325, 437};
  // Inside the picture's frame (layout 100 125 210 100).
  const Place from = ScenePlace(kWidth, kHeight, 104, 129), to = ScenePlace(kWidth, kHeight, 306, 221);
  StartToMainMenu();
  Step(kPlay.x, kPlay.y, "CMainScreen: state 2\n", "play-menu");
  Step(kInstantAction.x, kInstantAction.y, "CMainScreen: state 6\n", "boat-and-course");
  std::string picture = Region(previous_, from, to);
  for (int boat = 1; boat <= 3; ++boat) {
    SCOPED_TRACE(boat);
    Step(kBoatNext.x, kBoatNext.y, "CMainScreen: boat " + std::to_string(boat) + " shown\n",
         "boat-" + std::to_string(boat));
    const std::string next = Region(previous_, from, to);
    EXPECT_GE(DistinctPixels(next), 4u) << "the picture is blank";
    EXPECT_NE(next, picture) << "the picture did not change";
    picture = next;
  }
  CloseWindow();
}

// The menu fills the screen it runs on, on a display of the window's size
// and on a larger one: the Play button, the menu's panel and the sky are
// drawn where the scene's layout puts them on that screen, and a click on
// the button's place opens the play menu.
TEST_F(FrontEndProgramTest, TheMenuIsDrawnAndClickedInPlaceOnSmallAndLargeScreens) {
  struct Sample {
    float x, y;  // in the scene's layout
    std::array<int, 3> bgr;
    const char* what;
  };
  const Sample samples[] = {{250, 155, {112, 64, 28}, "the Play button"},
                            {230, 300, {66, 34, 14}, "the menu's panel"},
                            {100, 100, {222, 162, 115}, "the sky"}};
  const std::pair<int, int> screens[] = {{kWidth, kHeight}, {1280, 1024}};
  for (const auto& [w, h] : screens) {
    const std::string size = std::to_string(w) + "x" + std::to_string(h);
    SCOPED_TRACE(size);
    StartDisplay(w, h);
    StartToMainMenu();
    for (const Sample& sample : samples) {
      const std::array<int, 3> seen = PixelAt(previous_, w, ScenePlace(w, h, sample.x, sample.y));
      for (int c = 0; c < 3; ++c) EXPECT_NEAR(seen[c], sample.bgr[c], 30) << sample.what << ", channel " << c;
    }
    const Place play = ScenePlace(w, h, 320, 155);
    Step(play.x, play.y, "CMainScreen: state 2\n", "play-menu-" + size);
    CloseWindow();
  }
}

// The profiles page's dialogs: a profile is named in the name entry and
// deleted again after the yes/no question.
TEST_F(FrontEndProgramTest, CreatesAndDeletesAProfileThroughTheDialogs) {
  StartToMainMenu();
  CreateProfile("Sailor");
  Step(kProfileDelete.x, kProfileDelete.y, "CShellYesNoScreen: open\n", "yes-no");
  Step(kDialogLeft.x, kDialogLeft.y, "CMainScreen: profile 'Sailor' deleted\n", "profile-deleted");
  CloseWindow();
}

// A game on the sample ship started by the game's own start and written by
// its own save, as the in-game save screen writes one.
class SampleGameSave : public sample_game::SampleGameTest {
 public:
  void TestBody() override {}
  bool SaveTo(const fs::path& file) {
    const std::string saved = "data/savedgames/" + file.filename().string();
    platform::DebugCapture quiet;
    if (Start() == nullptr || !SaveWholeGame(*world_, saved)) return false;
    std::error_code error;
    return fs::copy_file(saved, file, error);
  }
};

// The program in a folder of its own whose one saved game the game itself
// saved, on the load page that lists it.
class LoadPageProgramTest : public FrontEndProgramTest {
 protected:
  fs::path OpenLoadPageListingAGame() {
    const fs::path& folder = folder_;
    {
      // The sample game works in a folder of its own while it lives.
      SampleGameSave game;
      EXPECT_TRUE(game.SaveTo(folder / "data/savedgames/Harbour.sav"));
    }
    StartToMainMenu();
    Step(kPlay.x, kPlay.y, "CMainScreen: state 2\n", "play-menu");
    Step(kLoadGame.x, kLoadGame.y, "CMainScreen: state 7\n", "load-game-listed");
    return folder;
  }
};

// The load page lists a game the game itself saved; its OK loads it, and
// the game runs in place of the menu until the window is closed.
TEST_F(LoadPageProgramTest, LoadsASavedGameFromTheLoadPage) {
  OpenLoadPageListingAGame();
  Step(kBookOk.x, kBookOk.y, "FrontEndGame: game running on 'data/ships/smallship.ini'\n", "saved-game-loaded");
  std::this_thread::sleep_for(std::chrono::seconds(3));
  Shot("saved-game-running");
  EXPECT_EQ(ReadText(Log()).find("could not be loaded"), std::string::npos);
  CloseWindow();
}

// The load page's Delete, answered Yes, removes the listed game: its name
// leaves the list, the page's own background lies below the first line, and
// nothing of the hidden profiles page shows over it.
TEST_F(LoadPageProgramTest, DeletesASavedGameFromTheLoadPage) {
  const fs::path folder = OpenLoadPageListingAGame();
  const std::string listed = Region(previous_, kLoadFirstLine, Place{kLoadListEnd.x, kLoadBelowFirst.y});
  Step(kLoadDelete.x, kLoadDelete.y, "CShellYesNoScreen: open\n", "delete-yes-no");
  Step(kDialogLeft.x, kDialogLeft.y, "CMainScreen: saved game deleted\n", "");
  Run({"/usr/bin/xdotool", "mousemove", "700", "300"});
  Shot("saved-game-deleted");
  EXPECT_FALSE(fs::exists(folder / "data/savedgames/Harbour.sav"));
  EXPECT_NE(Region(previous_, kLoadFirstLine, Place{kLoadListEnd.x, kLoadBelowFirst.y}), listed)
      << "the name left the list";
  EXPECT_LE(DistinctPixels(Region(previous_, kLoadBelowFirst, kLoadListEnd)), 2u)
      << "only the page's background below the emptied first line";
  CloseWindow();
}

// A saved game that will not load (empty, cut short, a byte flipped) is
// refused with the load page's message; the program goes on, back on the load
// page with its list as it was, and ends in order when the window is closed.
TEST_F(FrontEndProgramTest, ASaveThatWillNotLoadLeavesTheLoadPageAndItsListAsTheyWere) {
  // The refusal's box is logged, not shown: no one clicks it away here.
  setenv("SOLVANTIS_MESSAGE_BOXES", "log", 1);
  const fs::path folder = folder_;
  std::string whole;
  {
    SampleGameSave game;
    ASSERT_TRUE(game.SaveTo(temp_.Path() / "whole.sav"));
    whole = ReadText(temp_.Path() / "whole.sav");
  }
  ASSERT_GT(whole.size(), 64u);
  // A bit flipped in the level's part, which is read only once the level is made.
  std::string flipped = whole;
  const size_t marker = flipped.find("CT_OBJECTS");
  ASSERT_NE(marker, std::string::npos);
  flipped[marker + 3] = static_cast<char>(flipped[marker + 3] ^ 0x04);
  const struct {
    const char* name;
    std::string bytes;
  } saves[] = {{"empty", ""}, {"truncated", whole.substr(0, whole.size() / 2)}, {"flipped", flipped}};
  for (const auto& save : saves) {
    SCOPED_TRACE(save.name);
    std::ofstream(folder / "data/savedgames/Broken.sav", std::ios::binary) << save.bytes;
    std::ofstream(folder / "data/savedgames/Good.sav", std::ios::binary) << whole;
    StartToMainMenu();
    Step(kPlay.x, kPlay.y, "CMainScreen: state 2\n", "play-menu");
    Step(kLoadGame.x, kLoadGame.y, "CMainScreen: state 7\n", "load-page");
    const std::string listed = previous_;
    Step(kBookOk.x, kBookOk.y, "Solvantis: The saved game could not be loaded.\n", "");
    ASSERT_TRUE(WaitForLog("CMainScreen: the saved game was not loaded\n"));
    std::this_thread::sleep_for(std::chrono::seconds(2));
    Shot("load-page-again");
    EXPECT_EQ(kill(game_, 0), 0) << "the program ended";
    // The list's lines, the broken save's still selected, look as they did
    // before the OK (the pointer rests below them in both screenshots).
    const Place from{122, 156}, to{466, 300};
    EXPECT_TRUE(Region(previous_, from, to) == Region(listed, from, to)) << "the load page's list changed";
    EXPECT_TRUE(fs::exists(folder / "data/savedgames/Broken.sav"));
    CloseWindow();
  }
  unsetenv("SOLVANTIS_MESSAGE_BOXES");
}

// The processes whose parent is `parent` (the toolkit's own message box, the
// one shown where the game cannot draw its own, runs in a forked child).
std::vector<int> ChildrenOf(int parent) {
  std::vector<int> children;
  std::error_code error;
  for (const fs::directory_entry& entry : fs::directory_iterator("/proc", error)) {
    const std::string stat = ReadText(entry.path() / "stat");
    const size_t end = stat.rfind(')');
    if (end == std::string::npos) continue;
    std::istringstream fields(stat.substr(end + 2));
    char state = 0;
    int ppid = 0;
    fields >> state >> ppid;
    if (ppid == parent) children.push_back(std::atoi(entry.path().filename().c_str()));
  }
  return children;
}

// A ship whose model file is missing or cut short cannot be sailed: the
// start is refused with a box naming the file. The game is then killed while
// the box still shows: the box must not keep the game's single-instance lock,
// so the next start gets its window.
TEST_F(FrontEndProgramTest, AShipWithoutItsModelIsRefusedByNameAndAKilledGamesBoxKeepsNoLock) {
  const fs::path built = testing_support::GameFolder() / "data/ships";
  const std::string model = ReadText(built / "coaster/coaster.mesh");
  ASSERT_GT(model.size(), 64u);
  const struct {
    const char* name;
    bool present;
    std::string bytes;
  } cases[] = {{"missing", false, ""}, {"truncated", true, model.substr(0, model.size() / 2)}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The model in this run's folder is a link to the built one: the link
    // goes, and a file of the run's own takes its place.
    const fs::path mesh = folder_ / "data/ships/coaster/coaster.mesh";
    fs::remove(mesh);
    if (c.present) std::ofstream(mesh, std::ios::binary) << c.bytes;
    StartToMainMenu();
    Step(kPlay.x, kPlay.y, "CMainScreen: state 2\n", "play-menu");
    Step(kInstantAction.x, kInstantAction.y, "CMainScreen: state 6\n", "boat-and-course");
    Step(kBookOk.x, kBookOk.y,
         "Solvantis: The game could not be started: the ship's model 'data\\ships\\coaster\\coaster.mesh' is "
         "missing or damaged.\n",
         "");
    EXPECT_NE(ReadText(Log()).find("CShip: the ship's mesh 'data\\ships\\coaster\\coaster.mesh' could not be loaded.\n"),
              std::string::npos);
    // The box lies across the upper half of the screen, drawn on its own.
    std::this_thread::sleep_for(std::chrono::seconds(2));
    Shot("message-box");
    EXPECT_GE(DistinctPixels(Region(previous_, {0, 150}, {kWidth, 280})), 3u) << "no box on the screen";
    const std::vector<int> boxes = ChildrenOf(game_);
    kill(game_, SIGKILL);
    WaitForExit();
    logRead_ = 0;
    StartGame();
    EXPECT_TRUE(WaitForLog("Solvantis: first frame\n"));
    EXPECT_EQ(ReadText(Log()).find("already running"), std::string::npos);
    Shot("started-again");
    CloseWindow();
    for (const int box : boxes) kill(box, SIGKILL);
  }
}

// Where a top-level window other than the game's own lies on the display:
// the box is a window of its own, found by a walk of the window tree. False
// while none shows.
struct WindowPlace {
  int x = 0, y = 0, w = 0, h = 0;
};
bool FindBoxWindow(const fs::path& scratch, const std::string& title, WindowPlace& place) {
  const fs::path tree = scratch / "window-tree.txt";
  fs::remove(tree);
  testing_support::WaitForExit(testing_support::Spawn("/usr/bin/xwininfo", {"-root", "-tree"}, {}, tree));
  std::ifstream in(tree);
  for (std::string line; std::getline(in, line);) {
    const size_t name = line.find(" \"" + title + "\": ");
    const size_t geometry = line.find(")  ", name == std::string::npos ? line.size() : name);
    if (geometry == std::string::npos) continue;
    WindowPlace found;
    if (std::sscanf(line.c_str() + geometry + 3, "%dx%d+%d+%d", &found.w, &found.h, &found.x, &found.y) != 4) continue;
    if (found.w == kWidth && found.h == kHeight) continue;
    place = found;
    return true;
  }
  return false;
}

// A box the running game shows is answered as a person answers it, by a click
// on its button or by Return: it leaves the screen, and the game goes on
// where it was (its page answers the next click).
TEST_F(FrontEndProgramTest, AMessageBoxIsAnsweredByAClickOnItsButtonOrByReturn) {
  // A ship without its model is refused with a box.
  fs::remove(folder_ / "data/ships/coaster/coaster.mesh");
  const struct {
    const char* name;
    bool click;
  } answers[] = {{"click", true}, {"Return", false}};
  for (const auto& answer : answers) {
    SCOPED_TRACE(answer.name);
    StartToMainMenu();
    Step(kPlay.x, kPlay.y, "CMainScreen: state 2\n", "play-menu");
    Step(kInstantAction.x, kInstantAction.y, "CMainScreen: state 6\n", "boat-and-course");
    Step(kBookOk.x, kBookOk.y, "Solvantis: The game could not be started", "");
    WindowPlace box;
    const auto deadline = Clock::now() + kPatience;
    while (!FindBoxWindow(temp_.Path(), "Solvantis", box) && Clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ASSERT_GT(box.w, 0) << "no box on the display";
    Shot("message-box");
    // The box's own grey in its middle, left of its text's end.
    const Place inside{box.x + 8, box.y + box.h / 2};
    EXPECT_EQ(PixelAt(previous_, kWidth, inside), (std::array<int, 3>{0xC8, 0xD0, 0xD4})) << "the box is not drawn";
    if (answer.click) {
      Run({"/usr/bin/xdotool", "mousemove", std::to_string(box.x + box.w / 2), std::to_string(box.y + box.h - 29)});
      std::this_thread::sleep_for(std::chrono::milliseconds(150));
      Run({"/usr/bin/xdotool", "click", "1"});
    } else {
      Run({"/usr/bin/xdotool", "key", "Return"});
    }
    const auto gone = Clock::now() + kPatience;
    while (FindBoxWindow(temp_.Path(), "Solvantis", box) && Clock::now() < gone) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    EXPECT_FALSE(FindBoxWindow(temp_.Path(), "Solvantis", box)) << "the box is still shown";
    Shot("box-answered");
    EXPECT_NE(PixelAt(previous_, kWidth, inside), (std::array<int, 3>{0xC8, 0xD0, 0xD4})) << "the box is still drawn";
    Step(kBookBack.x, kBookBack.y, "CMainScreen: state 2\n", "play-menu-again");
    CloseWindow();
  }
}

// The career through the profiles page: a new profile opens the career page,
// the competitors list lies over it and closes, a ship is chosen, the small
// ship bought and sailed on its course.
TEST_F(FrontEndProgramTest, OpensTheCareerPageBuysTheSmallShipAndSetsSail) {
  StartToMainMenu();
  CreateProfile("Skipper");
  struct CareerStep {
    Place place;
    const char* reached;
    const char* shot;
  };
  const CareerStep steps[] = {
      {kBookOk, "CMainScreen: state 9\n", "career"},
      {kCompetitors, "CCompetitorsScreen: open\n", "competitors"},
      {kCompetitorsClose, "CCompetitorsScreen: closed\n", "career-again"},
      {kCareerBigShip, "CCareerPage: Big Ship chosen\n", "career-big-ship"},
      {kCareerSmallShip, "CCareerPage: Small Ship chosen\n", ""},
      {kCareerBuy, "CCareerPage: bought the Small Ship\n", "career-bought"},
      {kCareerSail, "Adding Cameras.\n", ""},
  };
  for (const CareerStep& step : steps) Step(step.place.x, step.place.y, step.reached, step.shot);
  ASSERT_TRUE(WaitForLog("FrontEndGame: game running on 'data/ships/smallship.ini'\n"));
  Shot("career-game-started");
  CloseWindow();
}

}  // namespace

// The starter's window contents on a scripted host: its 33 ms steps, the
// ignored early clicks, what each button does, and its sample art.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "starter/StarterApp.h"
#include "starter/StarterMain.h"
#include "platform/Clock.h"
#include "platform/DebugSink.h"
#include "platform/net/Socket.h"
#include "starter/UpdateProgressView.h"
#include "starter/UpdateStatusWindow.h"
#include "support/ProgramRun.h"
#include "support/TempDir.h"
#include "tools/SampleStarterArt.h"

namespace {

// Time stands still unless a test moves now: Sleep records the wait without advancing the clock.
// Starts and messages are recorded as well, so no program runs and no dialog opens.
class ScriptedHost : public StarterHost {
 public:
  uint32_t Now() override { return now; }
  void Sleep(uint32_t milliseconds) override { sleeps.push_back(milliseconds); }
  // Returns the level and does not clear it, so a test has to lower buttonDown itself to release
  // the button.
  bool TakeMouseButtons() override { return buttonDown; }
  // Doubles as the step counter, since the app asks for the cursor once in each 33 ms step.
  void GetCursorPos(int& x, int& y) override {
    ++steps;
    x = cursorX;
    y = cursorY;
  }
  void PostClose() override { ++closes; }
  void Present(const uint8_t*, int width, int height, int) override {
    ++presents;
    EXPECT_EQ(width, 640);
    EXPECT_EQ(height, 480);
  }
  // Path and arguments go into one flat list, so a start with one argument adds two entries.
  bool StartProgram(const std::string& path, const std::vector<std::string>& arguments) override {
    started.push_back(path);
    for (const std::string& word : arguments) started.push_back(word);
    return startSucceeds;
  }
  void ShowMessage(const char* caption, const char* text) override {
    messages.push_back(std::string(caption) + "|" + text);
  }
  void SetWaitCursor(bool) override {}

  uint32_t now = 1000;
  bool buttonDown = false;
  int cursorX = 0, cursorY = 0;
  int steps = 0, closes = 0, presents = 0;
  bool startSucceeds = true;
  std::vector<uint32_t> sleeps;
  std::vector<std::string> started;
  std::vector<std::string> messages;
};

// Ticks (the update runs beside them) until the update has ended and shown
// its status; false when it is still going after a generous while.
bool TickUntilUpdated(CStarterApp& app, ScriptedHost& host) {
  // At most 3000 rounds with a real 10 ms sleep, about 30 seconds. The scripted clock makes each
  // tick due, while the real sleep gives the update running beside it time to get on.
  for (int attempt = 0; attempt < 3000; ++attempt) {
    host.now += kStarterStepMs + 1;
    app.Tick();
    if (!app.IsUpdating()) return true;
    platform::SleepMilliseconds(10);
  }
  return false;
}

const std::string kSourceFolder = std::string(SOLVANTIS_SOURCE_DIR) + "/";

class StarterAppTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // These names are in lower case while the app's messages say Data/UI/Updater/Main.bin, so on a
    // case-sensitive file system the art is found only if the lookup accepts another case.
    std::filesystem::create_directories(dir.Path() / "data/ui/updater");
    ASSERT_TRUE(WriteSampleStarterArtFile((dir.Path() / "data/ui/updater/main.bin").string()));
  }
  // One 33 ms step and its frame.
  void Step() {
    // 34 ms is past one step and short of two, so a call runs one step and one frame.
    host.now += kStarterStepMs + 1;
    app.Tick();
  }
  // Aims at the middle of the button, holds it down for one step and gives the release two more. A
  // click thus moves the clock by 3 * 34 = 102 ms.
  void ClickAt(const SampleButtonPlace& place) {
    host.cursorX = (place.left + place.right) / 2;
    host.cursorY = (place.top + place.bottom) / 2;
    host.buttonDown = true;
    Step();
    host.buttonDown = false;
    Step();
    Step();
  }

  // The order matters: cwd needs dir's path, and app takes host, config and host.now, so these
  // must be built before it. The app exists before SetUp writes the art, which works because the
  // art is loaded in Init; each test calls that itself and can change the files first.
  testing_support::TempDir dir;
  testing_support::ScopedWorkingDirectory cwd{dir.Path()};
  ScriptedHost host;
  StarterConfig config;
  CStarterApp app{host, config, host.now};
};

TEST_F(StarterAppTest, ShortWaitsSleepAndStallsCatchUpBeforeOneDraw) {
  ASSERT_TRUE(app.Init("", false));
  // 20 of the 33 ms have passed, so the tick sleeps the remaining 13 and draws nothing.
  host.now += 20;
  EXPECT_FALSE(app.Tick());
  EXPECT_EQ(host.sleeps, std::vector<uint32_t>{13});
  EXPECT_EQ(host.presents, 0);
  // 20 + 80 = 100 ms holds three whole steps of 33 ms with 1 ms over, and the three share one
  // frame.
  host.now += 80;  // 100 ms since the time base
  EXPECT_TRUE(app.Tick());
  EXPECT_EQ(host.steps, 3);
  EXPECT_EQ(host.presents, 1);
}

TEST_F(StarterAppTest, SampleArtGivesBackdropAndButtonSprites) {
  platform::DebugCapture capture;
  ASSERT_TRUE(app.Init("", false));
  EXPECT_FALSE(capture.Contains("Error Loading Artset")) << "the absent main art set is optional";
  EXPECT_NE(app.GetScreen().backdrop, nullptr);
  ASSERT_EQ(app.GetUI().GetElementCount(), 4u);
  Step();
  // Row 100, column 10 of the 640 pixel wide buffer.
  EXPECT_NE(app.GetBackBuffer()[100 * 640 + 10], 0) << "the backdrop was drawn";
}

TEST_F(StarterAppTest, MissingArtLeavesAWorkingWindow) {
  // Must come before Init, which reads the file.
  std::filesystem::remove(dir.Path() / "data/ui/updater/main.bin");
  platform::DebugCapture capture;
  ASSERT_TRUE(app.Init("", false));
  EXPECT_FALSE(capture.Contains("Error Loading Artset: Data/Main.bin"));
  EXPECT_TRUE(capture.Contains("Error Loading Artset: Data/UI/Updater/Main.bin\n"));
  EXPECT_EQ(app.GetScreen().backdrop, nullptr);
  // The buttons do not depend on the art: the count is the same four as with it.
  EXPECT_EQ(app.GetUI().GetElementCount(), 4u);
  Step();
  EXPECT_EQ(host.presents, 1);
}

TEST_F(StarterAppTest, MainArtSetIsUsedWhenPresent) {
  // The updater's own set is gone after the move, so the backdrop can only come from
  // data/main.bin, and the missing updater set must not be reported.
  std::filesystem::rename(dir.Path() / "data/ui/updater/main.bin", dir.Path() / "data/main.bin");
  platform::DebugCapture capture;
  ASSERT_TRUE(app.Init("", false));
  EXPECT_NE(app.GetScreen().backdrop, nullptr);
  EXPECT_FALSE(capture.Contains("Error Loading Artset"));
}

TEST_F(StarterAppTest, ClicksInTheFirstHalfSecondAreIgnored) {
  ASSERT_TRUE(app.Init("", false));
  ClickAt(kSampleStarterButtons[1]);
  EXPECT_TRUE(host.started.empty()) << "about 100 ms after the start";
  // Added to the time the first click took, this puts the clock past the delay, so the same click
  // now counts.
  host.now += kStarterClickDelayMs;
  app.Tick();
  ClickAt(kSampleStarterButtons[1]);
  EXPECT_EQ(host.started, (std::vector<std::string>{kWebPageOpener, config.publisherSite}));
}

TEST_F(StarterAppTest, PlayStartsTheGameAndQuitsOrSaysItIsMissing) {
  ASSERT_TRUE(app.Init("", false));
  host.now += kStarterClickDelayMs + 1;
  app.Tick();
  ClickAt(kSampleStarterButtons[0]);
  // Caption and text are joined with a bar by the scripted host.
  EXPECT_EQ(host.messages, std::vector<std::string>{"ERROR|Game not found."});
  EXPECT_FALSE(app.IsQuitting());
  // The working directory is the temporary folder, so this is the file found as ./solvantis. Its
  // contents do not matter, because the host only records the start.
  std::ofstream(dir.Path() / "solvantis") << "game";
  ClickAt(kSampleStarterButtons[0]);
  EXPECT_EQ(host.started, std::vector<std::string>{"./solvantis"});
  EXPECT_TRUE(app.IsQuitting());
}

TEST_F(StarterAppTest, OnlyWebAddressesGoToTheOpener) {
  struct Case {
    const char* address;
    bool opened;
  };
  // A web scheme alone is not enough: the address with a space in it is refused too, as are
  // another scheme, a word that looks like an option and the empty string.
  const Case cases[] = {
      {"https://www.varnholt.example/", true}, {"http://quillmoor.example/news", true},
      {"file:///etc/passwd", false},           {"--help", false},
      {"https://a.example/ x", false},         {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsWebAddress(c.address), c.opened) << c.address;
}

TEST(StarterUpdateModeTest, UpdateArgumentRunsTheUpdateOnTheFirstTickAndShowsItsStatus) {
  testing_support::TempDir dir;
  testing_support::ScopedWorkingDirectory cwd{dir.Path()};
  ScriptedHost host;
  StarterConfig config;
  config.updateHost = "127.0.0.1";
  config.updatePort = 1;  // nothing listens there
  CStarterApp app(host, config, host.now);
  // The second argument asks for the update, so no button has to be clicked.
  ASSERT_TRUE(app.Init("", true));
  host.now += kStarterStepMs + 1;
  app.Tick();
  // The update runs beside the ticks, so the refused connection may be reported within this first
  // tick or only later. Both are accepted here, and the wait below settles it.
  EXPECT_TRUE(app.IsUpdating() || !host.messages.empty());
  ASSERT_TRUE(TickUntilUpdated(app, host));
  ASSERT_EQ(host.messages.size(), 1u);
  // rfind from position 0 can match only at the start, so this checks a prefix; the error text
  // after it may vary.
  EXPECT_EQ(host.messages[0].rfind("Update Status|Connecting To Server...\r\n", 0), 0u) << host.messages[0];
  EXPECT_NE(host.messages[0].find("Error: "), std::string::npos) << "the socket's reason: " << host.messages[0];
}

// A server that takes the connection and never says a word: the window keeps
// drawing while the update waits, and pressing Update again cancels it.
TEST(StarterUpdateModeTest, ASilentServerLeavesTheWindowResponsiveAndCancelEndsTheRun) {
  using namespace platform::net;
  // The socket listens but never accepts. The system still completes the client's connection, so
  // the update gets past connecting and then waits for a greeting that never comes.
  const SocketHandle silent = OpenTcpSocket();
  ASSERT_NE(silent, kInvalidSocket);
  // Port 0 lets the system choose a free port, which LocalAddress reads back for the config.
  ASSERT_EQ(Bind(silent, SocketAddress{LoopbackAddress(), 0}), 0);
  ASSERT_EQ(Listen(silent, 4), 0);
  SocketAddress bound;
  ASSERT_TRUE(LocalAddress(silent, bound));

  testing_support::TempDir dir;
  testing_support::ScopedWorkingDirectory cwd{dir.Path()};
  ScriptedHost host;
  StarterConfig config;
  config.updateHost = "127.0.0.1";
  config.updatePort = bound.port;
  CStarterApp app(host, config, host.now);
  ASSERT_TRUE(app.Init("", true));
  // Only scripted time passes here, 5 * 34 = 170 ms. A tick that waited for the server would hang
  // instead of returning true for a drawn frame.
  for (int frame = 0; frame < 5; ++frame) {
    host.now += kStarterStepMs + 1;
    EXPECT_TRUE(app.Tick()) << "frame " << frame << " was drawn while the server is silent";
  }
  EXPECT_TRUE(app.IsUpdating());
  EXPECT_TRUE(host.messages.empty());
  // Selects the button directly, without a scripted cursor or press. With an update running, the
  // next tick takes this as a request to cancel.
  app.GetUI().SetStateIfId(kStarterUpdateButton, kUIStateSelected);
  ASSERT_TRUE(TickUntilUpdated(app, host));
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_NE(host.messages[0].find("Update cancelled.\r\n"), std::string::npos) << host.messages[0];
  EXPECT_EQ(host.messages[0].find("Update Complete."), std::string::npos);
  // Kept open until the run has ended, so that the update ends by the cancel and not by a closed
  // connection.
  CloseSocket(silent);
}

TEST(StarterArgumentsTest, UpdateIsAskedInAnyCaseAnywhere) {
  struct Case {
    std::vector<std::string> words;
    bool update;
  };
  // "-update" may stand inside a longer word and in any position, as "now-update" in second place
  // shows, but the dash is required.
  const Case cases[] = {
      {{}, false}, {{"-UpDate"}, true}, {{"x", "now-update"}, true}, {{"update"}, false}, {{"_execl", "two"}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(AsksForUpdate(c.words), c.update) << testing::PrintToString(c.words);
}

TEST(StarterArtSetsTest, EverySetIsReleasedOnce) {
  CArtSet* set = CreateArtSet();
  // The count covers the sets of the whole process, so exactly 1 also requires that tests run
  // earlier in it have released theirs.
  EXPECT_EQ(OpenArtSetCount(), 1u);
  EXPECT_TRUE(ReleaseArtSet(set));
  // The pointer is stale by now, so the release must recognise that it is no longer an open set,
  // answer false and leave the count at 0.
  EXPECT_FALSE(ReleaseArtSet(set));
  EXPECT_EQ(OpenArtSetCount(), 0u);
}

TEST(StarterArtSetsTest, GeneratedSampleArtMatchesItsWriter) {
  std::ifstream in(testing_support::GameFolder() / "data/ui/updater/main.bin", std::ios::binary);
  ASSERT_TRUE(in);
  const std::vector<uint8_t> generated{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  // Compares byte for byte, so a change to the writer fails here until the file in the game folder
  // is generated again.
  EXPECT_EQ(generated, WriteSampleStarterArtSet());
}

// The window's status band holds the last lines of the status, at most its
// line count of them.
TEST(UpdateProgressViewTest, TheBandShowsTheLastLinesOfTheStatus) {
  struct Case {
    const char* status;
    const char* shown;
  };
  // With room for three lines, "a b c d" loses its first. Empty lines take no room, a last line
  // without an ending still counts, and the result has no trailing line feed.
  const Case cases[] = {
      {"", ""},
      {"Connecting To Server...\r\n", "Connecting To Server..."},
      {"a\r\nb\r\nc\r\n", "a\nb\nc"},
      {"a\r\nb\r\nc\r\nd\r\n", "b\nc\nd"},
      {"a\r\n\r\n\r\nb\r\nc", "a\nb\nc"},
  };
  for (const Case& c : cases) EXPECT_EQ(LastStatusLines(c.status, kUpdateProgressLines), c.shown) << c.status;
}

TEST(UpdateStatusWindowTest, ShowsTheGatheredTextOnceOkIsEnabled) {
  ScriptedHost host;
  CUpdateStatusWindow status;
  status.AppendStatus("Connecting To Server...\r\n");
  // Null adds nothing, as the unchanged text at the end shows.
  status.AppendStatus(nullptr);
  // Returns false and shows nothing before the OK button is enabled; the single message at the end
  // covers both calls.
  EXPECT_FALSE(status.ShowWhenDone(host));
  status.EnableOkButton();
  EXPECT_TRUE(status.ShowWhenDone(host));
  EXPECT_EQ(host.messages, std::vector<std::string>{"Update Status|Connecting To Server...\r\n"});
}

}  // namespace

// The game program of the game folder, each run on an X server of its own: it
// opens its window, runs frames, lets a second start raise it and exit at once,
// passes its splash screens on Esc, and quits in order when asked to close.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "support/ProgramRun.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ReadText;
using testing_support::WaitFor;
using testing_support::WaitForExit;

uint32_t LittleU32(const std::string& bytes, size_t at) {
  uint32_t value = 0;
  for (size_t i = 4; i-- > 0;) value = value << 8 | static_cast<uint8_t>(bytes[at + i]);
  return value;
}

// The colours of a 24-bit bottom-up BMP, 0xRRGGBB in file order; empty for
// any other file.
std::vector<uint32_t> BitmapPixels(const std::string& file) {
  if (file.size() < 54 || file.compare(0, 2, "BM") != 0 || (LittleU32(file, 28) & 0xFFFF) != 24) return {};
  const uint32_t offset = LittleU32(file, 10), width = LittleU32(file, 18), height = LittleU32(file, 22);
  const size_t rowBytes = (size_t{width} * 3 + 3) / 4 * 4;
  if (width > 1u << 14 || height > 1u << 14 || offset + rowBytes * height > file.size()) return {};
  std::vector<uint32_t> pixels;
  for (size_t y = 0; y < height; ++y) {
    for (size_t x = 0; x < width; ++x) pixels.push_back(LittleU32(file, offset + y * rowBytes + x * 3) & 0xFFFFFF);
  }
  return pixels;
}

// The colours of the movie's last frame of `pixels` 32-bit pixels (its last
// "00db" chunk of that size).
std::vector<uint32_t> LastMovieFrame(const std::string& avi, size_t pixels) {
  std::string header = "00db";
  for (int shift = 0; shift < 32; shift += 8) header += static_cast<char>(pixels * 4 >> shift & 0xFF);
  const size_t at = avi.rfind(header);
  if (at == std::string::npos || at + 8 + pixels * 4 > avi.size()) return {};
  std::vector<uint32_t> frame(pixels);
  for (size_t i = 0; i < pixels; ++i) frame[i] = LittleU32(avi, at + 8 + i * 4) & 0xFFFFFF;
  return frame;
}

class ProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(fs::exists(testing_support::GameFolder() / "solvantis")) << "the game is not built";
    // The game runs in a pristine folder of this test's own: it sees nothing a
    // player left, and its captures and settings stay out of the built one.
    const fs::path folder = temp_.Path() / "game";
    program_ = testing_support::MakePrivateGameFolder(testing_support::GameFolder(), folder) / "solvantis";
    ASSERT_FALSE(display_.Name().empty()) << "no Xvfb server could be started";
    fs::create_directories(temp_.Path() / "runtime");
  }
  void TearDown() override { testing_support::KillRunning(started_); }

  // Starts the program with its debug output in logName.
  pid_t Start(const std::string& logName) {
    const pid_t pid = testing_support::Spawn(
        program_, {},
        {"DISPLAY=" + display_.Name(), "SOLVANTIS_DEBUG_LOG=" + (temp_.Path() / logName).string(),
         "XDG_CONFIG_HOME=" + (temp_.Path() / "config").string(),
         "XDG_RUNTIME_DIR=" + (temp_.Path() / "runtime").string(), "ALSOFT_LOGLEVEL=3"});
    if (pid > 0) started_.push_back(pid);
    return pid;
  }
  // A key pressed on the test's display, where the game's window has the focus.
  void PressKey(const std::string& key) {
    const pid_t xdotool =
        testing_support::Spawn("/usr/bin/xdotool", {"key", key}, {"DISPLAY=" + display_.Name()});
    ASSERT_GT(xdotool, 0) << "xdotool is missing";
    EXPECT_EQ(WaitForExit(xdotool), 0);
  }

  std::string Log(const std::string& name) const { return ReadText(temp_.Path() / name); }
  bool LogHas(const std::string& name, const std::string& text) const {
    return Log(name).find(text) != std::string::npos;
  }
  bool WaitForFirstFrame(const std::string& name) const {
    return WaitFor([&] { return LogHas(name, "Solvantis: first frame\n"); });
  }

  testing_support::TempDir temp_;
  testing_support::VirtualDisplay display_;
  fs::path program_;
  std::vector<pid_t> started_;
};

TEST_F(ProgramTest, OpensItsWindowRunsFramesRaisesForASecondStartAndQuitsInOrder) {
  const pid_t first = Start("first.log");
  ASSERT_GT(first, 0);
  ASSERT_TRUE(WaitForFirstFrame("first.log")) << Log("first.log");
  EXPECT_TRUE(LogHas("first.log", "Solvantis: window 800 x 600\n"));
  // OpenAL's own messages reach the same debug output.
  EXPECT_TRUE(WaitFor([&] { return LogHas("first.log", "OpenAL: "); })) << Log("first.log");

  // A second start while the first runs asks it for its window and ends at once.
  const pid_t second = Start("second.log");
  ASSERT_GT(second, 0);
  EXPECT_EQ(WaitForExit(second), 0);
  EXPECT_TRUE(LogHas("second.log", "Solvantis: already running; asked the running game to show its window\n"))
      << Log("second.log");
  EXPECT_FALSE(LogHas("second.log", "Solvantis: window"));
  EXPECT_TRUE(WaitFor([&] { return LogHas("first.log", "Solvantis: a second start asked for the window\n"); }))
      << Log("first.log");

  // The quit request a window close gives.
  kill(first, SIGTERM);
  EXPECT_EQ(WaitForExit(first), 0) << Log("first.log");
  const std::string log = Log("first.log");
  EXPECT_NE(log.find("Program should quit normally now...\n"), std::string::npos) << log;
  std::smatch frames;
  ASSERT_TRUE(std::regex_search(log, frames, std::regex("Solvantis: ([0-9]+) frames\n"))) << log;
  EXPECT_GT(std::stoul(frames[1].str()), 0u);

  // The install folder is the program's own folder.
  const std::string registry = ReadText(temp_.Path() / "config" / "solvantis" / "registry.ini");
  EXPECT_NE(registry.find("InstallDirectory=" + program_.parent_path().string()), std::string::npos) << registry;
}

TEST_F(ProgramTest, EscPassesTheSplashScreensToTheMainMenuAndCloseEndsTheProgram) {
  const pid_t game = Start("game.log");
  ASSERT_GT(game, 0);
  ASSERT_TRUE(WaitForFirstFrame("game.log")) << Log("game.log");
  // Each Esc cuts one splash screen short; the main menu follows them.
  EXPECT_TRUE(WaitFor([&] {
    PressKey("Escape");
    return LogHas("game.log", "CMainScreen: first frame\n");
  })) << Log("game.log");
  kill(game, SIGTERM);
  EXPECT_EQ(WaitForExit(game), 0) << Log("game.log");
  EXPECT_TRUE(LogHas("game.log", "Program should quit normally now...\n")) << Log("game.log");
}

// The movie-capture code word typed during play turns the movie mode on:
// every frame after it goes into the AVI file in the game folder's captures/.
TEST_F(ProgramTest, TheMovieCaptureWordRecordsFramesIntoTheCaptureFolder) {
  const fs::path movie = program_.parent_path() / "captures" / "movie.avi";
  std::error_code ignored;
  const pid_t game = Start("movie.log");
  ASSERT_GT(game, 0);
  ASSERT_TRUE(WaitForFirstFrame("movie.log")) << Log("movie.log");
  const pid_t typing =
      testing_support::Spawn("/usr/bin/xdotool", {"type", "--delay", "60", "shipscameras"}, {"DISPLAY=" + display_.Name()});
  ASSERT_GT(typing, 0) << "xdotool is missing";
  EXPECT_EQ(WaitForExit(typing), 0);
  EXPECT_TRUE(WaitFor([&] { return LogHas("movie.log", "Movie Capture enabled.\n"); })) << Log("movie.log");
  // A few frames of 800 x 600 (each well over a megabyte) are enough.
  EXPECT_TRUE(WaitFor([&] { return fs::exists(movie) && fs::file_size(movie, ignored) > 4u << 20; }))
      << Log("movie.log");
  kill(game, SIGTERM);
  EXPECT_EQ(WaitForExit(game), 0) << Log("movie.log");
  const std::string avi = ReadText(movie);
  EXPECT_EQ(avi.substr(0, 4), "RIFF");
  EXPECT_EQ(avi.substr(8, 4), "AVI ");
  // Each frame went through the bitmap the present saved: the movie's last
  // frame is the last bitmap, rows bottom first in both.
  const std::string bitmap = ReadText(program_.parent_path() / "captures" / "temp.bmp");
  const std::vector<uint32_t> saved = BitmapPixels(bitmap);
  const std::vector<uint32_t> last = LastMovieFrame(avi, saved.size());
  ASSERT_FALSE(saved.empty()) << "the saved frame is no 24-bit bitmap";
  ASSERT_EQ(last.size(), saved.size()) << "the movie's last frame";
  EXPECT_TRUE(last == saved) << "the movie's last frame is not the saved one";
  EXPECT_NE(std::count(saved.begin(), saved.end(), saved.front()), static_cast<ptrdiff_t>(saved.size()))
      << "the frame is one colour";
}

}  // namespace

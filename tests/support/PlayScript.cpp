#include "support/PlayScript.h"

#include <signal.h>
#include <sys/wait.h>

#include <charconv>
#include <chrono>
#include <cstdio>
#include <algorithm>
#include <map>
#include <sstream>
#include <thread>

#include "support/TempDir.h"

namespace testing_support {
namespace {

namespace fs = std::filesystem;

// A simulated minute takes longest in the dev build at the highest scale.
constexpr double kSoakMinutePatience = 120.0;
// A loaded machine runs the dev build at a few frames a second: the pointer
// rests where it was moved, and a press is held, for longer than a frame, so
// no frame sees the move and the press, or the press and the release, at once.
// The game's windows read the button once a frame, so a press shorter than a
// frame is lost to them; with several games on a core a frame has taken over
// 400 ms.
constexpr std::chrono::milliseconds kPointerRest{300};
constexpr std::chrono::milliseconds kPressHold{700};
// Allocators keep some slack: a flat tail may still wobble this much.
constexpr double kSoakGrowthPercent = 5.0;

// What fails every run wherever it turns up in the program's debug log or
// output: a sanitizer's report, a file the game could not find or load, and a
// file or name the game refused. A script forbids more of its own.
std::vector<std::string> RunFaults() {
  return {"ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "runtime error:",
          "Error Loading", "Failed to load", "not found!", "cannot load", "cannot read",
          "' refused", "SavedGame: refused", "PlayerProfile: refused"};
}

// A fresh game folder has no settings yet, and no texture-font cache until
// the game has built a font once: the game says so and writes the file.
bool ExpectedLine(const std::string& line) {
  return line.find("'settings.dat'") != std::string::npos ||
         (line.find("'data/fonts/") != std::string::npos && line.find(".qmf'") != std::string::npos);
}

}  // namespace

std::string FaultyLine(const std::string& written, const std::string& text) {
  for (size_t at = written.find(text); at != std::string::npos; at = written.find(text, at + text.size())) {
    const size_t lineStart = written.rfind('\n', at);
    const size_t begin = lineStart == std::string::npos ? 0 : lineStart + 1;
    const std::string line = written.substr(begin, written.find('\n', at) - begin);
    if (!ExpectedLine(line)) return line;
  }
  return {};
}

namespace {

// How many words each verb takes: at least, at most.
struct Arity {
  size_t least;
  size_t most;
};
const std::map<std::string, Arity, std::less<>>& Verbs() {
  static const std::map<std::string, Arity, std::less<>> verbs = {
      {"start", {0, 0}}, {"wait", {1, 2}},   {"click", {2, 2}}, {"press", {2, 2}}, {"rightclick", {2, 2}}, {"move", {2, 2}},   {"key", {1, 16}},
      {"hold", {2, 2}},  {"type", {1, 1}},   {"pause", {1, 1}}, {"shot", {1, 1}},   {"look", {1, 1}},
      {"forbid", {1, 1}}, {"absent", {1, 1}}, {"close", {0, 0}}, {"exit", {0, 0}}, {"drag", {3, 3}},   {"soak", {2, 2}}, {"steady", {0, 0}}, {"home", {0, 0}},
      {"include", {1, 10}}, {"rightclickat", {1, 3}}, {"colour", {6, 6}}, {"unlike", {6, 6}},
      {"holds", {6, 6}},   {"lacks", {6, 6}},   {"changed", {4, 4}}, {"frame", {2, 2}},
  };
  return verbs;
}

// Splits a line into words; a quoted word may hold blanks. False on an
// unclosed quote.
bool SplitWords(const std::string& line, std::vector<std::string>& words) {
  size_t at = 0;
  while (at < line.size()) {
    if (line[at] == ' ' || line[at] == '\t') {
      ++at;
    } else if (line[at] == '#') {
      break;
    } else if (line[at] == '"') {
      const size_t end = line.find('"', at + 1);
      if (end == std::string::npos) return false;
      words.push_back(line.substr(at + 1, end - at - 1));
      at = end + 1;
    } else {
      const size_t end = line.find_first_of(" \t", at);
      words.push_back(line.substr(at, end == std::string::npos ? std::string::npos : end - at));
      at = end == std::string::npos ? line.size() : end;
    }
  }
  return true;
}

bool ReadNumber(const std::string& word, double& value) {
  const char* end = word.data() + word.size();
  const auto [stop, fault] = std::from_chars(word.data(), end, value);
  return fault == std::errc() && stop == end && value >= 0.0;
}

bool IsRegionCheck(const std::string& verb) {
  return verb == "colour" || verb == "unlike" || verb == "holds" || verb == "lacks" || verb == "changed";
}

bool ReadColour(const std::string& word, uint32_t& colour) {
  const auto [stop, fault] = std::from_chars(word.data(), word.data() + word.size(), colour, 16);
  return word.size() == 6 && fault == std::errc() && stop == word.data() + word.size();
}

// The rectangle of a region check lies inside the window, with at least one
// pixel; its colour is six hexadecimal digits and its distance 0 to 255.
// The frame that positions are checked against; a "frame" step changes it
// for the lines after it.
struct Frame {
  int width = kPlayWindowWidth;
  int height = kPlayWindowHeight;
};
// No display the tests start is larger.
constexpr double kLargestFrame = 4096.0;

bool RegionCheckValid(const PlayStep& step, Region& region, uint32_t& colour, int& distance, const Frame& frame) {
  double x = 0.0, y = 0.0, width = 0.0, height = 0.0, reach = 0.0;
  if (!ReadNumber(step.words[0], x) || !ReadNumber(step.words[1], y) || !ReadNumber(step.words[2], width) ||
      !ReadNumber(step.words[3], height) || width < 1.0 || height < 1.0 || x + width > frame.width ||
      y + height > frame.height)
    return false;
  region = {static_cast<int>(x), static_cast<int>(y), static_cast<int>(width), static_cast<int>(height)};
  if (step.verb == "changed") return true;
  if (!ReadColour(step.words[4], colour) || !ReadNumber(step.words[5], reach) || reach > 255.0) return false;
  distance = static_cast<int>(reach);
  return true;
}

bool FrameValid(const PlayStep& step, Frame& frame) {
  double width = 0.0, height = 0.0;
  if (!ReadNumber(step.words[0], width) || !ReadNumber(step.words[1], height) || width < 1.0 || height < 1.0 ||
      width > kLargestFrame || height > kLargestFrame)
    return false;
  frame = {static_cast<int>(width), static_cast<int>(height)};
  return true;
}

bool NumbersValid(const PlayStep& step, Frame& frame) {
  double value = 0.0;
  if (step.verb == "frame") return FrameValid(step, frame);
  if (IsRegionCheck(step.verb)) {
    Region region;
    uint32_t colour = 0;
    int distance = 0;
    return RegionCheckValid(step, region, colour, distance, frame);
  }
  if (step.verb == "click" || step.verb == "press" || step.verb == "rightclick" || step.verb == "move" || step.verb == "drag") {
    return ReadNumber(step.words[0], value) && value < frame.width && ReadNumber(step.words[1], value) &&
           value < frame.height && (step.verb != "drag" || ReadNumber(step.words[2], value));
  }
  if (step.verb == "wait" || step.verb == "rightclickat") return step.words.size() == 1 || ReadNumber(step.words[1], value);
  if (step.verb == "hold") return ReadNumber(step.words[1], value);
  if (step.verb == "pause") return ReadNumber(step.words[0], value);
  if (step.verb == "soak") {
    double settle = 0.0;
    return ReadNumber(step.words[0], value) && ReadNumber(step.words[1], settle) && settle >= 1.0 && settle < value;
  }
  return true;
}

std::chrono::milliseconds Seconds(const std::string& word) {
  double value = 0.0;
  ReadNumber(word, value);
  return std::chrono::milliseconds(static_cast<long long>(value * 1000.0));
}

std::string At(const PlayStep& step) { return "line " + std::to_string(step.line) + " (" + step.verb + "): "; }

// A script that includes itself fails at its line instead of going on without end.
constexpr int kIncludeDepth = 4;

// $1 to $9 in an included script stand for the words after its name; false
// when the text names a word the include does not give.
bool FillWords(std::string& text, const std::vector<std::string>& words) {
  for (size_t at = text.find('$'); at != std::string::npos; at = text.find('$', at)) {
    const bool numbered = at + 1 < text.size() && text[at + 1] >= '1' && text[at + 1] <= '9';
    if (!numbered) {
      ++at;
      continue;
    }
    const auto index = static_cast<size_t>(text[at + 1] - '1');
    if (index >= words.size()) return false;
    text.replace(at, 2, words[index]);
    at += words[index].size();
  }
  return true;
}

bool ParseLines(const std::string& text, const fs::path& folder, int depth, Frame& frame,
                std::vector<PlayStep>& steps, std::string& error);

// The included script's steps, each at the include's line, so a run's fault
// points at the line of the script that was run.
bool Include(const PlayStep& include, const fs::path& folder, int depth, Frame& frame,
             std::vector<PlayStep>& steps, std::string& error) {
  const std::string at = "line " + std::to_string(include.line) + " (include " + include.words[0] + "): ";
  const fs::path script = folder / (include.words[0] + ".txt");
  std::error_code missing;
  if (folder.empty() || !fs::is_regular_file(script, missing)) {
    error = at + "no script " + script.string();
    return false;
  }
  if (depth >= kIncludeDepth) {
    error = at + "includes nest deeper than " + std::to_string(kIncludeDepth);
    return false;
  }
  std::string text = ReadText(script);
  if (!FillWords(text, std::vector<std::string>(include.words.begin() + 1, include.words.end()))) {
    error = at + "the script wants more words";
    return false;
  }
  std::vector<PlayStep> included;
  if (!ParseLines(text, script.parent_path(), depth + 1, frame, included, error)) {
    error = at + error;
    return false;
  }
  for (PlayStep& step : included) {
    step.line = include.line;
    steps.push_back(std::move(step));
  }
  return true;
}

bool ParseLines(const std::string& text, const fs::path& folder, int depth, Frame& frame,
                std::vector<PlayStep>& steps, std::string& error) {
  int number = 0;
  size_t start = 0;
  while (start <= text.size()) {
    const size_t end = text.find('\n', start);
    const std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    start = end == std::string::npos ? text.size() + 1 : end + 1;
    ++number;
    std::vector<std::string> words;
    if (!SplitWords(line, words)) {
      error = "line " + std::to_string(number) + ": a quote is not closed";
      return false;
    }
    if (words.empty()) continue;
    PlayStep step{number, words.front(), std::vector<std::string>(words.begin() + 1, words.end())};
    const auto verb = Verbs().find(step.verb);
    if (verb == Verbs().end()) {
      error = "line " + std::to_string(number) + ": no step \"" + step.verb + "\"";
      return false;
    }
    if (step.words.size() < verb->second.least || step.words.size() > verb->second.most || !NumbersValid(step, frame)) {
      error = "line " + std::to_string(number) + ": \"" + step.verb + "\" does not take these words";
      return false;
    }
    if (step.verb != "include") {
      steps.push_back(std::move(step));
    } else if (!Include(step, folder, depth, frame, steps, error)) {
      return false;
    }
  }
  return true;
}

}  // namespace

bool ParsePlayScript(const std::string& text, std::vector<PlayStep>& steps, std::string& error,
                     const fs::path& folder) {
  Frame frame;
  return ParseLines(text, folder, 0, frame, steps, error);
}

PlayRunner::PlayRunner(fs::path program, fs::path captures, fs::path workFolder, int screenWidth, int screenHeight)
    : program_(MakePrivateGameFolder(program.parent_path(), workFolder / "game") / program.filename()),
      captures_(std::move(captures)),
      work_(std::move(workFolder)),
      display_(screenWidth, screenHeight),
      screenWidth_(screenWidth),
      screenHeight_(screenHeight) {
  fs::create_directories(captures_);
  fs::create_directories(work_ / "runtime");
  forbidden_ = RunFaults();
}

PlayRunner::~PlayRunner() {
  if (game_ > 0) KillRunning({game_});
}

bool PlayRunner::Alive() {
  if (game_ <= 0) return false;
  int status = 0;
  const pid_t ended = waitpid(game_, &status, WNOHANG);
  if (ended == 0) return true;
  exitStatus_ = ended == game_ && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  game_ = -1;
  return false;
}

std::string PlayRunner::Run(const std::vector<PlayStep>& steps) {
  if (display_.Name().empty()) return "no Xvfb server could be started";
  for (const PlayStep& step : steps) {
    std::string fault = RunStep(step);
    if (fault.empty()) fault = Faults();
    if (!fault.empty()) {
      KeepLogs();
      return At(step) + fault;
    }
  }
  if (Alive()) return "the script ends with the program still running";
  return {};
}

std::string PlayRunner::RunStep(const PlayStep& step) {
  const std::vector<std::string>& w = step.words;
  if (step.verb == "start") return Start();
  if (step.verb == "steady") {
    steadyPointer_ = true;
    return {};
  }
  if (step.verb == "home") return PushPointerHome();
  if (step.verb == "frame") {
    frameWidth_ = std::stoi(w[0]);
    frameHeight_ = std::stoi(w[1]);
    return {};
  }
  if (step.verb == "forbid") {
    forbidden_.push_back(w[0]);
    return {};
  }
  if (step.verb == "absent") return Absent(w[0]);
  if (step.verb == "pause") {
    std::this_thread::sleep_for(Seconds(w[0]));
    return {};
  }
  if (step.verb == "close" || step.verb == "exit") return Finish(step.verb == "close");
  if (!Alive()) return "the program is not running (it ended with status " + std::to_string(exitStatus_) + ")";
  if (step.verb == "wait") return WaitForText(w[0], w.size() > 1 ? static_cast<double>(Seconds(w[1]).count()) / 1000.0 : 60.0);
  if (step.verb == "move") return MovePointer(w[0], w[1]);
  if (step.verb == "click") {
    std::string fault = MovePointer(w[0], w[1]);
    return fault.empty() ? Xdotool({"click", "1"}) : fault;
  }
  if (step.verb == "press") return PressButton(w[0], w[1], "1");
  if (step.verb == "rightclick") return PressButton(w[0], w[1], "3");
  if (step.verb == "rightclickat")
    return RightClickAtLogged(w[0], w.size() > 1 ? static_cast<double>(Seconds(w[1]).count()) / 1000.0 : 60.0,
                              w.size() > 2 ? w[2] : std::string());
  if (step.verb == "key") {
    std::vector<std::string> arguments{"key"};
    arguments.insert(arguments.end(), w.begin(), w.end());
    return Xdotool(arguments);
  }
  if (step.verb == "drag") return Drag(w[0], w[1], w[2]);
  if (step.verb == "soak") return Soak(w[0], w[1]);
  if (step.verb == "hold") {
    std::string fault = Xdotool({"keydown", w[0]});
    std::this_thread::sleep_for(Seconds(w[1]));
    const std::string released = Xdotool({"keyup", w[0]});
    return fault.empty() ? released : fault;
  }
  if (step.verb == "type") return Xdotool({"type", "--delay", "60", w[0]});
  if (IsRegionCheck(step.verb)) return CheckRegion(step);
  return Shoot(w[0], step.verb == "shot");
}

std::string PlayRunner::Start() {
  if (Alive()) return "the program is running already";
  logRead_ = 0;
  steadyPointer_ = false;
  frameWidth_ = kPlayWindowWidth;
  frameHeight_ = kPlayWindowHeight;
  fs::remove(work_ / "game.log");
  game_ = Spawn(program_, {},
                {"DISPLAY=" + display_.Name(), "SOLVANTIS_DEBUG_LOG=" + (work_ / "game.log").string(),
                 "XDG_CONFIG_HOME=" + (work_ / "config").string(), "XDG_RUNTIME_DIR=" + (work_ / "runtime").string(),
                 "ALSOFT_DRIVERS=null", "ALSOFT_LOGLEVEL=3"},
                work_ / "output.txt");
  started_ = game_ > 0;
  return started_ ? std::string() : "the program " + program_.string() + " could not be started";
}

std::string PlayRunner::WaitForText(const std::string& text, double seconds) {
  size_t found = std::string::npos;
  const auto patience = std::chrono::milliseconds(static_cast<long long>(seconds * 1000.0));
  WaitFor([&] {
    found = ReadText(work_ / "game.log").find(text, logRead_);
    return found != std::string::npos || !Alive();
  }, patience);
  if (found == std::string::npos) found = ReadText(work_ / "game.log").find(text, logRead_);
  if (found != std::string::npos) {
    logRead_ = found + text.size();
    return {};
  }
  const std::string rest = ReadText(work_ / "game.log").substr(std::min(logRead_, ReadText(work_ / "game.log").size()));
  return "no \"" + text + "\" in the debug log; after the last step it holds:\n" + rest.substr(0, 4000);
}

std::string PlayRunner::RightClickAtLogged(const std::string& text, double seconds, const std::string& expected) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(static_cast<long long>(seconds * 1000.0));
  for (;;) {
    const double left = std::chrono::duration<double>(deadline - std::chrono::steady_clock::now()).count();
    std::string fault = WaitForText(text, std::max(left, 0.0));
    if (!fault.empty()) return fault;
    fault = RightClickNewest(text);
    if (!fault.empty() || expected.empty()) return fault;
    // the person may have walked on between the line and the click: the
    // next line where one stands gets the next click
    if (WaitForText(expected, kClickAnswerSeconds).empty()) return {};
  }
}

std::string PlayRunner::RightClickNewest(const std::string& text) {
  // the newest such line: the program may have logged several while waiting
  const std::string log = ReadText(work_ / "game.log");
  const size_t newest = log.rfind(text);
  std::istringstream numbers(log.substr(newest + text.size(), log.find('\n', newest) - newest - text.size()));
  int x = -1, y = -1;
  numbers >> x >> y;
  if (numbers.fail() || x < 0 || x >= frameWidth_ || y < 0 || y >= frameHeight_)
    return "no position in the window after \"" + text + "\" in the debug log";
  logRead_ = std::max(logRead_, newest + text.size());
  return PressButton(std::to_string(x), std::to_string(y), "3");
}

// The game's pointer follows the mouse's motion, so the pointer is pushed into
// the top left corner first, where both stop, and moved from there. After
// "steady" both move by the same steps straight to the position: going back
// to the corner would pan the in-game camera, which moves while the pointer
// rests on a screen edge.
std::string PlayRunner::MovePointer(const std::string& x, const std::string& y) {
  std::string fault;
  const std::string screenX = std::to_string(ScreenX(std::stod(x)));
  const std::string screenY = std::to_string(ScreenY(std::stod(y)));
  if (!steadyPointer_) {
    fault = PushPointerHome();
    if (fault.empty()) fault = Xdotool({"mousemove_relative", "--", screenX, screenY});
  } else {
    fault = Xdotool({"mousemove", screenX, screenY});
  }
  std::this_thread::sleep_for(kPointerRest);
  return fault;
}

int PlayRunner::ScreenX(double x) const { return static_cast<int>(x * screenWidth_ / frameWidth_); }
int PlayRunner::ScreenY(double y) const { return static_cast<int>(y * screenHeight_ / frameHeight_); }

Region PlayRunner::OnScreen(const Region& region) const {
  const int left = ScreenX(region.x), top = ScreenY(region.y);
  return {left, top, std::max(1, ScreenX(region.x + region.width) - left),
          std::max(1, ScreenY(region.y + region.height) - top)};
}

// Both pointers stop in the top left corner, whatever motion the game missed
// before (a window that took its focus late misses the first moves).
std::string PlayRunner::PushPointerHome() {
  std::string fault = Xdotool({"mousemove_relative", "--", "-4000", "-4000"});
  std::this_thread::sleep_for(kPointerRest);
  return fault;
}

// Held for a moment: a slow frame would miss a press and release that both
// fall between two of its input polls.
std::string PlayRunner::PressButton(const std::string& x, const std::string& y, const std::string& button) {
  std::string fault = MovePointer(x, y);
  if (fault.empty()) fault = Xdotool({"mousedown", button});
  std::this_thread::sleep_for(kPressHold);
  const std::string released = Xdotool({"mouseup", button});
  return fault.empty() ? released : fault;
}

// In small steps, so the game sees the motion over several frames.
std::string PlayRunner::Drag(const std::string& x, const std::string& y, const std::string& dx) {
  constexpr int kSteps = 10;
  std::string fault = MovePointer(x, y);
  if (fault.empty()) fault = Xdotool({"mousedown", "1"});
  const std::string step = std::to_string(ScreenX(std::stod(dx)) / kSteps);
  for (int i = 0; i < kSteps && fault.empty(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    fault = Xdotool({"mousemove_relative", "--", step, "0"});
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(150));
  const std::string released = Xdotool({"mouseup", "1"});
  return fault.empty() ? released : fault;
}

// Samples from the next simulated minute the game logs, whichever that is:
// the clock counts from the game's start, not from this step.
std::string PlayRunner::Soak(const std::string& minutes, const std::string& settle) {
  const auto count = static_cast<size_t>(std::stod(minutes));
  std::string fault = WaitForText("Clock: minute ", kSoakMinutePatience);
  if (!fault.empty()) return fault;
  size_t minute = 0;
  const std::string log = ReadText(work_ / "game.log");
  std::from_chars(log.data() + std::min(logRead_, log.size()), log.data() + log.size(), minute);
  std::vector<size_t> samples{ResidentKilobytes(game_)};
  while (samples.size() < count) {
    fault = WaitForText("Clock: minute " + std::to_string(minute + samples.size()) + "\n", kSoakMinutePatience);
    if (fault.empty()) fault = Faults();
    if (!fault.empty()) return fault;
    samples.push_back(ResidentKilobytes(game_));
  }
  std::printf("%s", SoakTable(samples).c_str());
  return GrowthAfter(samples, static_cast<size_t>(std::stod(settle)), kSoakGrowthPercent);
}

std::string PlayRunner::Xdotool(const std::vector<std::string>& arguments) {
  const pid_t tool = Spawn("/usr/bin/xdotool", arguments, {"DISPLAY=" + display_.Name()});
  if (tool <= 0) return "xdotool could not be started";
  return WaitForExit(tool) == 0 ? std::string() : "xdotool " + arguments.front() + " failed";
}

// A screen is taken again for a few seconds while it is blank or, when a
// change is expected, unchanged: a page may take a moment to draw.
std::string PlayRunner::Shoot(const std::string& name, bool mustChange) {
  const fs::path path = captures_ / (std::to_string(shots_.size() + 1) + "-" + name + ".xwd");
  Screenshot shot;
  const auto acceptable = [&] {
    shot = TakeScreenshot(display_.Name(), path);
    return DistinctColours(shot) >= 4 && !(mustChange && !shots_.empty() && shot == shots_.back());
  };
  std::this_thread::sleep_for(std::chrono::milliseconds(400));
  const bool accepted = WaitFor(acceptable, std::chrono::seconds(6));
  shots_.push_back(shot);
  if (shot.pixels.empty()) return "no screenshot could be taken";
  if (accepted) return {};
  return DistinctColours(shot) < 4 ? path.string() + " is blank" : path.string() + " shows the same as the shot before";
}

std::string PlayRunner::CheckRegion(const PlayStep& step) const {
  Region region;
  uint32_t colour = 0;
  int distance = 0;
  RegionCheckValid(step, region, colour, distance, Frame{frameWidth_, frameHeight_});
  region = OnScreen(region);
  if (shots_.empty()) return "no screenshot to check";
  const Screenshot& shot = shots_.back();
  char measured[64];
  if (step.verb == "changed") {
    if (shots_.size() < 2) return "no screenshot before to compare with";
    if (PixelsChanged(shots_[shots_.size() - 2], shot, region) > 0) return {};
    return "the rectangle shows the same as in the shot before";
  }
  if (step.verb == "colour" || step.verb == "unlike") {
    const uint32_t mean = MeanColour(shot, region);
    if (ColoursNear(mean, colour, distance) == (step.verb == "colour")) return {};
    std::snprintf(measured, sizeof measured, "the rectangle's mean colour is %06X", static_cast<unsigned>(mean));
    return measured;
  }
  const size_t near = PixelsNear(shot, region, colour, distance);
  if ((near > 0) == (step.verb == "holds")) return {};
  std::snprintf(measured, sizeof measured, "%zu pixels of the rectangle have the colour", near);
  return measured;
}

std::string PlayRunner::Finish(bool close) {
  if (!started_) return "the program has not been started";
  started_ = false;
  if (Alive()) {
    if (close) kill(game_, SIGTERM);
    exitStatus_ = WaitForExit(game_);
    game_ = -1;
  }
  if (exitStatus_ == 0) return {};
  const std::string output = ReadText(work_ / "output.txt");
  constexpr size_t kShown = 6000;
  return "the program ended with status " + std::to_string(exitStatus_) + "; the end of its output:\n" +
         output.substr(output.size() > kShown ? output.size() - kShown : 0);
}

std::string PlayRunner::Absent(const std::string& text) const {
  if (ReadText(work_ / "game.log").find(text) == std::string::npos) return {};
  return "the debug log holds \"" + text + "\" already";
}

// A failed run's debug log and output stay beside its screenshots, where a
// maintainer looks first.
void PlayRunner::KeepLogs() const {
  std::error_code error;
  for (const char* file : {"game.log", "output.txt"}) {
    fs::copy_file(work_ / file, captures_ / file, fs::copy_options::overwrite_existing, error);
  }
}

std::string PlayRunner::Faults() const {
  const std::string log = ReadText(work_ / "game.log");
  const std::string output = ReadText(work_ / "output.txt");
  for (const std::string& text : forbidden_) {
    for (const std::string* written : {&log, &output}) {
      const std::string line = FaultyLine(*written, text);
      if (!line.empty()) return "the program wrote \"" + line + "\"";
    }
  }
  return {};
}

std::string RunPlayScript(const std::string& name, const fs::path& gameFolder, int screenWidth, int screenHeight) {
  const fs::path program = gameFolder / "solvantis";
  if (!fs::exists(program)) return program.string() + " is not built";
  std::vector<PlayStep> steps;
  std::string error;
  const fs::path script = fs::path(SOLVANTIS_SOURCE_DIR) / "tests/game/e2e" / (name + ".txt");
  if (!ParsePlayScript(ReadText(script), steps, error, script.parent_path())) return error;

  TempDir work;
  const auto started = std::chrono::steady_clock::now();
  std::string fault;
  {
    const bool ownScreen = screenWidth > 0 && screenHeight > 0;
    const std::string run =
        ownScreen ? name + "-" + std::to_string(screenWidth) + "x" + std::to_string(screenHeight) : name;
    PlayRunner runner(program, "captures/" + run, work.Path(), ownScreen ? screenWidth : kPlayWindowWidth,
                      ownScreen ? screenHeight : kPlayWindowHeight);
    fault = runner.Run(steps);
    if (!WriteContactSheet(runner.Shots(), "captures/" + run + "-contact-sheet.bmp") && fault.empty())
      fault = "the contact sheet could not be written";
  }
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - started);
  std::printf("%s: %zu steps in %lld s\n", name.c_str(), steps.size(), static_cast<long long>(seconds.count()));
  return fault;
}

}  // namespace testing_support

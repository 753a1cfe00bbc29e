#pragma once
// Scripted runs of the game program, driven as a player drives it: a readable
// text file of steps, one per line, run by one runner. A change to a screen
// changes the steps that reach it and nothing else.
//
//   start                       starts the program on a display of its own
//   wait "text" [seconds]       waits for the text in the program's debug log
//   click X Y                   left click at window position X, Y
//   press X Y                   left click held for a moment, for screens that
//                               see only a press that lasts a frame (the
//                               in-game ones)
//   rightclick X Y              right click at X, Y, held as press holds it
//   rightclickat "text" [seconds] ["answer"]  waits for the text in the debug
//                               log and right clicks at the position "X Y"
//                               that follows its newest line; with an answer,
//                               clicks again at each newer line until the
//                               answer is logged
//   move X Y                    moves the pointer to window position X, Y
//   steady                      from here on the pointer goes straight to each
//                               position, never by the screen's corner (the
//                               in-game camera pans while it rests on an edge)
//   home                        pushes the pointer into the screen's top left
//                               corner, where the game's pointer and the
//                               display's meet again
//   drag X Y DX                 left button down at X, Y, DX pixels to the right, up
//   key NAME...                 presses and releases keys (xdotool names)
//   hold NAME SECONDS           holds a key down
//   type "text"                 types the text
//   pause SECONDS               lets the program run
//   shot NAME                   a screenshot that must show something new
//   look NAME                   a screenshot that must show something
//   colour X Y W H RRGGBB DIST  the newest screenshot's mean colour in the
//                               rectangle at X, Y of W x H lies within DIST
//                               of RRGGBB in each of red, green and blue
//   unlike X Y W H RRGGBB DIST  it does not
//   holds X Y W H RRGGBB DIST   some pixel of the rectangle lies within DIST
//   lacks X Y W H RRGGBB DIST   none does
//   changed X Y W H             the rectangle differs from the shot before
//   frame W H                   the positions from here on are pixels of the
//                               game's W x H frame (800 x 600 until then),
//                               which a full-screen game stretches over the
//                               whole screen
//   forbid "text"               the run fails if the debug log ever holds it
//   absent "text"               the debug log does not hold it yet
//   close                       closes the window; the program must end with 0
//   exit                        the program must end by itself with 0
//   include NAME [WORD...]      the steps of NAME.txt beside the script, its
//                               $1 to $9 standing for the words given
//   soak MINUTES SETTLE         samples resident memory at each of the next
//                               MINUTES simulated minutes the game logs; it
//                               must not grow after sample SETTLE
//
// '#' starts a comment; words with blanks are quoted.
#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/MemorySoak.h"
#include "support/ProgramRun.h"
#include "support/Screenshot.h"

namespace testing_support {

inline constexpr int kPlayWindowWidth = 800;
inline constexpr int kPlayWindowHeight = 600;
// How long a right click waits for the program's answer before the next try.
inline constexpr double kClickAnswerSeconds = 5.0;

struct PlayStep {
  int line = 0;
  std::string verb;
  std::vector<std::string> words;
};

// The steps of a script; false with the line's fault in `error` when a line
// is not a step. Included scripts are looked for in `folder`, the script's own.
bool ParsePlayScript(const std::string& text, std::vector<PlayStep>& steps, std::string& error,
                     const std::filesystem::path& folder = {});

class PlayRunner {
 public:
  // The screen is the window's size unless given.
  PlayRunner(std::filesystem::path program, std::filesystem::path captures, std::filesystem::path workFolder,
             int screenWidth = kPlayWindowWidth, int screenHeight = kPlayWindowHeight);
  ~PlayRunner();
  PlayRunner(const PlayRunner&) = delete;
  PlayRunner& operator=(const PlayRunner&) = delete;

  // Runs the steps in order; empty on success, else what failed and where.
  std::string Run(const std::vector<PlayStep>& steps);
  const std::vector<Screenshot>& Shots() const { return shots_; }

 private:
  std::string RunStep(const PlayStep& step);
  std::string Start();
  std::string WaitForText(const std::string& text, double seconds);
  std::string Shoot(const std::string& name, bool mustChange);
  // The colour and change checks on the newest screenshots.
  std::string CheckRegion(const PlayStep& step) const;
  std::string Finish(bool close);
  std::string Absent(const std::string& text) const;
  std::string Xdotool(const std::vector<std::string>& arguments);
  // Whether the program still runs; its exit status is kept once it ended.
  bool Alive();
  std::string MovePointer(const std::string& x, const std::string& y);
  // A position of the game's frame as a position on the screen.
  int ScreenX(double x) const;
  int ScreenY(double y) const;
  Region OnScreen(const Region& region) const;
  std::string PushPointerHome();
  std::string PressButton(const std::string& x, const std::string& y, const std::string& button);
  // Right-clicks where the newest `text` line says; with `expected`, again at
  // each newer such line until the program answers with `expected`.
  std::string RightClickAtLogged(const std::string& text, double seconds, const std::string& expected);
  std::string RightClickNewest(const std::string& text);
  std::string Drag(const std::string& x, const std::string& y, const std::string& dx);
  std::string Soak(const std::string& minutes, const std::string& settle);
  void KeepLogs() const;
  // The forbidden texts and sanitizer reports found in what the program wrote.
  std::string Faults() const;

  std::filesystem::path program_;
  std::filesystem::path captures_;
  std::filesystem::path work_;
  // The full-screen window covers the screen and shows the frame stretched.
  VirtualDisplay display_;
  int screenWidth_;
  int screenHeight_;
  int frameWidth_ = kPlayWindowWidth;
  int frameHeight_ = kPlayWindowHeight;
  pid_t game_ = -1;
  int exitStatus_ = 0;
  bool started_ = false;  // started and not yet finished by close or exit
  bool steadyPointer_ = false;  // after "steady": moves go straight, not by the corner
  size_t logRead_ = 0;
  std::vector<std::string> forbidden_;
  std::vector<Screenshot> shots_;
};

// The first line of `written` that holds `text`, less the lines a fresh game
// folder writes on every first start; empty when none does.
std::string FaultyLine(const std::string& written, const std::string& text);

// Runs tests/game/e2e/<name>.txt on the program in `gameFolder`, in a work
// folder of its own: screenshots into captures/<name>/ and their contact sheet
// into captures/, and the run's duration printed. Empty on success, else what
// failed.
// On a screen of screenWidth x screenHeight when given, the captures then in
// captures/<name>-<width>x<height>/.
std::string RunPlayScript(const std::string& name, const std::filesystem::path& gameFolder, int screenWidth = 0,
                          int screenHeight = 0);

}  // namespace testing_support

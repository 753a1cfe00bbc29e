// The play-through's script reader: each line a step, its words checked, so a
// broken script fails with its line rather than half-way through a run.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/MemorySoak.h"
#include "support/PlayScript.h"
#include "support/TempDir.h"

namespace {

using testing_support::ParsePlayScript;
using testing_support::PlayStep;

TEST(PlayScriptTest, ReadsStepsWithQuotedWordsAndComments) {
  std::vector<PlayStep> steps;
  std::string error;
  ASSERT_TRUE(ParsePlayScript("# heading\n\nstart\nwait \"CMainScreen: state 2\" 30  # the page\nkey ctrl+s Escape\n",
                              steps, error))
      << error;
  ASSERT_EQ(steps.size(), 3u);
  EXPECT_EQ(steps[1].line, 4);
  EXPECT_EQ(steps[1].verb, "wait");
  EXPECT_EQ(steps[1].words, (std::vector<std::string>{"CMainScreen: state 2", "30"}));
  EXPECT_EQ(steps[2].words, (std::vector<std::string>{"ctrl+s", "Escape"}));
}

TEST(PlayScriptTest, RefusesLinesThatAreNoStep) {
  struct Case {
    const char* line;
    bool valid;
    int faultLine = 1;
  };
  const Case cases[] = {
      {"click 799 599", true},   // the window's last pixel
      {"click 800 10", false},   // one past its width
      {"click 10 600", false},   // one past its height
      {"click -1 10", false},
      {"click 10", false},
      {"rightclick 799 599", true},
      {"rightclick 800 10", false},
      {"rightclickat \"guest at\"", true},
      {"rightclickat \"guest at\" 30", true},
      {"rightclickat \"guest at\" soon", false},
      {"rightclickat", false},
      {"press 799 599", true},
      {"press 800 10", false},
      {"steady", true},
      {"steady now", false},
      {"home", true},
      {"home 0 0", false},
      {"hold Up 2.5", true},
      {"hold Up soon", false},
      {"pause 0", true},
      {"wait \"text\" ten", false},
      {"type \"unclosed", false},
      {"jump 1", false},
      {"close now", false},
      {"shot", false},
      {"absent \"Window: room bookings\"", true},
      {"absent", false},
      {"soak 60 10", true},
      {"soak 10 10", false},  // nothing left to sample after settling
      {"soak 60 0", false},
      {"soak 60", false},
      {"colour 0 0 800 600 FFFFFF 255", true},  // the whole window, any distance
      {"colour 1 0 800 600 FFFFFF 0", false},   // one past its width
      {"colour 0 1 800 600 FFFFFF 0", false},   // one past its height
      {"colour 10 10 0 5 FFFFFF 0", false},     // no pixel
      {"colour 10 10 5 0 FFFFFF 0", false},
      {"colour 10 10 5 5 FFFFFF 256", false},   // one past the widest distance
      {"colour 10 10 5 5 FFFFF 0", false},      // five digits
      {"colour 10 10 5 5 GGGGGG 0", false},
      {"unlike 10 10 5 5 a0b0c0 8", true},
      {"holds 10 10 5 5 102030 8", true},
      {"lacks 10 10 5 5 102030", false},
      {"changed 799 599 1 1", true},
      {"changed 799 599 2 1", false},
      {"changed 10 10 5 5 102030 8", false},
      {"frame 4096 4096", true},  // the largest frame
      {"frame 4097 600", false},  // one past it
      {"frame 800 4097", false},
      {"frame 0 600", false},
      {"frame 800", false},
      // after a frame step the positions reach as far as that frame, and no further
      {"frame 1280 960\nclick 1279 959", true},
      {"frame 1280 960\nclick 1280 10", false, 2},
      {"frame 1280 960\nclick 10 960", false, 2},
      {"frame 1280 960\nholds 0 0 1280 960 FFFFFF 0", true},
      {"frame 1280 960\nholds 0 0 1281 960 FFFFFF 0", false, 2},
      {"frame 640 480\nclick 700 10", false, 2},  // a smaller frame than the window
  };
  for (const Case& test : cases) {
    std::vector<PlayStep> steps;
    std::string error;
    EXPECT_EQ(ParsePlayScript(test.line, steps, error), test.valid) << test.line;
    if (!test.valid) {
      EXPECT_NE(error.find("line " + std::to_string(test.faultLine)), std::string::npos) << error;
    }
  }
}

TEST(PlayScriptTest, SoakTailMayNotGrowPastItsMargin) {
  struct Case {
    const char* name;
    std::vector<size_t> kilobytes;
    bool flat;
  };
  // The margin is 5 % above minute 2's 1000 KB: 1050 KB.
  const Case cases[] = {
      {"flat", {500, 1000, 1000, 990}, true},
      {"growing before settling", {100, 1000, 1000}, true},
      {"at the margin", {1000, 1000, 1050}, true},
      {"one past it", {1000, 1000, 1051}, false},
      {"no sample at settling", {1000}, false},
  };
  for (const Case& test : cases) {
    EXPECT_EQ(testing_support::GrowthAfter(test.kilobytes, 2, 5.0).empty(), test.flat) << test.name;
  }
  const std::string header = "minutes  resident KB at each minute\n";
  EXPECT_EQ(testing_support::SoakTable({700, 800}), header + "  1-2        700      800\n");
  // ten to a row: the eleventh starts the next
  EXPECT_EQ(testing_support::SoakTable(std::vector<size_t>(11, 5)),
            header + "  1-10         5        5        5        5        5        5        5        5        5        5\n"
                     " 11-11         5\n");
}

// A step list used in several scripts lives in a file of its own; its $1 to
// $9 are the words the include gives, and every included step stands at the
// include's line.
TEST(PlayScriptTest, IncludesScriptsBesideItWithTheirWordsFilledIn) {
  testing_support::TempDir folder;
  folder.Write("leg.txt", "wait \"arrived at $1\" 240\nshot welcome-$2\n");
  folder.Write("steps/outer.txt", "include inner\n");
  folder.Write("steps/inner.txt", "pause 1\n");
  folder.Write("self.txt", "include self\n");
  // a chain of includes: c1 holds a step, each next one includes the one before
  folder.Write("c1.txt", "pause 1\n");
  for (int link = 2; link <= 5; ++link) {
    folder.Write("c" + std::to_string(link) + ".txt", "include c" + std::to_string(link - 1) + "\n");
  }
  folder.Write("bad.txt", "jump 1\n");
  struct Case {
    const char* script;
    bool valid;
    size_t steps;
    const char* fault;  // part of the error when not valid
  };
  const Case cases[] = {
      {"start\ninclude leg \"Brinecliff Bay\" brinecliff\n", true, 3, ""},
      {"include steps/outer\n", true, 1, ""},  // its own includes are beside it
      {"include leg \"Saltmarrow\"\n", false, 0, "line 1 (include leg): the script wants more words"},
      {"start\ninclude nowhere\n", false, 0, "line 2 (include nowhere): no script"},
      {"include c4\n", true, 1, ""},                       // four includes deep: the limit
      {"include c5\n", false, 0, "nest deeper than 4"},    // one past it
      {"include self\n", false, 0, "nest deeper than 4"},
      {"include bad\n", false, 0, "line 1 (include bad): line 1: no step \"jump\""},
      {"include\n", false, 0, "line 1: \"include\" does not take these words"},
  };
  for (const Case& test : cases) {
    std::vector<PlayStep> steps;
    std::string error;
    EXPECT_EQ(ParsePlayScript(test.script, steps, error, folder.Path()), test.valid) << test.script << error;
    if (test.valid) {
      EXPECT_EQ(steps.size(), test.steps) << test.script;
    } else {
      EXPECT_NE(error.find(test.fault), std::string::npos) << test.script << " gave " << error;
    }
  }
  std::vector<PlayStep> steps;
  std::string error;
  ASSERT_TRUE(ParsePlayScript("start\n\ninclude leg \"Brinecliff Bay\" brinecliff\n", steps, error, folder.Path()));
  ASSERT_EQ(steps.size(), 3u);
  EXPECT_EQ(steps[1].line, 3);
  EXPECT_EQ(steps[1].words, (std::vector<std::string>{"arrived at Brinecliff Bay", "240"}));
  EXPECT_EQ(steps[2].line, 3);
  EXPECT_EQ(steps[2].words, (std::vector<std::string>{"welcome-brinecliff"}));
  // without the script's folder nothing can be included
  EXPECT_FALSE(ParsePlayScript("include leg a b\n", steps, error));
}

TEST(PlayScriptTest, RegionChecksMeasureColoursAndChanges) {
  using testing_support::Region;
  // a 4 x 2 shot: the left half black, the right half 0x204060
  testing_support::Screenshot shot{4, 2, {0, 0, 0x204060, 0x204060, 0, 0, 0x204060, 0x204060}};
  const Region right{2, 0, 2, 2}, whole{0, 0, 4, 2}, outside{4, 0, 2, 2}, straddling{3, 1, 5, 5};
  EXPECT_EQ(testing_support::MeanColour(shot, right), 0x204060u);
  EXPECT_EQ(testing_support::MeanColour(shot, whole), 0x102030u);
  EXPECT_EQ(testing_support::MeanColour(shot, outside), 0u);
  struct Case {
    uint32_t colour;
    int distance;
    size_t near;  // of the whole shot
  };
  const Case cases[] = {
      {0x204060, 0, 4}, {0x214060, 0, 0}, {0x214060, 1, 4},  // at the distance and one past it, on each channel
      {0x204160, 1, 4}, {0x204260, 1, 0}, {0x204061, 1, 4}, {0x20405E, 1, 0}, {0x000000, 255, 8},
  };
  for (const Case& test : cases) {
    EXPECT_EQ(testing_support::PixelsNear(shot, whole, test.colour, test.distance), test.near)
        << std::hex << test.colour << " within " << std::dec << test.distance;
  }
  EXPECT_EQ(testing_support::PixelsNear(shot, straddling, 0x204060, 0), 1u);
  testing_support::Screenshot after = shot;
  after.pixels[7] = 0xFFFFFF;
  EXPECT_EQ(testing_support::PixelsChanged(shot, after, whole), 1u);
  EXPECT_EQ(testing_support::PixelsChanged(shot, after, Region{0, 0, 3, 2}), 0u);
}

// Every play-through script parses with its includes, so a broken step shows
// here at once rather than minutes into its run.
TEST(PlayScriptTest, EveryPlayThroughScriptReads) {
  const std::filesystem::path folder = std::filesystem::path(SOLVANTIS_SOURCE_DIR) / "tests/game/e2e";
  size_t scripts = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.path().extension() != ".txt") continue;
    ++scripts;
    std::vector<PlayStep> steps;
    std::string error;
    EXPECT_TRUE(ParsePlayScript(testing_support::ReadText(entry.path()), steps, error, folder))
        << entry.path() << ": " << error;
    EXPECT_FALSE(steps.empty()) << entry.path();
  }
  EXPECT_GE(scripts, 5u);
}

}  // namespace

// A run fails on the first line that holds a forbidden text; the one line a
// fresh game folder writes at its first start (no settings yet) is not one.
TEST(PlayScriptTest, NamesTheFirstFaultyLineButNotTheFirstStartsMissingSettings) {
  const std::string missingSettings = "Error Loading File: 'settings.dat' - Check Path and File Exists!";
  const std::string missingLevelFile = "Error Loading File: 'data/levels/cruise/a.bin' - Check Path and File Exists!";
  const std::string missingFontCache = "Error Loading File: 'data/fonts/Times New Roman.qmf' - Check Path and File Exists!";
  const std::string missingFont = "Error Loading File: 'data/fonts/Times New Roman.ttf' - Check Path and File Exists!";
  struct Case {
    const char* name;
    std::string written;
    std::string expected;
  };
  const Case cases[] = {
      {"nothing forbidden", "CMainScreen: state 2\n", ""},
      {"the first start's settings only", missingSettings + "\nCMainScreen: state 2\n", ""},
      {"a missing file after the settings", missingSettings + "\n" + missingLevelFile + "\n", missingLevelFile},
      {"on the last line, with no line end", "Solvantis: first frame\n" + missingLevelFile, missingLevelFile},
      {"a font's cache before its first build", missingFontCache + "\n", ""},
      {"a font file itself", missingFontCache + "\n" + missingFont + "\n", missingFont},
  };
  for (const Case& test : cases) {
    EXPECT_EQ(testing_support::FaultyLine(test.written, "Error Loading"), test.expected) << test.name;
  }
}

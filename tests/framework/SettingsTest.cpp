/*
 * Checks how game settings are loaded, saved, given defaults and handed over as input bindings.
 * Tests that touch the disk first enter a temporary working directory, because settings.dat is
 * opened relative to the current one. A scripted machine probe answers the speed and memory
 * questions, which makes the detail level picked by the defaults known in advance. Format tests
 * take a valid image from Save or Serialize, patch fields at fixed offsets and load the bytes into
 * a fresh object. Captured debug text shows which path a load took, so the log wording is part of
 * what is held fixed here.
 */
#include "framework/Settings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>

#include "framework/ByteReader.h"
#include "framework/ByteWriter.h"
#include "framework/VirtualKeys.h"
#include "platform/DebugSink.h"
#include "support/TempDir.h"

using testing_support::ScopedWorkingDirectory;
using testing_support::TempDir;

namespace {

// A machine with fixed answers. The speed test yields `runs` in turn.
class FakeMachine : public CSettings::MachineProbe {
 public:
  // An empty run list and a video value of nullopt are both legal; nullopt stands for a machine
  // whose video memory cannot be told.
  FakeMachine(std::vector<uint32_t> runs, uint64_t memory, std::optional<uint64_t> video)
      : runs_(std::move(runs)), memory_(memory), video_(video) {}
  // A script that is used up yields 0 instead of reading past its end, and calls_ moves only when
  // a scripted run is consumed.
  uint32_t RunSpeedTest() override { return calls_ < runs_.size() ? runs_[calls_++] : 0; }
  uint64_t PhysicalMemoryBytes() override { return memory_; }
  std::optional<uint64_t> VideoMemoryBytes() override { return video_; }
  size_t Calls() const { return calls_; }

 private:
  std::vector<uint32_t> runs_;
  size_t calls_ = 0;
  uint64_t memory_;
  std::optional<uint64_t> video_;
};

// Eleven runs whose result is `ms`: the first run and the two slowest of the
// others are large and must not count.
std::vector<uint32_t> RunsTotalling(uint32_t ms) {
  // With ms = 5 the 1000 goes as the first run, 500 and 400 go as the two slowest, and the eight
  // runs left are 5 and seven zeros, which total 5. This holds only while ms stays below 400; a
  // larger value would itself be dropped as one of the slowest.
  std::vector<uint32_t> runs = {1000, 400, 0, 0, 0, 0, 0, 0, 0, 0, 500};
  runs[2] = ms;
  return runs;
}

// Clears each High limit by a wide margin, so tests that are not about the level can rely on one
// known set of defaults.
FakeMachine HighMachine() { return FakeMachine(RunsTotalling(1), 512000000, 64000000); }

// A file that cannot be opened gives an empty vector, not an error, so callers assert the size
// before they index into the result.
std::vector<uint8_t> ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// An empty vector leaves a file of zero length, which one of the refused-file cases needs. The
// stream closes on return, so the bytes are on disk before the caller loads them.
void WriteBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Copying with memcpy avoids an unaligned read, as offsets need not be multiples of four. There is
// no bounds check: offset + 4 must not exceed the size of bytes.
uint32_t U32At(const std::vector<uint8_t>& bytes, size_t offset) {
  uint32_t v = 0;
  std::memcpy(&v, bytes.data() + offset, 4);
  return v;
}

float F32At(const std::vector<uint8_t>& bytes, size_t offset) {
  float v = 0;
  std::memcpy(&v, bytes.data() + offset, 4);
  return v;
}

// Overwrites in place and never grows the vector, so the four bytes at offset must already exist.
void PutU32(std::vector<uint8_t>& bytes, size_t offset, uint32_t v) { std::memcpy(bytes.data() + offset, &v, 4); }
void PutF32(std::vector<uint8_t>& bytes, size_t offset, float v) { std::memcpy(bytes.data() + offset, &v, 4); }

}  // namespace

TEST(SettingsTest, MissingFileWritesDefaultsThatRoundTripByteExact) {
  TempDir dir;
  ScopedWorkingDirectory cwd(dir.Path());
  FakeMachine machine = HighMachine();
  CGameSettings first(&machine);
  platform::DebugCapture capture;
  first.Load();
  EXPECT_TRUE(capture.Contains("Error Loading File: 'settings.dat' - Check Path and File Exists!\n"));
  EXPECT_TRUE(capture.Contains("Default Settings Set To High!\n"));
  EXPECT_EQ(first.Version(), 31u);

  const std::vector<uint8_t> written = ReadBytes(dir.Path() / "settings.dat");
  // 96 bytes come before the binding table and 53 rows of 32 bytes follow: 96 + 1696 = 1792.
  ASSERT_EQ(written.size(), 1792u);

  // Zero memory would push the defaults down to Low, so a load that quietly fell back to them
  // would show up both in the log and in the bytes saved below.
  FakeMachine unused({}, 0, std::nullopt);
  CGameSettings second(&unused);
  capture.Clear();
  second.Load();
  // Silence is the sign that the file was accepted, since falling back to the defaults always logs
  // the level chosen.
  EXPECT_EQ(capture.Text(), "");
  EXPECT_EQ(unused.Calls(), 0u);  // a valid file runs no machine test
  ASSERT_TRUE(second.Save());
  EXPECT_EQ(ReadBytes(dir.Path() / "settings.dat"), written);

  // A changed value survives the trip and nothing else moves.
  second.Display().gamma = 2.5f;
  ASSERT_TRUE(second.Save());
  CGameSettings third(&unused);
  third.Load();
  EXPECT_EQ(third.Display().gamma, 2.5f);
  std::vector<uint8_t> expected = written;
  // The version takes the first 4 bytes and gamma sits 24 bytes into the display block behind it.
  // Patching the old image there and comparing whole files proves that no other byte changed.
  PutF32(expected, 4 + 24, 2.5f);
  EXPECT_EQ(ReadBytes(dir.Path() / "settings.dat"), expected);
}

TEST(SettingsTest, FileLayoutIsLittleEndianAtTheFixedOffsets) {
  TempDir dir;
  ScopedWorkingDirectory cwd(dir.Path());
  FakeMachine machine = HighMachine();
  CGameSettings settings(&machine);
  platform::DebugCapture quiet;
  settings.Load();
  settings.Display().gamma = 1.5f;
  settings.Display().width = 1024;
  settings.Display().forceHardAlpha = 1;
  settings.Options().mouseSensitivity = 0.75f;
  // Four different bytes make the order visible: the low byte 0x04 must land at offset 80 and the
  // high byte 0x01 at 83. Those two checks read single bytes and so do not depend on the byte
  // order of the host, as U32At does.
  settings.Options().networkBudget = 0x01020304;
  ASSERT_TRUE(settings.Save());

  const std::vector<uint8_t> file = ReadBytes(dir.Path() / "settings.dat");
  ASSERT_EQ(file.size(), 1792u);
  EXPECT_EQ(U32At(file, 0), 31u);
  EXPECT_EQ(F32At(file, 4), 1.0f);  // scenery detail (High)
  EXPECT_EQ(F32At(file, 4 + 20), 1.0f);  // texture detail
  EXPECT_EQ(F32At(file, 4 + 24), 1.5f);  // gamma
  EXPECT_EQ(U32At(file, 4 + 28), 7u);  // feature flags
  EXPECT_EQ(file[4 + 32], 1);  // force hard alpha
  EXPECT_EQ(file[4 + 33], 1);  // full screen
  // These two bytes fill up the word before the width at 4 + 36 and have to be written as zero;
  // stray values would spoil byte-exact comparison of files.
  EXPECT_EQ(file[4 + 34], 0);
  EXPECT_EQ(file[4 + 35], 0);
  EXPECT_EQ(U32At(file, 4 + 36), 1024u);
  EXPECT_EQ(U32At(file, 4 + 40), 600u);
  EXPECT_EQ(U32At(file, 4 + 44), 32u);
  EXPECT_EQ(F32At(file, 60), 1.0f);  // effects volume
  EXPECT_EQ(F32At(file, 64), 0.5f);  // music volume
  EXPECT_EQ(file[72], 1);  // light 3D sound
  EXPECT_EQ(file[74], 1);  // invert mouse
  EXPECT_EQ(F32At(file, 76), 0.75f);
  EXPECT_EQ(file[80], 0x04);
  EXPECT_EQ(file[83], 0x01);
  // The number of binding rows, stored right before the first row at offset 96.
  EXPECT_EQ(U32At(file, 92), 53u);
  // A row is one action with eight slots of four bytes. Action 21 in slot 2 is therefore at 96 +
  // 672 + 8 = 776.
  auto code = [&](uint32_t action, uint32_t slot) { return U32At(file, 96 + action * 32 + slot * 4); };
  EXPECT_EQ(code(1, 1), 27u);  // Esc
  EXPECT_EQ(code(21, 2), 87u);  // W in the deviceless slot 2
  EXPECT_EQ(code(21, 4), 39u);
  EXPECT_EQ(code(44, 3), 1u);
  EXPECT_EQ(code(52, 1), 112u);  // F1
  // Action 0 has a row like the others but holds no key by default; code 0 means unbound.
  EXPECT_EQ(code(0, 1), 0u);
}

TEST(SettingsTest, InvalidFilesGiveTheDefaultsAndAreRewritten) {
  TempDir dir;
  ScopedWorkingDirectory cwd(dir.Path());
  std::vector<uint8_t> valid;
  {
    FakeMachine machine = HighMachine();
    CGameSettings writer(&machine);
    platform::DebugCapture quiet;
    writer.Load();
    // Gamma 3.0 and the letter Q differ from the defaults 1.0 and Escape, so any value that leaked
    // out of a refused file would be caught by the checks in the loop.
    writer.Display().gamma = 3.0f;
    writer.SetBinding(kKeyboardSlot, 1, vk::Letter('Q'), false);
    ASSERT_TRUE(writer.Save());
    valid = ReadBytes(dir.Path() / "settings.dat");
  }
  ASSERT_EQ(valid.size(), 1792u);

  std::vector<uint8_t> version30 = valid;
  // Size and row count stay correct here, which leaves the version as the sole reason for refusal.
  PutU32(version30, 0, 30);
  std::vector<uint8_t> truncated(valid.begin(), valid.begin() + 1791);
  // Ends before offset 92, so not even the row count can be read.
  std::vector<uint8_t> headerOnly(valid.begin(), valid.begin() + 90);
  std::vector<uint8_t> fewerRows(valid.begin(), valid.end() - 32);
  // The count is lowered together with the size (1760 = 96 + 52 * 32), so the file agrees with
  // itself and only the fixed table size speaks against it.
  PutU32(fewerRows, 92, 52);
  std::vector<uint8_t> moreRows = valid;
  moreRows.resize(valid.size() + 32, 0);
  PutU32(moreRows, 92, 54);
  std::vector<uint8_t> hugeCount = valid;
  // The expected message names the count, not a truncation, so the count has to be compared with
  // 53 before any size is worked out from it.
  PutU32(hugeCount, 92, 0xFFFFFFFF);

  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    const char* message;
  };
  const Case cases[] = {
      {"version 30", version30, ""},
      {"one byte short", truncated, "CSettings: settings.dat is truncated - using the defaults.\n"},
      {"header only", headerOnly, "CSettings: settings.dat is truncated - using the defaults.\n"},
      {"empty", {}, "CSettings: settings.dat is truncated - using the defaults.\n"},
      {"52 rows", fewerRows, "CSettings: settings.dat holds 52 binding rows instead of 53 - using the defaults.\n"},
      {"54 rows", moreRows, "CSettings: settings.dat holds 54 binding rows instead of 53 - using the defaults.\n"},
      {"huge count", hugeCount,
       "CSettings: settings.dat holds 4294967295 binding rows instead of 53 - using the defaults.\n"},
  };
  // Each refused file is kept under a number of its own: "settings.dat.bad",
  // then "settings.dat.2.bad" and on; none replaces an earlier one.
  auto keptName = [](size_t refusal) {
    // Refusal 0 gives settings.dat.bad, refusal 1 gives settings.dat.2.bad and refusal 6 gives
    // settings.dat.7.bad.
    return refusal == 0 ? std::string("settings.dat.bad") : "settings.dat." + std::to_string(refusal + 1) + ".bad";
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.name);
    // Replaces the good file which the previous round left behind, so each round adds exactly one
    // refused file.
    WriteBytes(dir.Path() / "settings.dat", c.bytes);
    FakeMachine machine = HighMachine();
    CGameSettings settings(&machine);
    platform::DebugCapture capture;
    settings.Load();
    EXPECT_TRUE(capture.Contains(c.message));
    EXPECT_TRUE(capture.Contains("Default Settings Set To High!\n"));
    EXPECT_EQ(settings.Version(), 31u);
    EXPECT_EQ(settings.Display().gamma, 1.0f);
    EXPECT_EQ(settings.GetBinding(kKeyboardSlot, 1), vk::kEscape);
    ASSERT_EQ(settings.Bindings().size(), 53u);
    const std::vector<uint8_t> rewritten = ReadBytes(dir.Path() / "settings.dat");
    ASSERT_EQ(rewritten.size(), 1792u);
    EXPECT_EQ(U32At(rewritten, 0), 31u);
    // Nothing the user had is lost: every refused file stays beside the new one.
    for (size_t before = 0; before <= i; ++before) {
      // Earlier files are compared again in each round, because a later refusal could overwrite
      // one of them.
      EXPECT_EQ(ReadBytes(dir.Path() / keptName(before)), cases[before].bytes) << keptName(before);
    }
  }
  // Seven refusals must not leave an eighth name: the rewritten default files are never set aside.
  EXPECT_FALSE(std::filesystem::exists(dir.Path() / keptName(std::size(cases))));
}

// A stored gamma is held to the range the gamma keys keep, 0.01 to 100: the
// limits load as they are, a float step past either becomes the limit, and
// so do 0 and a negative gamma; one that is not finite becomes the default.
TEST(SettingsTest, LoadedGammaIsClampedToItsRangeOrReplacedWhenNotFinite) {
  FakeMachine machine = HighMachine();
  CGameSettings source(&machine);
  // Fills the binding table, so the serialized image has the full set of rows that Deserialize
  // expects.
  source.SetDefaultBindings();
  ByteWriter writer;
  source.Serialize(writer);
  std::vector<uint8_t> bytes = writer.Take();
  // Nothing but the bindings was set on source, so the version that a valid file carries is
  // written into the image by hand.
  PutU32(bytes, 0, 31);
  const float inf = std::numeric_limits<float>::infinity();
  // Both infinities are expected as 1.0, not as 100 or 0.01, so the test for finite values has to
  // come before the clamp.
  const struct {
    float stored;
    float loaded;
  } cases[] = {{2.5f, 2.5f},
               {std::numeric_limits<float>::quiet_NaN(), 1.0f},
               {inf, 1.0f},
               {-inf, 1.0f},
               {0.01f, 0.01f},
               {std::nextafter(0.01f, 0.0f), 0.01f},
               {100.0f, 100.0f},
               {std::nextafter(100.0f, 200.0f), 100.0f},
               {0.0f, 0.01f},
               {-2.0f, 0.01f},
               {1e30f, 100.0f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    PutF32(bytes, 4 + 24, c.stored);
    CGameSettings settings(&machine);
    ByteReader reader(bytes.data(), bytes.size());
    ASSERT_TRUE(settings.Deserialize(reader));
    // Exact comparison is fine: each expected value is either the stored float itself or a limit
    // written as the same literal.
    EXPECT_EQ(settings.Display().gamma, c.loaded);
  }
}

TEST(SettingsTest, LoadedMouseSensitivityStaysInsideTheSamplersRange) {
  FakeMachine machine = HighMachine();
  CGameSettings source(&machine);
  source.SetDefaultBindings();
  ByteWriter writer;
  source.Serialize(writer);
  std::vector<uint8_t> bytes = writer.Take();
  PutU32(bytes, 0, 31);

  // The sign survives and the magnitude stops at 1.99: 1e30 becomes 1.99 and -7 becomes -1.99. NaN
  // has no nearest limit and turns into 1.0.
  const struct {
    float stored;
    float loaded;
  } cases[] = {{1.5f, 1.5f},   {-1.5f, -1.5f},  {2.0f, 1.99f}, {-2.0f, -1.99f},
               {1e30f, 1.99f}, {-7.0f, -1.99f}, {std::numeric_limits<float>::quiet_NaN(), 1.0f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    PutF32(bytes, 76, c.stored);
    CGameSettings settings(&machine);
    ByteReader reader(bytes.data(), bytes.size());
    ASSERT_TRUE(settings.Deserialize(reader));
    EXPECT_EQ(settings.Options().mouseSensitivity, c.loaded);
    // States the rule apart from the table: the magnitude has to stay strictly below 2, so 2.0
    // itself is already out of range.
    EXPECT_LT(std::fabs(settings.Options().mouseSensitivity), 2.0f);
  }
}

TEST(SettingsTest, SaveReportsAFileThatCannotBeCreated) {
  TempDir dir;
  ScopedWorkingDirectory cwd(dir.Path());
  // A directory that holds the name makes creating the file fail whatever rights the test runs
  // with.
  std::filesystem::create_directory(dir.Path() / "settings.dat");
  FakeMachine machine = HighMachine();
  CGameSettings settings(&machine);
  settings.SetDefaultBindings();
  platform::DebugCapture capture;
  EXPECT_FALSE(settings.Save());
  EXPECT_EQ(capture.Text(), "Error Creating File: 'settings.dat' - Check Path and File Attributes!\n");
}

// One weak input is enough to pull the level down: 21 ms gives Low although both memories are
// ample. High needs at most 5 ms and at least 15000000 bytes of video memory; Low starts above 20
// ms, below 70000000 bytes of memory or below 9000000 of video. The rows sit on both sides of
// these limits.
TEST(SettingsTest, MachineTestChoosesTheLevel) {
  enum Level { Low, Medium, High };
  const struct {
    const char* name;
    uint32_t testMs;
    uint64_t memory;
    std::optional<uint64_t> video;
    Level level;
  } cases[] = {
      {"128 MB is below the high memory", 3, 128000000, 32000000, Medium},
      {"all high", 5, 150000000, 15000000, High},
      {"video unknown counts as 16 MB", 1, 256000000, std::nullopt, High},
      {"6 ms", 6, 256000000, 32000000, Medium},
      {"video below high", 1, 256000000, 14999999, Medium},
      {"20 ms is not slow", 20, 256000000, 32000000, Medium},
      {"21 ms", 21, 256000000, 32000000, Low},
      {"memory below low", 1, 69999999, 32000000, Low},
      {"memory at low", 1, 70000000, 32000000, Medium},
      {"video below low", 1, 256000000, 8999999, Low},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FakeMachine machine(RunsTotalling(c.testMs), c.memory, c.video);
    CGameSettings settings(&machine);
    // Set before the defaults are applied, to show that SetDefaults leaves a gamma chosen earlier
    // alone.
    settings.Display().gamma = 2.0f;
    platform::DebugCapture capture;
    settings.SetDefaults();
    EXPECT_EQ(machine.Calls(), 11u);

    std::string expected = std::to_string(c.testMs) + " ms for performance test.  \n";
    // The line is logged only when the probe gave a figure; the assumed 16 MB takes part in the
    // choice but is not printed.
    if (c.video) expected += "VideoMemoryAvailable: " + std::to_string(*c.video) + "\n";
    expected += c.level == Low ? "Default Settings Set To Low!\n"
                : c.level == Medium ? "Default Settings Set To Medium!\n"
                                    : "Default Settings Set To High!\n";
    EXPECT_EQ(capture.Text(), expected);

    const DisplaySettings& d = settings.Display();
    const SettingsOptions& o = settings.Options();
    EXPECT_EQ(d.width, 800u);
    EXPECT_EQ(d.height, 600u);
    EXPECT_EQ(d.adapter, 0u);
    EXPECT_EQ(d.gamma, 2.0f);  // not a detail value
    // Stays at 1.0 on all three levels, Low included, and is therefore kept out of the details
    // array.
    EXPECT_EQ(d.detailValue2, 1.0f);
    const float details[] = {d.sceneryDetail, d.reflectionDetail, d.textureDetail, d.detailValue4, d.detailValue5};
    if (c.level == High) {
      for (float v : details) EXPECT_EQ(v, 1.0f);
      EXPECT_EQ(d.featureFlags, 7u);
      EXPECT_EQ(d.bitsPerPixel, 32u);
      EXPECT_EQ(o.effectsVolume, 1.0f);
    } else if (c.level == Medium) {
      EXPECT_EQ(d.sceneryDetail, 1.0f);
      EXPECT_EQ(d.reflectionDetail, 1.0f);
      EXPECT_EQ(d.textureDetail, 1.0f);
      EXPECT_EQ(d.detailValue4, 0.5f);
      EXPECT_EQ(d.detailValue5, 0.5f);
      EXPECT_EQ(d.featureFlags, 3u);
      EXPECT_EQ(d.bitsPerPixel, 16u);
      EXPECT_EQ(o.musicVolume, 0.5f);
    } else {
      for (float v : details) EXPECT_EQ(v, 0.0f);
      EXPECT_EQ(d.featureFlags, 0u);
      EXPECT_EQ(d.bitsPerPixel, 16u);
      EXPECT_EQ(o.effectsVolume, 0.0f);
      EXPECT_EQ(o.musicVolume, 0.0f);
      // Low silences effects and music but leaves the announcer at full volume.
      EXPECT_EQ(o.announcerVolume, 1.0f);
    }
  }
}

TEST(SettingsTest, SetBindingSwapsTheKeyWithTheActionThatHeldIt) {
  FakeMachine machine = HighMachine();
  CGameSettings settings(&machine);
  settings.SetDefaultBindings();
  ASSERT_EQ(settings.GetBinding(kKeyboardSlot, 1), vk::kEscape);
  ASSERT_EQ(settings.GetBinding(kKeyboardSlot, 2), vk::Letter('P'));

  // Action 1 held Escape and action 2 held P. Action 2 takes Escape, and its old P goes to action
  // 1, so neither action ends up without a key.
  settings.SetBinding(kKeyboardSlot, 2, vk::kEscape, true);
  EXPECT_EQ(settings.GetBinding(kKeyboardSlot, 2), vk::kEscape);
  EXPECT_EQ(settings.GetBinding(kKeyboardSlot, 1), vk::Letter('P'));

  // Without swap the key is simply held twice.
  settings.SetBinding(kKeyboardSlot, 3, vk::kEscape, false);
  EXPECT_EQ(settings.GetBinding(kKeyboardSlot, 3), vk::kEscape);
  EXPECT_EQ(settings.GetBinding(kKeyboardSlot, 2), vk::kEscape);

  // Unbinding with swap must not hand the old key to every unbound action.
  settings.SetBinding(kKeyboardSlot, 3, 0, true);
  EXPECT_EQ(settings.GetBinding(kKeyboardSlot, 3), 0u);
  EXPECT_EQ(settings.GetBinding(kKeyboardSlot, 0), 0u);
  EXPECT_EQ(settings.GetBinding(kKeyboardSlot, 8), 0u);

  // Outside the table: unbound, and setting does nothing.
  settings.SetBinding(8, 1, 5, true);
  settings.SetBinding(kKeyboardSlot, 53, 5, true);
  EXPECT_EQ(settings.GetBinding(8, 1), 0u);
  EXPECT_EQ(settings.GetBinding(kKeyboardSlot, 53), 0u);
  // One less than the 53 rows of the table, so this is the highest action index and must not be
  // used as the row count.
  EXPECT_EQ(settings.GetActionCount(), 52u);
}

TEST(SettingsTest, ApplyBindingsHandsEveryBoundInputToTheInputManager) {
  // Keeps what it is handed in order of arrival, so the test can check the sequence as well as the
  // content.
  struct Recorder : CSettings::BindingTarget {
    void ClearBindings() override {
      ++clears;
      bindings.clear();
    }
    void SetMouseSensitivity(float h, float v) override {
      horizontal = h;
      vertical = v;
    }
    void AddBinding(const InputBinding& b) override { bindings.push_back(b); }
    int clears = 0;
    float horizontal = 0, vertical = 0;
    std::vector<InputBinding> bindings;
  } input;
  input.bindings.push_back({});  // a stale record the apply must drop

  FakeMachine machine = HighMachine();
  CGameSettings settings(&machine);
  settings.SetDefaultBindings();
  settings.Options().mouseSensitivity = 0.5f;
  settings.Options().invertMouse = 1;
  settings.ApplyBindings(input);

  EXPECT_EQ(input.clears, 1);
  EXPECT_EQ(input.horizontal, 0.5f);
  // Inverting the mouse flips the sign of the vertical part alone; the horizontal part keeps the
  // stored value.
  EXPECT_EQ(input.vertical, -0.5f);
  // Slots with code 0 are left out, so this is the number of keys the default table binds and
  // changes whenever a default is added or removed.
  ASSERT_EQ(input.bindings.size(), 66u);
  EXPECT_EQ(input.bindings.front().device, kKeyboardSlot);
  EXPECT_EQ(input.bindings.front().code, vk::kEscape);
  EXPECT_EQ(input.bindings.front().action, 1u);
  // Action 21: keyboard, then the stored slot 2, then joystick, in slot order.
  size_t at = 0;
  while (input.bindings[at].action != 21) ++at;
  // The device is the slot number itself, so slot 2 is passed on as well although no device
  // belongs to it.
  EXPECT_EQ(input.bindings[at].device, 1u);
  EXPECT_EQ(input.bindings[at + 1].device, 2u);
  EXPECT_EQ(input.bindings[at + 1].code, vk::Letter('W'));
  EXPECT_EQ(input.bindings[at + 2].device, 4u);
  EXPECT_EQ(input.bindings.back().code, vk::kF1);
  for (const InputBinding& b : input.bindings) {
    EXPECT_NE(b.code, 0u);
    // Or-ing the three fields checks in one step that each of them is zero.
    EXPECT_EQ(b.unused[0] | b.unused[1] | b.unused[2], 0u);
  }

  settings.Options().invertMouse = 0;
  // Applying again must replace the earlier bindings; without the clear the count would double to
  // 132.
  settings.ApplyBindings(input);
  EXPECT_EQ(input.vertical, 0.5f);
  EXPECT_EQ(input.bindings.size(), 66u);
}

TEST(SettingsTest, EngineWideRegistration) {
  FakeMachine machine = HighMachine();
  CGameSettings settings(&machine);
  SetSettings(&settings);
  EXPECT_EQ(GetSettings(), &settings);
  // The registered object lives on this test's stack, so the global pointer has to be dropped
  // before the test returns or it would dangle.
  SetSettings(nullptr);
  EXPECT_EQ(GetSettings(), nullptr);
}

/*
 * Reads, checks, saves and applies the settings, which are stored as one binary record: version,
 * display settings, options, row count and binding rows. Load accepts a record only if all of it
 * fits; otherwise it builds defaults and writes them at once. The default detail level comes from
 * a timed formatting test and the sizes of physical and video memory, obtained through a
 * replaceable probe. ApplyBindings then passes the mouse sensitivity and the binding table to the
 * input side.
 */
#include "framework/Settings.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

#include "framework/ByteReader.h"
#include "framework/ByteWriter.h"
#include "framework/FileUtils.h"
#include "framework/VirtualKeys.h"
#include "platform/Clock.h"
#include "platform/FileReplace.h"
#include "platform/Path.h"
#include "platform/SystemInfo.h"

// Both structs go to and from the file whole, so their layout is the file format. Moving a member
// would make existing files load into the wrong fields; these checks stop the build instead.
static_assert(offsetof(DisplaySettings, gamma) == 24);
static_assert(offsetof(DisplaySettings, forceHardAlpha) == 32);
static_assert(offsetof(DisplaySettings, width) == 36);
static_assert(offsetof(DisplaySettings, reservedWord) == 52);
static_assert(offsetof(SettingsOptions, light3DSound) == 12);
static_assert(offsetof(SettingsOptions, mouseSensitivity) == 16);
static_assert(offsetof(SettingsOptions, optionValue) == 28);

namespace {

CSettings* g_settings = nullptr;

// The mouse sampler divides by 200 - 100 |s|, so a sensitivity must stay
// strictly inside -2 ... 2; this bound leaves a deflection range of 1 pixel.
constexpr float kMaxMouseSensitivity = 1.99f;

// One warm-up run and ten measured ones, of which TimeSpeedTest adds up eight.
constexpr uint32_t kSpeedTestRuns = 11;

constexpr uint64_t kLowMemory = 70000000;
constexpr uint64_t kHighMemory = 150000000;
// Both time limits apply to the sum of eight runs, not to one. A sum of 20 ms is 2.5 ms a run; a
// sum of at most 5 whole milliseconds means that at least three of the eight runs measured 0.
constexpr uint32_t kLowTestMs = 20;
constexpr uint32_t kHighTestMs = 5;
constexpr uint64_t kLowVideoMemory = 9000000;
constexpr uint64_t kHighVideoMemory = 15000000;
// Lies above both video limits, so a machine that reports no video memory is not lowered for it;
// the other two measures decide.
constexpr uint64_t kDefaultVideoMemory = 16000000;

float ClampMouseSensitivity(float s) {
  // std::clamp would pass NaN through, because every comparison with it is false. Infinities need
  // no such test: they end at 1.99 or -1.99.
  if (std::isnan(s)) return 1.0f;
  return std::clamp(s, -kMaxMouseSensitivity, kMaxMouseSensitivity);
}

class SystemProbe : public CSettings::MachineProbe {
 public:
  uint32_t RunSpeedTest() override { return MachineSpeedTest(); }
  uint64_t PhysicalMemoryBytes() override { return platform::PhysicalMemoryBytes(); }
  std::optional<uint64_t> VideoMemoryBytes() override { return platform::ConfiguredVideoMemoryBytes(); }
};

// Has static lifetime because CSettings keeps only a raw pointer to its probe.
SystemProbe g_systemProbe;

}  // namespace

void DisplaySettingsReset(DisplaySettings& display) {
  display.sceneryDetail = display.detailValue2 = display.reflectionDetail = 1.0f;
  display.detailValue4 = display.detailValue5 = display.textureDetail = 1.0f;
  // Assigns the whole word, so any other flag bit is cleared. SetDefaults and ApplyDefaultLevel
  // change just these three bits and keep the rest.
  display.featureFlags = kFeatureLightmaps | kFeatureReflections | kFeatureThird;
}

uint32_t MachineSpeedTest() {
  const uint32_t start = platform::TimeGetTime();
  char buffer[1024];
  for (int i = 0; i < 200; ++i) {
    std::snprintf(buffer, sizeof(buffer), "Timer Ctr = %i, %f", i, i * 0.357);
    // Without this the compiler could see that buffer is never read, drop the snprintf calls and
    // leave an empty loop to time.
    asm volatile("" : : "r"(buffer) : "memory");  // the formatting is the work being timed
  }
  // Unsigned subtraction stays right when the counter wraps during the test: from 0xFFFFFFF0 to
  // 0x10 gives 32.
  return platform::TimeGetTime() - start;
}

// A probe passed in is not owned and must outlive this object; null selects the system probe. The
// binding table is still empty here and gets its rows from ClearBindingTable or a successful
// Deserialize.
CSettings::CSettings(uint32_t bindingRows, MachineProbe* probe)
    : bindingRows_(bindingRows), probe_(probe != nullptr ? probe : &g_systemProbe) {}

void CSettings::ClearBindingTable() { bindings_.assign(bindingRows_, ActionBinding{}); }

uint32_t CSettings::GetBinding(uint32_t slot, uint32_t action) const {
  // Out of range reads as 0, the same value as an unbound action.
  if (slot >= kDeviceSlotCount || action >= bindings_.size()) return 0;
  return bindings_[action].codes[slot];
}

void CSettings::SetBinding(uint32_t slot, uint32_t action, uint32_t code, bool swap) {
  if (slot >= kDeviceSlotCount || action >= bindings_.size()) return;
  // Unbinding has no partner to swap with: every unbound action would get the old code.
  if (swap && code != 0) {
    // With swap, each action that held the new code in this slot takes over the old one. If action
    // 5 has Space and action 7 has Tab, giving Space to 7 leaves Tab on 5. Where several actions
    // share the code, as Control does in the default bindings, all of them receive the old one.
    const uint32_t previous = bindings_[action].codes[slot];
    for (ActionBinding& row : bindings_) {
      if (row.codes[slot] == code) row.codes[slot] = previous;
    }
  }
  bindings_[action].codes[slot] = code;
}

void CSettings::ApplyBindings(BindingTarget& input) const {
  // Clearing first keeps bindings of an earlier call from staying active beside the new ones.
  input.ClearBindings();
  const float sensitivity = options_.mouseSensitivity;
  // Inversion negates the second value alone; the first keeps the sign of the stored sensitivity.
  input.SetMouseSensitivity(sensitivity, options_.invertMouse != 0 ? -sensitivity : sensitivity);
  for (uint32_t action = 0; action < bindings_.size(); ++action) {
    for (uint32_t slot = 0; slot < kDeviceSlotCount; ++slot) {
      const uint32_t code = bindings_[action].codes[slot];
      if (code == 0) continue;
      InputBinding binding;
      binding.device = slot;
      binding.code = code;
      binding.action = action;
      input.AddBinding(binding);
    }
  }
}

void CSettings::Load() {
  uint32_t size = 0;
  FileBuffer data = LoadFile(kFileName, &size, 0, kWholeFile);
  if (!data) {
    SetDefaultsAndSave();
    return;
  }
  ByteReader reader(data.get(), size);
  if (Deserialize(reader) && version_ == GetVersion()) return;
  // Must run before the defaults are saved, because Save writes to the same path and would replace
  // the refused file.
  KeepRefusedFile();
  SetDefaultsAndSave();
}

// The defaults replace a refused file; the user's file stays beside them.
// Each refused file gets a name of its own ("settings.dat.bad", then
// "settings.dat.2.bad", ...), so a second refusal loses nothing of the first.
void CSettings::KeepRefusedFile() {
  const std::string path = platform::ResolvePath(kFileName);
  std::error_code error;
  std::string kept = path + ".bad";
  // symlink_status looks at the link itself, so a link whose target is gone still counts as a
  // taken name and is not overwritten by the rename.
  for (uint32_t number = 2; std::filesystem::exists(std::filesystem::symlink_status(kept, error)); ++number) {
    kept = path + "." + std::to_string(number) + ".bad";
  }
  // This form of rename reports through error instead of throwing, so a failed move is logged and
  // Load still goes on to the defaults.
  std::filesystem::rename(path, kept, error);
  if (error) DebugPrintf("CSettings: cannot keep the refused %s: %s\n", kFileName, error.message().c_str());
}

bool CSettings::Deserialize(ByteReader& reader) {
  const uint32_t version = reader.U32();
  if (!reader.Ok()) {
    DebugPrintf("CSettings: settings.dat is truncated - using the defaults.\n");
    return false;
  }
  // Stored before the comparison, so after a refusal version_ may hold the file's number until
  // SetDefaultsAndSave sets it again.
  version_ = version;
  if (version != GetVersion()) return false;

  // Everything is read into locals first. A file refused further down leaves display_, options_
  // and bindings_ as they were.
  DisplaySettings display;
  SettingsOptions options;
  reader.ReadPod(display);
  reader.ReadPod(options);
  const uint32_t rows = reader.U32();
  // The Ok test comes first so that a file ending before the count is reported as truncated and
  // not as having a wrong number of rows.
  if (reader.Ok() && rows != bindingRows_) {
    DebugPrintf("CSettings: settings.dat holds %u binding rows instead of %u - using the defaults.\n", rows,
                bindingRows_);
    return false;
  }
  // Sized from bindingRows_, not from the number in the file, so a damaged count cannot cause a
  // huge allocation.
  std::vector<ActionBinding> bindings(bindingRows_);
  reader.Read(bindings.data(), bindings.size() * sizeof(ActionBinding));
  if (!reader.Ok()) {
    DebugPrintf("CSettings: settings.dat is truncated - using the defaults.\n");
    return false;
  }
  options.mouseSensitivity = ClampMouseSensitivity(options.mouseSensitivity);
  // The gamma keys step from the stored value, so a non-finite one could never be corrected;
  // one outside the range would reach the rasterizer as it is.
  display.gamma = std::isfinite(display.gamma) ? std::clamp(display.gamma, kMinGamma, kMaxGamma)
                                               : DisplaySettings{}.gamma;
  display_ = display;
  options_ = options;
  bindings_ = std::move(bindings);
  return true;
}

// Field order must match Deserialize. The row count written is the table's current size, so saving
// before the table is filled produces a file that the next Load refuses, unless bindingRows_ is 0.
void CSettings::Serialize(ByteWriter& writer) const {
  writer.U32(version_);
  writer.Pod(display_);
  writer.Pod(options_);
  writer.U32(static_cast<uint32_t>(bindings_.size()));
  for (const ActionBinding& row : bindings_) writer.Pod(row);
}

bool CSettings::Save() {
  ByteWriter writer;
  Serialize(writer);
  const std::vector<uint8_t>& bytes = writer.Buffer();
  const platform::FileReplaceResult written = platform::ReplaceFile(
      platform::ResolvePath(kFileName), std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  if (written) return true;
  // Tells a failure while writing from one while creating the file, which only changes the
  // message; both return false.
  if (written.writing) {
    DebugPrintf("CSettings: Error Writing File: '%s'!\n", kFileName);
  } else {
    DebugPrintf("Error Creating File: '%s' - Check Path and File Attributes!\n", kFileName);
  }
  return false;
}

void CSettings::SetDefaultsAndSave() {
  version_ = GetVersion();
  options_.effectsVolume = 1.0f;
  options_.musicVolume = 0.5f;
  options_.announcerVolume = 1.0f;
  options_.mouseSensitivity = 1.0f;
  options_.optionValue = 1.0f;
  options_.light3DSound = 1;
  options_.optionByte = 1;
  options_.invertMouse = 1;
  options_.networkBudget = 100000;
  // Clears the lowest byte and keeps the upper 24 bits as they are.
  options_.optionWord &= ~0xFFu;
  display_.fullScreen = 1;
  // Has to follow the option values above: on a slow machine ApplyDefaultLevel sets the effects
  // and music volumes to 0, and the assignments above would undo that.
  SetDefaults();
  SetDefaultBindings();
  Save();
}

// Sum of the runs after the first, less the two slowest: a run disturbed by
// the system does not decide the level.
uint32_t CSettings::TimeSpeedTest() {
  // The first result is thrown away, so one-time costs such as cold caches do not count.
  probe_->RunSpeedTest();
  uint32_t runs[kSpeedTestRuns - 1];
  for (uint32_t& run : runs) run = probe_->RunSpeedTest();
  std::sort(std::begin(runs), std::end(runs));
  uint32_t total = 0;
  // After sorting, the two slowest runs are at the end and i stops at 7. Eight runs of 2 ms with
  // one of 9 and one of 30 give 16, not 55.
  for (size_t i = 0; i + 2 < std::size(runs); ++i) total += runs[i];
  return total;
}

void CSettings::SetDefaults() {
  // Size and colour depth set here matter beyond this point: the medium level keeps the 800 by
  // 600, and the high level keeps that and the 32 bits.
  display_.width = 800;
  display_.height = 600;
  display_.reservedWord = 0;
  display_.bitsPerPixel = 32;
  display_.adapter = 0;
  display_.featureFlags = (display_.featureFlags & ~kFeatureLightmaps) | kFeatureReflections | kFeatureThird;
  display_.sceneryDetail = 0.0f;

  const uint32_t testMs = TimeSpeedTest();
  DebugPrintf("%i ms for performance test.  \n", static_cast<int>(testMs));
  const uint64_t memory = probe_->PhysicalMemoryBytes();
  uint64_t videoMemory = kDefaultVideoMemory;
  if (const std::optional<uint64_t> reported = probe_->VideoMemoryBytes()) {
    videoMemory = *reported;
    DebugPrintf("VideoMemoryAvailable: %llu\n", static_cast<unsigned long long>(videoMemory));
  }
  ApplyDefaultLevel(testMs, memory, videoMemory);
}

void CSettings::ApplyDefaultLevel(uint32_t testMs, uint64_t memory, uint64_t videoMemory) {
  DisplaySettings& d = display_;
  constexpr uint32_t allFeatures = kFeatureLightmaps | kFeatureReflections | kFeatureThird;
  // One poor measure is enough for low, while high needs all three to be good; the rest is medium.
  // With 200000000 bytes of memory, 8 ms and 16000000 bytes of video memory, nothing is low but 8
  // exceeds 5, so the result is medium. A value exactly on a low limit, such as 20 ms, does not
  // count as low.
  if (memory < kLowMemory || testMs > kLowTestMs || videoMemory < kLowVideoMemory) {
    DebugPrintf("Default Settings Set To Low!\n");
    d.detailValue2 = 1.0f;
    d.sceneryDetail = d.reflectionDetail = d.detailValue4 = d.detailValue5 = d.textureDetail = 0.0f;
    d.featureFlags &= ~allFeatures;
    options_.effectsVolume = options_.musicVolume = 0.0f;
    d.width = 800;
    d.height = 600;
    d.bitsPerPixel = 16;
  } else if (memory >= kHighMemory && testMs <= kHighTestMs && videoMemory >= kHighVideoMemory) {
    DebugPrintf("Default Settings Set To High!\n");
    d.sceneryDetail = d.detailValue2 = d.reflectionDetail = d.textureDetail = 1.0f;
    d.detailValue4 = d.detailValue5 = 1.0f;
    d.featureFlags |= allFeatures;
  } else {
    DebugPrintf("Default Settings Set To Medium!\n");
    d.sceneryDetail = d.detailValue2 = d.reflectionDetail = d.textureDetail = 1.0f;
    d.detailValue4 = d.detailValue5 = 0.5f;
    d.featureFlags = (d.featureFlags | kFeatureLightmaps | kFeatureReflections) & ~kFeatureThird;
    d.bitsPerPixel = 16;
  }
}

void CGameSettings::SetDefaultBindings() {
  // Resets every row first, so actions without a default, such as 8, 10 to 13 and 51, stay at 0
  // and ApplyBindings skips them. The highest action bound below is 52, so a table needs 53 rows
  // to hold them all.
  ClearBindingTable();
  using namespace vk;
  constexpr uint32_t kb = kKeyboardSlot;
  constexpr uint32_t mouse = kMouseSlot;
  constexpr uint32_t joy = kJoystick1Slot;
  Bind(1, kb, kEscape);
  Bind(2, kb, Letter('P'));
  Bind(3, kb, Letter('O'));
  Bind(4, kb, kEnd);
  Bind(5, kb, kSpace);
  Bind(6, kb, kBackspace);
  Bind(7, kb, kTab);
  Bind(9, kb, Letter('I'));
  Bind(14, kb, Letter('R'));
  Bind(15, kb, kAdd);
  Bind(16, kb, kSubtract);
  Bind(17, kb, Numpad(1));
  Bind(18, kb, Letter('Z'));
  // Slot 2 has no device; its W, S, A and D are stored but never polled.
  const uint32_t moves[4][4] = {{21, kUp, Letter('W'), 39},
                                {22, kDown, Letter('S'), 40},
                                {23, kLeft, Letter('A'), 33},
                                {24, kRight, Letter('D'), 34}};
  for (const auto& move : moves) {
    Bind(move[0], kb, move[1]);
    Bind(move[0], 2, move[2]);
    Bind(move[0], joy, move[3]);
  }
  Bind(25, kb, Letter('G'));
  Bind(26, kb, Letter('T'));
  // Columns are action, mouse code and joystick code. Joystick codes 33 and 34 also appear in the
  // moves table, so actions 23 and 31 share one control, and so do 24 and 32.
  const uint32_t looks[4][3] = {{29, 9, 35}, {30, 8, 36}, {31, 6, 33}, {32, 7, 34}};
  for (const auto& look : looks) {
    Bind(look[0], mouse, look[1]);
    Bind(look[0], joy, look[2]);
  }
  Bind(33, kb, Letter('J'));
  Bind(33, mouse, 3);
  Bind(33, joy, 4);
  // Control is also bound to actions 37 and 39, and Shift to 35, 38 and 41. A key may serve
  // several actions, so do not treat repeated codes as duplicates to remove.
  Bind(34, kb, kControl);
  Bind(34, joy, 10);
  Bind(35, kb, kShift);
  Bind(35, joy, 1);
  Bind(36, kb, kInsert);
  Bind(36, joy, 9);
  Bind(37, kb, kControl);
  Bind(38, kb, kShift);
  Bind(39, kb, kControl);
  Bind(40, kb, kDelete);
  Bind(41, kb, kShift);
  Bind(42, kb, Letter('D'));
  Bind(42, joy, 2);
  Bind(43, kb, kEnter);
  Bind(43, mouse, 2);
  Bind(44, mouse, 1);
  Bind(44, joy, 1);
  Bind(45, kb, kPageDown);
  Bind(46, kb, kPageUp);
  // Digits 1 to 4 go to actions 47 to 50 with joystick codes 2 to 5; digit 3, for example, gives
  // action 49 and code 4.
  for (uint32_t digit = 1; digit <= 4; ++digit) {
    Bind(46 + digit, kb, Digit(static_cast<int>(digit)));
    Bind(46 + digit, joy, digit + 1);
  }
  Bind(52, kb, kF1);
}

// Returns null until SetSettings has been called.
CSettings* GetSettings() { return g_settings; }

// Stores the pointer without taking ownership or deleting the previous object. Whoever owns the
// settings must set another pointer or null before destroying them.
void SetSettings(CSettings* settings) { g_settings = settings; }

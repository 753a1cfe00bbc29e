#pragma once
// The player's choices that survive a restart, kept in "settings.dat" in the
// working directory: the display descriptor handed to the rasterizer, sound
// and mouse options, and the table that binds game actions to device inputs.
// Without a valid file the defaults come from a short machine test.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

class ByteReader;
class ByteWriter;

inline constexpr uint32_t kFeatureLightmaps = 0x1;  // clear: vertex lighting
inline constexpr uint32_t kFeatureReflections = 0x2;
inline constexpr uint32_t kFeatureThird = 0x4;

// Also the record the rasterizer is initialised with; stored byte for byte in
// settings.dat.
// The range of the gamma the keys step and a loaded settings file may hold.
inline constexpr float kMinGamma = 0.01f;
inline constexpr float kMaxGamma = 100.0f;

struct DisplaySettings {
  float sceneryDetail = 1.0f;  // 0.0, 0.5 or 1.0
  float detailValue2 = 1.0f;
  float reflectionDetail = 1.0f;
  float detailValue4 = 1.0f;
  float detailValue5 = 1.0f;
  float textureDetail = 1.0f;  // 0.0, 0.5 or 1.0
  float gamma = 1.0f;  // kMinGamma ... kMaxGamma
  uint32_t featureFlags = kFeatureLightmaps | kFeatureReflections | kFeatureThird;
  uint8_t forceHardAlpha = 0;
  uint8_t fullScreen = 0;
  uint8_t reserved[2] = {0, 0};
  uint32_t width = 0;
  uint32_t height = 0;
  uint32_t bitsPerPixel = 0;  // 16 or 32
  uint32_t adapter = 0;
  uint32_t reservedWord = 0;
};
static_assert(sizeof(DisplaySettings) == 56);

// The six detail values back to 1.0 and every feature flag on.
void DisplaySettingsReset(DisplaySettings& display);

// The sound, mouse and network options; stored byte for byte in settings.dat.
struct SettingsOptions {
  float effectsVolume = 1.0f;
  float musicVolume = 0.5f;
  float announcerVolume = 1.0f;
  uint8_t light3DSound = 1;  // 1: the light head-related 3D algorithm
  uint8_t optionByte = 1;
  uint8_t invertMouse = 1;
  uint8_t reserved = 0;
  float mouseSensitivity = 1.0f;
  uint32_t networkBudget = 100000;
  uint32_t optionWord = 0;
  float optionValue = 1.0f;
};
static_assert(sizeof(SettingsOptions) == 32);

inline constexpr uint32_t kDeviceSlotCount = 8;
inline constexpr uint32_t kKeyboardSlot = 1;  // Windows virtual-key codes
inline constexpr uint32_t kMouseSlot = 3;  // buttons 1-3, motion directions 6-9
inline constexpr uint32_t kJoystick1Slot = 4;
inline constexpr uint32_t kJoystick2Slot = 5;

// The input codes of one action, one per device slot; 0 is unbound.
struct ActionBinding {
  uint32_t codes[kDeviceSlotCount] = {};
};
static_assert(sizeof(ActionBinding) == 32);

// One binding as the input manager keeps it.
struct InputBinding {
  uint32_t device = 0;
  uint32_t code = 0;
  uint32_t action = 0;
  uint32_t unused[3] = {};
};

// Formats a line 200 times and answers the milliseconds it took.
uint32_t MachineSpeedTest();

class CSettings {
 public:
  static constexpr uint32_t kVersion = 31;
  static constexpr const char* kFileName = "settings.dat";

  // What the defaults are chosen from; tests put in their own machine.
  class MachineProbe {
   public:
    virtual ~MachineProbe() = default;
    // One run of the speed test, in milliseconds.
    virtual uint32_t RunSpeedTest() = 0;
    virtual uint64_t PhysicalMemoryBytes() = 0;
    // The available video memory when the machine reports it.
    virtual std::optional<uint64_t> VideoMemoryBytes() = 0;
  };

  // What the settings need of the input manager when they apply their bindings.
  class BindingTarget {
   public:
    virtual ~BindingTarget() = default;
    virtual void ClearBindings() = 0;
    virtual void SetMouseSensitivity(float horizontal, float vertical) = 0;
    virtual void AddBinding(const InputBinding& binding) = 0;
  };

  virtual ~CSettings() = default;
  CSettings(const CSettings&) = delete;
  CSettings& operator=(const CSettings&) = delete;

  virtual void ApplyBindings(BindingTarget& input) const;
  // 0 for an unbound input or a slot or action outside the table.
  virtual uint32_t GetBinding(uint32_t slot, uint32_t action) const;
  // With swap, the actions that held the code take over the target's old code.
  virtual void SetBinding(uint32_t slot, uint32_t action, uint32_t code, bool swap);
  virtual uint32_t GetActionCount() const { return 52; }
  virtual void SetDefaults();
  virtual void SetDefaultBindings() = 0;
  virtual bool Save();
  virtual uint32_t GetVersion() const { return kVersion; }
  virtual void Load();
  // False (and nothing taken over) unless the data hold a complete file of
  // this version with the expected number of binding rows.
  virtual bool Deserialize(ByteReader& reader);
  virtual void Serialize(ByteWriter& writer) const;

  // Defaults for every option, the machine test, the default bindings, saved.
  void SetDefaultsAndSave();

  uint32_t Version() const { return version_; }
  DisplaySettings& Display() { return display_; }
  const DisplaySettings& Display() const { return display_; }
  SettingsOptions& Options() { return options_; }
  const SettingsOptions& Options() const { return options_; }
  const std::vector<ActionBinding>& Bindings() const { return bindings_; }

 protected:
  // bindingRows: the rows of this class's binding table, the only count a
  // file may hold. A null probe means this machine.
  CSettings(uint32_t bindingRows, MachineProbe* probe);
  // Replaces the table by bindingRows unbound rows.
  void ClearBindingTable();
  void Bind(uint32_t action, uint32_t slot, uint32_t code) { bindings_[action].codes[slot] = code; }

 private:
  void KeepRefusedFile();
  uint32_t TimeSpeedTest();
  void ApplyDefaultLevel(uint32_t testMs, uint64_t memory, uint64_t videoMemory);

  uint32_t version_ = 0;
  DisplaySettings display_;
  SettingsOptions options_;
  std::vector<ActionBinding> bindings_;
  uint32_t bindingRows_;
  MachineProbe* probe_;
};

// The game's settings: its own table of 53 actions.
class CGameSettings : public CSettings {
 public:
  static constexpr uint32_t kActionCount = 53;
  explicit CGameSettings(MachineProbe* probe = nullptr) : CSettings(kActionCount, probe) {}
  void SetDefaultBindings() override;
};

// The engine-wide settings, registered by the world.
CSettings* GetSettings();
void SetSettings(CSettings* settings);

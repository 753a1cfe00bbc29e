#pragma once
// Small effects carried by nodes of a mesh: glowing sprites, on-screen texts,
// sounds and particle systems, each switched by a level trigger, an event of
// the carrying object and a repeating time pattern. The content tools compile
// each effect's key = value text into a binary record (ReadParams); the game
// loads only the records, from mesh nodes of type 62.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/Box.h"
#include "framework/ByteReader.h"
#include "framework/ByteWriter.h"
#include "level/AttachParticleServices.h"

class CAttachObjectCarrier;
class CMeshInstance;
class CRenderContext;
class CResourceRegistry;
class SoundService;
class TCamera;

inline constexpr uint32_t kAttachEffectNodeType = 62;
inline constexpr uint32_t kAttachEffectVersion = 1000;
inline constexpr uint32_t kTriggeredSoundVersion = 1001;
inline constexpr size_t kAttachParticleNameSize = 64;

// What the effects read of the world; tests install their own.
class CAttachEffectEnvironment {
 public:
  virtual ~CAttachEffectEnvironment() = default;
  // The current level's trigger table; the always-on trigger is 1.0 even without a level.
  virtual float GetTriggerValue(uint32_t id);
  virtual double GetWorldTime();
  virtual SoundService* GetSound();
  virtual CResourceRegistry* GetResources();
  // False when there is no on-screen message layer.
  virtual bool ShowMessage(const char* text, uint32_t line);
  virtual bool IsViewOrthographic();
};
// Not owned; null restores the world's environment.
void InstallAttachEffectEnvironment(CAttachEffectEnvironment* environment);
CAttachEffectEnvironment& GetAttachEffectEnvironment();

// The start of every kind's record (24 bytes).
struct AttachTriggerParams {
  uint32_t triggerId = 0xFFFFFFFFu;
  uint32_t event = 0;
  uint32_t intervalType = 1;
  float interval[3] = {};  // on time, off time, phase

  bool Read(ByteReader& reader);
  void Write(ByteWriter& writer) const;
  // From "triggerID" (else "trigger"), "eventType", "intervalType", "emitInterval".
  static AttachTriggerParams FromText(const char* text);
};

// 1 for type 1; a square wave for 2; a pulse rising to 1 mid-way through the
// on time for 3 and 4; 0 for every other type.
float GetIntervalFactor(const float interval[3], double t, uint32_t type);
// The trigger value scaled by the carrier's event and the time pattern.
float EvaluateAttachTrigger(const AttachTriggerParams& params, double worldTime, float v,
                            CAttachObjectCarrier* carrier);

// Values the record compilers take from the content tools.
struct AttachCompileContext {
  float nodeRadius = 0.0f;  // sounds and particle systems
  uint32_t texture = 0;     // sprites: the node geometry's texture and box
  TBox geometryBox;
};

class CAttachObject {
 public:
  CAttachObject() = default;
  virtual ~CAttachObject() = default;
  CAttachObject(const CAttachObject&) = delete;
  CAttachObject& operator=(const CAttachObject&) = delete;

  virtual void Update(float dt) { (void)dt; }
  virtual void Render(CRenderContext& context) { (void)context; }
  // The box of the point (0, 0, 0) unless the kind has a place of its own.
  virtual void GetBoundingBox(TBox& out);
  // record: the bytes after the type word's NUL, size of them. A damaged
  // record leaves the effect inert.
  virtual void Load(CAttachObjectCarrier* carrier, CMeshInstance* instance, uint32_t node, const uint8_t* record,
                    size_t size) = 0;
  // Compiles the parameter text into the kind's record.
  virtual bool ReadParams(std::vector<uint8_t>& out, const char* text, const AttachCompileContext& context) = 0;

 protected:
  float TriggerFactor(const AttachTriggerParams& params, CAttachObjectCarrier* carrier) const;
};

// "text", "sound", "sprite" or "particlesystem" (case ignored); null otherwise.
std::unique_ptr<CAttachObject> CreateAttachObject(const char* typeWord);

class CTriggeredText : public CAttachObject {
 public:
  struct Record {
    AttachTriggerParams params;
    uint32_t line = 0;
    float waitTime = 10.0f;
    uint32_t maxCount = 1;
    std::string text;
  };

  void Update(float dt) override;
  void Load(CAttachObjectCarrier* carrier, CMeshInstance* instance, uint32_t node, const uint8_t* record,
            size_t size) override;
  bool ReadParams(std::vector<uint8_t>& out, const char* text, const AttachCompileContext& context) override;

  const Record* GetRecord() const { return record_.get(); }
  uint32_t GetShownCount() const { return shownCount_; }

 private:
  std::unique_ptr<Record> record_;
  CAttachObjectCarrier* carrier_ = nullptr;
  uint32_t shownCount_ = 0;
  float timer_ = 0.0f;
};

class CTriggeredSound : public CAttachObject {
 public:
  struct Entry {
    std::string fileName;
    float probability = 1.0f;
    float delay = 0.0f;
  };
  struct Record {
    AttachTriggerParams params;
    uint32_t soundClass = 0;
    float volume = 1.0f;
    float maxDistance = 0.0f;
    float minDistance = 0.0f;
    float innerCone = 360.0f;
    float outerCone = 360.0f;
    uint8_t looping = 0;
    uint8_t moving = 0;
    float playTime = -1.0f;
    uint32_t maxPlays = 0xFFFFFFFFu;
    uint8_t random = 0;
    float probabilitySum = 0.0f;
    std::vector<Entry> entries;
  };
  static constexpr size_t kFixedSize = 71;
  static constexpr size_t kEntrySize = 12;

  ~CTriggeredSound() override;
  void Update(float dt) override;
  void Load(CAttachObjectCarrier* carrier, CMeshInstance* instance, uint32_t node, const uint8_t* record,
            size_t size) override;
  bool ReadParams(std::vector<uint8_t>& out, const char* text, const AttachCompileContext& context) override;

  const Record* GetRecord() const { return record_.get(); }
  int32_t GetHandle() const { return handle_; }
  uint32_t GetPlayCount() const { return playCount_; }
  uint32_t GetCurrentEntry() const { return currentEntry_; }
  float GetTimer() const { return timer_; }

 private:
  void UpdateArmed(SoundService& sound);
  void UpdatePlaying(SoundService& sound, float dt);
  // The entry to play next, or -1 for none.
  int32_t ChooseEntry();
  void NodeFrame(TVector& position, TVector& forward);
  void StopPlaying(SoundService& sound);

  std::unique_ptr<Record> record_;
  CAttachObjectCarrier* carrier_ = nullptr;
  CMeshInstance* instance_ = nullptr;
  uint32_t node_ = 0;
  std::vector<int32_t> soundNumbers_;
  TVector lastPosition_;
  uint8_t positionValid_ = 0;
  int32_t handle_ = -1;
  uint32_t currentEntry_ = 0xFFFFFFFFu;
  uint32_t playCount_ = 0;
  float timer_ = -1.0f;
};

class CAttachSprite : public CAttachObject {
 public:
  struct Record {
    AttachTriggerParams params;
    uint32_t texture = 0;
    float halfWidth = 0.0f;
    float halfHeight = 0.0f;
    float offset = 0.0f;
    uint32_t colorOff = 0;
    uint32_t colorOn = 0;
    uint32_t orientType = 0;
  };
  static constexpr size_t kRecordSize = 52;

  void Render(CRenderContext& context) override;
  void GetBoundingBox(TBox& out) override;
  void Load(CAttachObjectCarrier* carrier, CMeshInstance* instance, uint32_t node, const uint8_t* record,
            size_t size) override;
  bool ReadParams(std::vector<uint8_t>& out, const char* text, const AttachCompileContext& context) override;

  const Record* GetRecord() const { return record_.get(); }

 private:
  std::unique_ptr<Record> record_;
  CAttachObjectCarrier* carrier_ = nullptr;
  CMeshInstance* instance_ = nullptr;
  uint32_t node_ = 0;
};

// Each byte of the colour from off toward on by f, clamped to 0 ... 255.
uint32_t BlendSpriteColor(uint32_t off, uint32_t on, float f);

class CAttachParticleSystem : public CAttachObject {
 public:
  struct Record {
    AttachTriggerParams params;
    float radius = 0.0f;
    std::string source;
  };
  static constexpr size_t kRecordSize = 92;

  void Update(float dt) override;
  void Render(CRenderContext& context) override;
  void GetBoundingBox(TBox& out) override;
  void Load(CAttachObjectCarrier* carrier, CMeshInstance* instance, uint32_t node, const uint8_t* record,
            size_t size) override;
  bool ReadParams(std::vector<uint8_t>& out, const char* text, const AttachCompileContext& context) override;

  const Record* GetRecord() const { return record_.get(); }
  CAttachedParticleSystem* GetSystem() const { return system_.get(); }

 private:
  std::unique_ptr<Record> record_;
  CAttachObjectCarrier* carrier_ = nullptr;
  CMeshInstance* instance_ = nullptr;
  uint32_t node_ = 0xFFFFFFFFu;
  std::unique_ptr<CAttachedParticleSystem> system_;
  float lastIntensity_ = 0.0f;
};

#pragma once
// The animation sound triggers of a mesh as attached effects: each plays its
// sound when the instance's animation passes the trigger's moment, while the
// instance is being drawn, and stops it when that animation leaves the stack.
#include <cstdint>

#include "level/AttachObject.h"

struct AnimSequence;
struct SoundTriggerDesc;

class CSoundTriggerInstance : public CAttachObject {
 public:
  static constexpr float kSeenWindow = 2.0f;
  static constexpr float kJumpTolerance = 0.1f;

  ~CSoundTriggerInstance() override;
  void Update(float dt) override;
  void Render(CRenderContext& context) override;
  void Load(CAttachObjectCarrier* carrier, CMeshInstance* instance, uint32_t node, const uint8_t* record,
            size_t size) override;
  bool ReadParams(std::vector<uint8_t>& out, const char* text, const AttachCompileContext& context) override;

  void SetDescriptor(const SoundTriggerDesc* desc) { desc_ = desc; }
  // Whether the animation passed the trigger's moment since the last call.
  bool ShouldFire(const AnimSequence& sequence, float t, uint32_t mode);
  int32_t GetHandle() const { return handle_; }
  float GetLastTime() const { return lastTime_; }

 private:
  void FireFromStack(SoundService* sound);
  void Play(SoundService& sound);
  // The product of the blend weights above the operation playing the
  // trigger's animation; 0 when that animation is not on the stack.
  float AnimationWeight() const;
  void Stop();

  float lastTime_ = -1.0f;
  const SoundTriggerDesc* desc_ = nullptr;
  int32_t handle_ = -1;
  CMeshInstance* instance_ = nullptr;
  double lastDrawn_ = 0.0;
};

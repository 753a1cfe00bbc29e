/*
 * Watches the key sequences on a mesh instance's operand stack and starts a sound when the
 * described animation crosses its trigger time. Render only stamps the time of the last draw;
 * Update compares that stamp with the world time, looks for a crossing and then decides whether
 * the sound goes on. The handle is -1 when no sound is held, and lastTime_ carries the animation
 * time from one check to the next. Both the instance and the descriptor must be set before Update
 * does anything.
 */
#include "level/SoundTriggerInstance.h"

#include <string>

#include "framework/FileUtils.h"
#include "framework/ResourceRegistry.h"
#include "framework/WorldServices.h"
#include "mesh/AnimSequence.h"
#include "mesh/KeySequenceXForm.h"
#include "mesh/MeshInstance.h"
#include "mesh/SoundTrigger.h"
#include "mesh/XFormAutoBlendOperation.h"

namespace {

constexpr float kUnfadedDistance = 1e6f;

// The kind tag is checked before the cast; a null or other operation gives null.
const CKeySequenceXForm* AsKeySequence(const CXFormControlOp* op) {
  return op && op->GetKind() == CXFormControlOp::kKeySequence ? static_cast<const CKeySequenceXForm*>(op) : nullptr;
}

}  // namespace

// Stop asks the effect environment for the sound service, so the environment must still be usable
// when a trigger is destroyed.
CSoundTriggerInstance::~CSoundTriggerInstance() { Stop(); }

// Keeps just the instance; the trigger data comes through SetDescriptor, not from the record.
void CSoundTriggerInstance::Load(CAttachObjectCarrier* carrier, CMeshInstance* instance, uint32_t node,
                                 const uint8_t* record, size_t size) {
  (void)carrier;
  (void)node;
  (void)record;
  (void)size;
  instance_ = instance;
}

bool CSoundTriggerInstance::ReadParams(std::vector<uint8_t>& out, const char* text,
                                       const AttachCompileContext& context) {
  (void)out;
  (void)text;
  (void)context;
  return false;
}

void CSoundTriggerInstance::Render(CRenderContext& context) {
  (void)context;
  lastDrawn_ = GetAttachEffectEnvironment().GetWorldTime();
}

void CSoundTriggerInstance::Stop() {
  SoundService* sound = GetAttachEffectEnvironment().GetSound();
  if (sound && handle_ != -1) sound->StopEffectSound(handle_);
  handle_ = -1;
}

// Tests whether the trigger time lies between lastTime_ and t, with t included. Forwards, going
// from 0.4 to 0.5 fires a trigger at 0.5, and the next step to 0.6 does not fire it again. The
// starting value of -1 lets a trigger at 0 fire on the first call.
bool CSoundTriggerInstance::ShouldFire(const AnimSequence& sequence, float t, uint32_t mode) {
  if (!desc_ || desc_->m_AnimationName != sequence.name) return false;
  SoundService* sound = GetAttachEffectEnvironment().GetSound();
  const bool playing = handle_ != -1 && sound && sound->IsEffectSoundActive(handle_);
  // A looping sound never stacks, even when the descriptor allows stacking.
  const bool stacks = desc_->m_bStackablePlayedSound != 0 && desc_->m_bLooping == 0;
  if (playing && !stacks) {
    // Time is still tracked while the sound plays, so a crossing during playback is dropped and
    // not fired late.
    lastTime_ = t;
    return false;
  }
  // A stackable sound that is still playing is let go, not stopped: it plays on, and Stop no
  // longer reaches it.
  handle_ = -1;
  const float trigger = desc_->m_LocalAnimationTriggerTime;
  bool fire = false;
  if (mode == AnimSequence::kOnceBackwards) {
    // Played backwards, time should fall, so a clear rise means a restart. The large value puts
    // the next check after any ordinary trigger time; nothing fires on this call.
    if (t - lastTime_ > kJumpTolerance) {
      lastTime_ = 1e7f;
      return false;
    }
    fire = t <= trigger && trigger < lastTime_;
  } else {
    // A fall of more than the tolerance is a loop or restart. Going from 0.9 to 0.1 resets to -1,
    // and the next call at 0.15 still fires a trigger at 0.05.
    if (lastTime_ - t > kJumpTolerance) {
      lastTime_ = -1.0f;
      return false;
    }
    fire = lastTime_ < trigger && trigger <= t;
  }
  lastTime_ = t;
  return fire;
}

void CSoundTriggerInstance::Update(float dt) {
  (void)dt;
  if (!instance_ || !desc_) return;
  CAttachEffectEnvironment& environment = GetAttachEffectEnvironment();
  const bool seen = environment.GetWorldTime() - lastDrawn_ <= kSeenWindow;
  if (seen) FireFromStack(environment.GetSound());
  // Runs after firing, so a sound started this tick is stopped at once if its animation has no
  // blend weight.
  if (handle_ != -1 && (!seen || AnimationWeight() == 0.0f)) Stop();
}

void CSoundTriggerInstance::FireFromStack(SoundService* sound) {
  const auto& operands = instance_->OperandStack().Operands();
  for (auto operand = operands.rbegin(); operand != operands.rend(); ++operand) {
    const CKeySequenceXForm* keys = AsKeySequence(operand->operation);
    if (!keys) continue;
    const AnimSequence* sequence = keys->GetSequence();
    if (!sequence) {
      const MeshData* mesh = instance_->GetMesh();
      DebugPrintf("Bad sound trigger? in %s.\n", mesh ? mesh->fileName.c_str() : "");
      continue;
    }
    // ShouldFire stands first so that lastTime_ is kept up even without a sound service.
    if (ShouldFire(*sequence, sequence->WrapTime(keys->GetTime()), sequence->loopMode) && sound) Play(*sound);
  }
}

void CSoundTriggerInstance::Play(SoundService& sound) {
  CAttachEffectEnvironment& environment = GetAttachEffectEnvironment();
  CResourceRegistry* resources = environment.GetResources();
  instance_->UpdateWorld();
  EffectSoundRequest request;
  request.soundId = resources ? resources->GetIndex(desc_->m_WavFilename.c_str()) : kNoResource;
  // Without a registry or a known sound the handle stays at the -1 that ShouldFire left.
  if (request.soundId == kNoResource) return;
  request.is3D = true;
  request.position = instance_->GetWorld().position;
  request.volume = desc_->m_VolumeScalar;
  request.loop = desc_->m_bLooping != 0;
  const bool orthographic = environment.IsViewOrthographic();
  request.maxDistance = orthographic ? desc_->m_OrthoRadius : desc_->m_PerspectiveRadius;
  request.minDistance = orthographic ? desc_->m_MinOrthoRadius : desc_->m_MinPerspectiveRadius;
  // Replaces both radii chosen above, so the view type no longer matters.
  if (desc_->m_bFadesWithDistance == 0) {
    request.maxDistance = kUnfadedDistance;
    request.minDistance = kUnfadedDistance;
  }
  handle_ = sound.PlayEffectSound(request);
}

// Walks the stack from its last operand, multiplying blend factors until it meets the animation:
// two blends of 0.5 before it give 0.25. Update relies on exactly 0 as the sign to stop.
float CSoundTriggerInstance::AnimationWeight() const {
  float weight = 1.0f;
  const auto& operands = instance_->OperandStack().Operands();
  for (auto operand = operands.rbegin(); operand != operands.rend(); ++operand) {
    const CXFormControlOp* op = operand->operation;
    if (!op) continue;
    const CKeySequenceXForm* keys = AsKeySequence(op);
    if (keys && keys->GetSequence() && desc_->m_AnimationName == keys->GetSequence()->name) return weight;
    if (op->GetKind() == CXFormControlOp::kAutoBlend) {
      weight *= static_cast<const CXFormAutoBlendOperation*>(op)->GetBlendFactor();
    }
  }
  return 0.0f;
}

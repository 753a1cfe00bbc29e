/*
 * Gives a rigid body damage, fading, sounds, contact effects and trigger values. Setup takes the
 * model, then looks up the sounds and loads the attached effects; Update runs the level check,
 * physics, collision movement, fade and attachments in that order. Hits arrive through
 * OnCollision: contacts go to PlayCollisionSounds, and damage, impact and push events to
 * ApplyDamageEvent. Both ways can end in TakeDamage, which calls OnDestroyed once IsDestroyed
 * holds. GetEventValue answers the state these steps leave behind, such as the times of the last
 * damage and sound.
 */
#include "actors/Body.h"
#include "actors/WorldClock.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "framework/ByteReader.h"
#include "framework/FileUtils.h"
#include "framework/GameWorld.h"
#include "framework/Player.h"
#include "framework/ResourceRegistry.h"
#include "mesh/MeshData.h"
#include "mesh/MeshInstance.h"
#include "mesh/MeshNode.h"
#include "particles/ContactEffects.h"
#include "platform/Random.h"
#include "spatial/Octree.h"
#include "spatial/PhysicsModel.h"

namespace {

using actor_clock::WorldStep;
using actor_clock::WorldTime;

constexpr uint32_t kOriginNodeType = 55;
constexpr uint32_t kSoundNodeType = 57;
constexpr size_t kSoundKeySize = 64;
constexpr size_t kSoundRecordSize = 129;
constexpr float kSoundGap = 0.3f;
constexpr float kSoundRange = 50.0f;
constexpr float kRecentDamageTime = 0.1f;
constexpr float kRecentSoundTime = 0.1f;

float Flag(bool on) { return on ? 1.0f : 0.0f; }

// Ids 1-8 compare the damage fraction with quarter steps.
float DamageStepValue(uint32_t id, float fraction) {
  // The id must be 1 to 8, as it indexes these tables. At a fraction of 0.3, ids 3 and 4 hold (at
  // most 0.5 and 0.75) and so does id 8 (at least 0.25); the other five give 0.
  static constexpr float kAtMost[4] = {0.0f, 0.25f, 0.5f, 0.75f};
  static constexpr float kAtLeast[4] = {1.0f, 0.75f, 0.5f, 0.25f};
  if (id >= 1 && id <= 4) return Flag(fraction <= kAtMost[id - 1]);
  return Flag(fraction >= kAtLeast[id - 5]);
}

}  // namespace

float DamageTriggerValue(const CDamageInfo& info, uint32_t id) {
  if (id == 0) return 1.0f;
  if (id >= 1 && id <= 8) return DamageStepValue(id, info.DamageFraction());
  return 0.0f;
}

// The strength of an area event at the hit: falls off with the approximate
// distance from its centre; false beyond its radius.
bool AreaEventStrength(const BodyAreaEvent& event, const HitRecord& hit, float& strength) {
  // Written as a negated test so that a radius of zero, a negative one and NaN all fail before the
  // division.
  if (event.Centre == nullptr || !(event.Radius > 0.0f)) return false;
  const float r = (hit.HitPoint - *event.Centre).FastLength() / event.Radius;
  if (!(r <= 1.0f)) return false;
  // With Strength 10, Falloff 0.5 and a hit at half the radius, this gives 10 * (1 - 0.25) = 7.5.
  // A Falloff of 1 reaches 0 at the rim.
  strength = event.Strength * (1.0f - event.Falloff * r);
  return true;
}

float MeshEventWeight(const CMeshInstance* mesh, uint32_t id) {
  return mesh != nullptr ? mesh->OperandStack().GetEventWeight(id) : 0.0f;
}

// True means that the kind was recognised, not that it had an effect. The casts are unchecked, so
// Kind must match the struct that was really passed.
bool CDamageInfo::ApplyDamageEvent(const CollisionInfo& record, const HitRecord& hit, const TVector& pushPoint) {
  switch (record.Kind) {
    case kBodyDamageEvent: TakeDamage(&hit, static_cast<const BodyAmountEvent&>(record).Amount); return true;
    case kBodyImpactEvent: OnImpact(&hit, static_cast<const BodyAmountEvent&>(record).Amount); return true;
    case kBodyPushEvent: {
      const auto& push = static_cast<const BodyPushEvent&>(record);
      // Without AtPoint the force acts at pushPoint, which CBody sets to its own position.
      AddForceAtPoint(push.Force, push.AtPoint ? hit.HitPoint : pushPoint);
      return true;
    }
    case kBodyAreaDamageEvent:
    case kBodyAreaImpactEvent:
    case kBodyAreaPushEvent: break;
    default: return false;
  }
  float strength = 0.0f;
  // Beyond the radius the event is still handled: true keeps the caller from passing it on.
  if (!AreaEventStrength(static_cast<const BodyAreaEvent&>(record), hit, strength)) return true;
  // Area damage is a rate, scaled here by the world step. Area impact is passed on unscaled, since
  // CBody's OnImpact applies the step itself.
  if (record.Kind == kBodyAreaDamageEvent)
    TakeDamage(&hit, strength * WorldStep());
  else if (record.Kind == kBodyAreaImpactEvent)
    OnImpact(&hit, strength);
  else
    AddForceAtPoint(hit.HitNormal * -strength, pushPoint);
  return true;
}

CBody::CBody() {
  SetReplicationFlags(true, false, true, false, false, false, false);
  CRigidCollisionBody::Flags |= kBodyQueryFlag;
}

CBody::~CBody() { ClearAttachObjects(); }

// A null model is looked up by its index in the world's registry. If that finds nothing, the
// damage and fade timer are already set, but the rigid body is not set up.
void CBody::Setup(int32_t modelIndex, COrientation& frame, const TVector& velocity, const TVector& angularVelocity,
                  float startDamageFraction, PhysicsModel* model) {
  modelIndex_ = modelIndex;
  Damage = startDamageFraction * Block.MaxDamage;
  fadeTimer_ = 0.0f;
  if (model == nullptr) {
    CGameWorld* world = GetGameWorld();
    CResourceRegistry* registry = world != nullptr ? world->GetResourceRegistry() : nullptr;
    if (registry != nullptr) model = static_cast<PhysicsModel*>(registry->GetObject(modelIndex));
  }
  if (model == nullptr) {
    DebugPrintf("CBody: No physics model %d.\n", modelIndex);
    return;
  }
  const MeshData* mesh = model->Mesh;
  if (mesh != nullptr) {
    // A mesh with an origin node is shifted by that node's position. The frame is the caller's own
    // object, so the caller sees the change.
    const int32_t origin = mesh->FindNodeByType(kOriginNodeType);
    if (const MeshNode* node = origin >= 0 ? mesh->GetNode(static_cast<uint32_t>(origin)) : nullptr)
      frame.position = frame.position - node->position;
  }
  CRigidCollisionBody::Setup(model, frame, velocity, angularVelocity);
  // LookUpSound reads Model, so these calls follow the base Setup that is given it.
  ClunkSound = LookUpSound("clunk");
  SmashSound = LookUpSound("smash");
  ChinkSound = LookUpSound("chink");
  SlideSound = LookUpSound("slide");
  if (CRigidCollisionBody::Mesh != nullptr) LoadAttachEffects(CRigidCollisionBody::Mesh);
}

int32_t CBody::LookUpSound(const char* key) const {
  const MeshData* mesh = Model != nullptr ? Model->Mesh : nullptr;
  const int32_t index = mesh != nullptr ? mesh->FindNodeByType(kSoundNodeType) : -1;
  const MeshNode* node = index >= 0 ? mesh->GetNode(static_cast<uint32_t>(index)) : nullptr;
  CGameWorld* world = GetGameWorld();
  CResourceRegistry* registry = world != nullptr ? world->GetResourceRegistry() : nullptr;
  if (node == nullptr || registry == nullptr) return -1;
  ByteReader reader(node->Data(), node->DataSize());
  // Both fields are read in each round, which keeps the reader on record boundaries. A tail
  // shorter than 129 bytes is ignored.
  while (reader.Remaining() >= kSoundRecordSize) {
    const std::string name = reader.FixedString(kSoundKeySize, false);
    const std::string file = reader.FixedString(kSoundRecordSize - kSoundKeySize, false);
    // The key is compared with its case. A match with an empty file name does not end the search.
    if (reader.Ok() && name == key && !file.empty()) return registry->FindOrRegister(("data/sounds/" + file).c_str());
  }
  return -1;
}

float CBody::GetUpdatePeriod(const CPlayer& player) {
  const TVector d = State.Position - player.GetViewPosition();
  // The sum of the axis distances, cheaper than a true length: an offset of (30, -40, 0) gives
  // 0.7. Nearer bodies get a shorter period.
  return (std::fabs(d.x) + std::fabs(d.y) + std::fabs(d.z)) * 0.01f;
}

void CBody::Update(float dt) {
  timeSinceSound_ += dt;
  DestroyIfOutsideLevel();
  PhysicsStep(dt);
  // A settled body skips the collision search, but its fade and attachments still go on.
  if (!IsSettled()) {
    if (COctree* octree = GetCurrentOctree()) MoveAndCollide(*octree, dt, false, 4, nullptr);
  }
  UpdateFade(dt);
  UpdateAttachObjects(dt);
}

bool CBody::IsBelowLevel() const {
  COctree* octree = GetCurrentOctree();
  // The body's top must be under the level's floor; one that left sideways or upwards does not
  // count.
  return octree != nullptr && octree->Root != nullptr && octree->Root->Box.min.z > Bounds.max.z;
}

void CBody::DestroyIfOutsideLevel() {
  if (IsDestroyed() || !IsBelowLevel()) return;
  const TVector& p = State.Position;
  DebugPrintf("%s has exited environment (%f %f %f) destroyed!\n", GetName(), static_cast<double>(p.x),
              static_cast<double>(p.y), static_cast<double>(p.z));
  OnDestroyed();
}

void CBody::UpdateFade(float dt) {
  if (!IsDestroyed()) {
    // A living body fades in until the full time and then leaves its alpha alone. A destroyed one
    // counts down from where the timer stands.
    if (fadeTimer_ >= kBodyFadeTime) return;
    fadeTimer_ += dt;
  } else {
    fadeTimer_ -= dt;
    if (fadeTimer_ <= 0.0f) {
      MarkForDestroy();
      return;
    }
  }
  // The timer is halved into alpha: 0.5 gives 0.25, and 2 is the first value that gives full
  // alpha.
  if (CRigidCollisionBody::Mesh != nullptr) CRigidCollisionBody::Mesh->SetAlpha(fadeTimer_ * 0.5f, true);
}

void CBody::PhysicsStep(float dt) {
  if (!State.Anchored) {
    const float step = WorldStep();
    // The inverse step is passed as 0 when the step is 0, which avoids a division by zero.
    ApplyGravityAndDrag(step > 0.0f ? 1.0f / step : 0.0f);
    ApplyGroundFriction(dt);
    State.Integrate(dt);
  }
  // Cleared for anchored bodies too. Otherwise forces would pile up while the body is held and act
  // all at once on its release.
  State.ClearAccumulators();
}

void CBody::OnImpact(const HitRecord* source, float speed) {
  // Only the excess over the threshold hurts. With threshold 5, factor 2 and a step of 0.1, a
  // speed of 8 deals 3 * 2 * 0.1 = 0.6.
  if (speed > Block.ImpactSpeedThreshold)
    TakeDamage(source, (speed - Block.ImpactSpeedThreshold) * Block.ImpactDamageFactor * WorldStep());
}

void CBody::TakeDamage(const HitRecord* source, float amount) {
  (void)source;
  // A network client does not count damage itself. A destroyed body takes no more, so OnDestroyed
  // is not called again from here.
  if (GetNetworkMode() == kNetworkClient || IsDestroyed()) return;
  Damage += amount;
  lastDamageTime_ = WorldTime();
  // Kept for GetEventValue, which reports a recent hit and how strong it was.
  lastDamageFraction_ = amount * Block.DamageToFraction;
  if (IsDestroyed()) OnDestroyed();
}

void CBody::PlayCollisionSounds(const HitRecord& hit, const ContactReport& contact) {
  const bool hard = contact.Impulse > Block.ContactImpulseThreshold;
  // Comes before the gap test: the gap limits effects and sounds, not damage.
  if (hard) TakeDamage(&hit, (contact.Impulse - Block.ContactImpulseThreshold) * Block.ContactDamageFactor);
  if (!(timeSinceSound_ > kSoundGap)) return;
  if (hard) ReportContactEffects(hit, contact, true);
  ReportContactEffects(hit, contact, false);
  CGameWorld* world = GetGameWorld();
  if (world != nullptr && world->GetSoundManager() != nullptr) {
    if (hard) {
      PlaySoundAt(platform::Random() % 2 == 0 ? ClunkSound : SmashSound, hit.HitPoint);
    } else if (2.0f * WorldStep() > static_cast<float>(platform::Random()) / static_cast<float>(platform::kRandomMax)) {
      // Motion mostly along the normal is a knock, otherwise a slide.
      PlaySoundAt(contact.NormalSpeed > contact.TangentVelocity.FastLength() ? ChinkSound : SlideSound,
                  hit.HitPoint);
    }
  }
  // Restarts even when the chance above gave no sound, so the contact effects wait out the gap as
  // well.
  timeSinceSound_ = 0.0f;
}

void CBody::ReportContactEffects(const HitRecord& hit, const ContactReport& contact, bool impact) {
  CGameWorld* world = GetGameWorld();
  CContactEffects* effects = world != nullptr ? world->GetContactEffects() : nullptr;
  // HitObject is the partner of the contact; without one there is nothing to report.
  if (effects == nullptr || HitObject == nullptr) return;
  ContactEffectContact where;
  where.partner = HitObject;
  where.point = hit.HitPoint;
  where.normal = hit.HitNormal;
  const float dt = WorldStep();
  if (impact)
    effects->OnImpact(where, contact.ImpactVelocity, contact.Impulse, dt);
  else
    effects->OnSliding(where, contact.TangentVelocity, State.Mass, dt);
}

void CBody::PlaySoundAt(int32_t soundId, const TVector& point) {
  CGameWorld* world = GetGameWorld();
  SoundService* sound = world != nullptr ? world->GetSoundManager() : nullptr;
  if (sound == nullptr) return;
  EffectSoundRequest request;
  request.soundId = soundId;
  request.is3D = true;
  request.position = point;
  request.maxDistance = kSoundRange;
  request.minDistance = 0.0f;
  sound->PlayEffectSound(request);
}

void CBody::AddForceAtPoint(const TVector& force, const TVector& point) { State.AddForceAtPoint(force, point); }

void CBody::RenderVisible(CRenderContext& context) {
  CRigidCollisionBody::RenderVisible(context);
  RenderAttachObjects(context);
}

bool CBody::OnCollision(CollisionInfo* record, const HitRecord& hit) {
  if (record == nullptr) return false;
  // Contacts are taken first. Of the rest, the base class sees only the kinds that
  // ApplyDamageEvent does not know.
  if (record->Kind == kBodyContactEvent) {
    PlayCollisionSounds(hit, *static_cast<ContactReport*>(record));
    return true;
  }
  return ApplyDamageEvent(*record, hit, State.Position) || CRigidCollisionBody::OnCollision(record, hit);
}

void CBody::OnDestroyed() {
  // Set to the full time, so a body destroyed while still fading in also counts down from the top.
  fadeTimer_ = kBodyFadeTime;
  MarkForDestroy();
}

float CBody::GetEventValue(uint32_t id) const {
  if (id <= 8) return DamageTriggerValue(*this, id);
  const double sinceDamage = WorldTime() - lastDamageTime_;
  switch (id) {
    // Ids 9 to 11 look back 0.1 and differ in the strength they ask for: after a hit of fraction
    // 0.5, ids 9 and 11 hold and 10 does not.
    case 9: return Flag(sinceDamage <= kRecentDamageTime && lastDamageFraction_ > 0.0f);
    case 10: return Flag(sinceDamage <= kRecentDamageTime && lastDamageFraction_ > 0.8f);
    case 11: return Flag(sinceDamage <= kRecentDamageTime && lastDamageFraction_ > 0.16f);
    case 20: return Flag(timeSinceSound_ <= kRecentSoundTime);
    case 21: return Flag(timeSinceSound_ > kRecentSoundTime);
    case 30: return Flag(State.Anchored != 0);
    case 31: return Flag(State.Anchored == 0);
    case 32: return Flag(HitObject != nullptr);
    case 33: return Flag(HitObject == nullptr);
    // Ids without a case, such as 12 to 19, are answered by the mesh, or by 0 without one.
    default: return MeshEventWeight(CRigidCollisionBody::Mesh, id);
  }
}

void CBody::InitAvatar(uint32_t parameter, const StartPoint& start) {
  // A copy, because Setup may shift the frame it is given and the start point is const.
  COrientation frame = start.frame;
  Setup(static_cast<int32_t>(parameter), frame, TVector(), TVector(), 0.0f, nullptr);
}

bool CBody::GetBoxCentre(TVector& out) const {
  out = (Bounds.min + Bounds.max) * 0.5f;
  return true;
}

bool CBody::GetDamage(float& damage, float& maximum) const {
  damage = Damage;
  maximum = Block.MaxDamage;
  return true;
}

/*
 * Computes switch values from regions, script time, other triggers or the level host. Attach
 * triggers take their region from mesh node data through BindNode, which must come before
 * ReadParams because the proximity kinds store the node's box there. Update then writes value,
 * mostly as 0 or 1. The host is reached through the manager, and a trigger without one falls back
 * to a fixed result.
 */
#include "level/Trigger.h"

#include <cmath>

#include "framework/KeyValueReader.h"
#include "level/LevelObjectHost.h"
#include "level/TriggerManager.h"
#include "mesh/MeshInstance.h"
#include "spatial/BoundedObject.h"
#include "spatial/GenericIntersection.h"
#include "spatial/Octree.h"

namespace {

CLevelObjectHost* HostOf(const CTrigger& trigger) {
  return trigger.GetManager() ? trigger.GetManager()->GetHost() : nullptr;
}

float Switch(bool on) { return on ? 1.0f : 0.0f; }

}  // namespace

uint32_t TruncateToWord(float value) {
  // Checked before the cast, since converting a float outside the integer's range is undefined.
  // NaN, infinities and magnitudes from 2^32 up give 0, while 3.9 gives 3.
  if (!std::isfinite(value) || std::fabs(value) >= 4294967296.0f) return 0;
  return static_cast<uint32_t>(static_cast<int64_t>(value));
}

bool IsPointInBox(const TBox& box, const TVector& p) {
  return p.x >= box.min.x && p.x <= box.max.x && p.y >= box.min.y && p.y <= box.max.y && p.z >= box.min.z &&
         p.z <= box.max.z;
}

bool GetLocalAvatarCenter(CTriggerManager& manager, TVector& out) {
  CLevelObjectHost* host = manager.GetHost();
  // The cast of a null avatar is null too, so one test covers both cases; out is then left
  // untouched.
  const auto* avatar = dynamic_cast<const CBoundedObject*>(host ? host->GetLocalAvatar() : nullptr);
  if (!avatar) return false;
  out = avatar->Bounds.min + (avatar->Bounds.max - avatar->Bounds.min) * 0.5f;
  return true;
}

void CAttachTrigger::BindNode(CMeshInstance* instance, uint32_t node) {
  instance_ = instance;
  node_ = node;
  const MeshData* mesh = instance ? instance->GetMesh() : nullptr;
  const MeshNode* meshNode = mesh ? mesh->GetNode(node) : nullptr;
  // The instance and node are already stored here, so GetCenter can still ask for the node's
  // position.
  if (!meshNode) return;
  ByteReader reader(meshNode->Data(), meshNode->DataSize());
  TBox local;
  // Braces: the three reads run in order, x first (call arguments need not).
  local.min = TVector{reader.F32(), reader.F32(), reader.F32()};
  local.max = TVector{reader.F32(), reader.F32(), reader.F32()};
  const float radius = reader.F32();
  // The region is committed only after all seven floats were read, so short data never leaves half
  // a box.
  if (!reader.Ok()) return;
  localBox_ = local;
  radius_ = radius;
}

void CAttachTrigger::GetCenter(TVector& out) const {
  out = TVector();
  if (instance_) instance_->GetNodeWorldPosition(node_, out);
}

void CAttachTrigger::GetBox(TBox& out) const {
  TVector centre;
  GetCenter(centre);
  out = localBox_;
  out.Translate(centre);
}

bool CScriptTrigger::ReadParams(const char* text) {
  cameraScriptId = TruncateToWord(GetFloat(text, "camID"));
  start = GetFloat(text, "start");
  end = GetFloat(text, "end");
  return true;
}

CScriptCam* CScriptTrigger::FindCamera() const {
  CLevelObjectHost* host = HostOf(*this);
  if (!host) return nullptr;
  for (uint32_t i = 0; i < host->GetCameraCount(); ++i) {
    auto* camera = dynamic_cast<CScriptCam*>(host->GetCamera(static_cast<int32_t>(i)));
    if (camera && camera->GetScriptId() == cameraScriptId) return camera;
  }
  return nullptr;
}

void CScriptTrigger::Update() {
  // The search repeats on each update until a camera matches, then the pointer is kept. The time
  // window is first tested on the update after the find.
  if (!camera_) {
    camera_ = FindCamera();
    return;
  }
  const float time = camera_->GetScriptTime();
  // Both ends count: a window of 2 to 5 is on at exactly 2 and 5. An end below the start is never
  // on.
  value = Switch(start <= time && time <= end);
}

bool CProximityTrigger::ReadParams(const char* text) {
  moving = HasKey(text, "moving") ? 1 : 0;
  // Stores the box at the node's present position; a trigger that is not moving keeps testing this
  // one even if the node moves later.
  GetBox(box);
  return true;
}

void CProximityTrigger::Update() {
  TVector p;
  if (!GetProbePoint(p)) {
    value = 0.0f;
    return;
  }
  if (moving == 0) {
    value = Switch(IsPointInBox(box, p));
    return;
  }
  TVector centre;
  GetCenter(centre);
  const TVector d = centre - p;
  const float r = GetRadius();
  // Squared lengths avoid a root. The test is strict: with radius 5, a point at distance 5 gives
  // 25 > 25, which is off.
  value = Switch(r * r > d.Dot(d));
}

bool CCameraProximityTrigger::GetProbePoint(TVector& out) const {
  CLevelObjectHost* host = HostOf(*this);
  const TCamera* view = host ? host->GetCurrentView() : nullptr;
  if (!view) return false;
  out = view->frame.position;
  return true;
}

bool CLocalAvatarProximityTrigger::GetProbePoint(TVector& out) const {
  return GetManager() && GetLocalAvatarCenter(*GetManager(), out);
}

bool CObjectProximityTrigger::ReadParams(const char* text) {
  // Bit 4 of the tick counter is clear for ticks 0 to 15 and set for 16 to 31.
  updateMask = 16;
  return CProximityTrigger::ReadParams(text);
}

bool CObjectProximityTrigger::GetProbePoint(TVector& out) const {
  GetCenter(out);
  return true;
}

// Replaces the point test of the base class, so moving and box play no part in the result.
void CObjectProximityTrigger::Update() {
  CLevelObjectHost* host = HostOf(*this);
  COctree* octree = host ? host->GetLevelOctree() : nullptr;
  if (!octree) {
    value = 0.0f;
    return;
  }
  BeamInfo beam;
  GetProbePoint(beam.Start);
  // A beam of no length with a radius is a sphere at the node, so contact at the start is what has
  // to be reported.
  beam.End = beam.Start;
  beam.Radius = GetRadius();
  beam.Flags |= query_flags::kContactAtStart;
  value = Switch(octree->FindNearestHit(beam, nullptr, kObjectMask, true));
}

bool CInverseTrigger::ReadParams(const char* text) {
  targetId = TruncateToWord(GetFloat(text, "targetID"));
  return true;
}

void CInverseTrigger::Update() {
  // Without a manager the target counts as 0 and the result is 1; a target at 0.25 gives 0.75.
  value = 1.0f - (GetManager() ? GetManager()->GetTriggerValue(targetId) : 0.0f);
}

// Half the shortest side, the largest sphere that fits: a box of 4 by 6 by 2 gives 1.
float CManualTrigger::GetRadius() const {
  const TVector size = box.GetSize();
  return std::fmin(size.x, std::fmin(size.y, size.z)) * 0.5f;
}

void CManualTrigger::GetCenter(TVector& out) const { out = box.min + (box.max - box.min) * 0.5f; }

void CManualProximityTrigger::Update() {
  TVector p;
  value = GetManager() && GetLocalAvatarCenter(*GetManager(), p) ? Switch(IsPointInBox(box, p)) : 0.0f;
}

// Bypasses the value field, which this kind does not update.
float CGameWorldTrigger::GetValue() const {
  CLevelObjectHost* host = HostOf(*this);
  return host ? host->GetWorldTriggerValue(id) : 0.0f;
}

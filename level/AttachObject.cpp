/*
 * Decides how strongly an attached effect is switched on, and implements the on-screen text
 * effect. ReadParams compiles key = value text into a binary record, Load reads that record back,
 * and Update asks TriggerFactor whether to act. TriggerFactor takes the world time and trigger
 * value from the current environment, then scales the value by the carrier's event and the time
 * pattern. The environment is one shared pointer, so installing another changes the answers for
 * every effect at once.
 */
#include "level/AttachObject.h"

#include <strings.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "framework/GameWorld.h"
#include "framework/KeyValueReader.h"
#include "framework/MessageManager.h"
#include "framework/ResourceRegistry.h"
#include "level/AttachObjectCarrier.h"
#include "level/LevelObjectHost.h"
#include "level/Trigger.h"
#include "level/TriggerManager.h"

namespace {

// Not owned: the installed environment must stay alive until another one, or null, replaces it.
CAttachEffectEnvironment* installedEnvironment = nullptr;

}  // namespace

float CAttachEffectEnvironment::GetTriggerValue(uint32_t id) {
  CLevelObjectHost* host = GetCurrentLevelObjectHost();
  if (host) return host->GetTriggerManager().GetTriggerValue(id);
  return id == kAlwaysOnTrigger ? 1.0f : 0.0f;
}

double CAttachEffectEnvironment::GetWorldTime() {
  CGameWorld* world = GetGameWorld();
  // Without a world the time stands at 0, so a time pattern stays at its phase.
  return world ? world->GetWorldTime() : 0.0;
}

SoundService* CAttachEffectEnvironment::GetSound() {
  CGameWorld* world = GetGameWorld();
  return world ? world->GetSoundManager() : nullptr;
}

CResourceRegistry* CAttachEffectEnvironment::GetResources() {
  CGameWorld* world = GetGameWorld();
  return world ? world->GetResourceRegistry() : nullptr;
}

bool CAttachEffectEnvironment::ShowMessage(const char* text, uint32_t line) {
  CMessageManager* messages = CMessageManager::GetCurrent();
  if (!messages) return false;
  messages->ShowMessage(text, line);
  return true;
}

bool CAttachEffectEnvironment::IsViewOrthographic() {
  CGameWorld* world = GetGameWorld();
  const TCamera* view = world ? world->GetCurrentCamera() : nullptr;
  return view && view->orthographic != 0;
}

void InstallAttachEffectEnvironment(CAttachEffectEnvironment* environment) { installedEnvironment = environment; }

CAttachEffectEnvironment& GetAttachEffectEnvironment() {
  // Built on first use, so it is ready whenever the first effect asks for it.
  static CAttachEffectEnvironment worldEnvironment;
  return installedEnvironment ? *installedEnvironment : worldEnvironment;
}

// Reads into a local first, so a short record leaves this object unchanged. The field order must
// match Write: three words and three floats, 24 bytes.
bool AttachTriggerParams::Read(ByteReader& reader) {
  AttachTriggerParams read;
  read.triggerId = reader.U32();
  read.event = reader.U32();
  read.intervalType = reader.U32();
  for (float& value : read.interval) value = reader.F32();
  if (!reader.Ok()) return false;
  *this = read;
  return true;
}

void AttachTriggerParams::Write(ByteWriter& writer) const {
  writer.U32(triggerId);
  writer.U32(event);
  writer.U32(intervalType);
  for (float value : interval) writer.F32(value);
}

AttachTriggerParams AttachTriggerParams::FromText(const char* text) {
  AttachTriggerParams params;
  uint32_t id = TruncateToWord(GetFloat(text, "triggerID"));
  // An id of 0 counts as not given: "triggerID" 0 with "trigger" 7 gives 7, and 0 for both gives
  // the always-on trigger.
  if (id == 0) id = TruncateToWord(GetFloat(text, "trigger"));
  params.triggerId = id == 0 ? kAlwaysOnTrigger : id;
  params.event = TruncateToWord(GetFloat(text, "eventType"));
  // A missing key means type 1, constantly on. An explicit 0 is kept, and GetIntervalFactor then
  // holds the effect at 0.
  params.intervalType = HasKey(text, "intervalType") ? TruncateToWord(GetFloat(text, "intervalType")) : 1;
  const TVector interval = GetVector(text, "emitInterval");
  params.interval[0] = interval.x;
  params.interval[1] = interval.y;
  params.interval[2] = interval.z;
  return params;
}

// The phase is added to the time and the sum wrapped to one on-plus-off period. With interval {2,
// 3, 1} and t = 5.5, m is 6.5 mod 5 = 1.5: type 2 gives 1, and types 3 and 4 give 1 - |1.5 - 1| /
// 1 = 0.5. At t = 8, m is 4 and all three give 0.
float GetIntervalFactor(const float interval[3], double t, uint32_t type) {
  if (type == 1) return 1.0f;
  if (type < 2 || type > 4) return 0.0f;
  const float on = interval[0];
  const float period = on + interval[1];
  // Must come before fmod, which yields NaN for a period of 0.
  if (period <= 0.0f) return 0.0f;
  const float m = std::fmod(static_cast<float>(interval[2] + t), period);
  if (type == 2) return m <= on ? 1.0f : 0.0f;
  // With an on time of 0 and m not negative, this returns before the division by half, which would
  // then be 0.
  if (m >= on) return 0.0f;
  const float half = on * 0.5f;
  return 1.0f - std::fabs(m - half) / half;
}

// A value of 0 or less is returned as it is, so callers test for <= 0 rather than == 0. Otherwise
// the factors multiply: trigger 0.5, event 1 and pulse 0.5 give 0.25. A null carrier leaves the
// event out.
float EvaluateAttachTrigger(const AttachTriggerParams& params, double worldTime, float v,
                            CAttachObjectCarrier* carrier) {
  if (v <= 0.0f) return v;
  if (carrier) v = carrier->GetEventValue(params.event) * v;
  if (v <= 0.0f) return v;
  return GetIntervalFactor(params.interval, worldTime, params.intervalType) * v;
}

float CAttachObject::TriggerFactor(const AttachTriggerParams& params, CAttachObjectCarrier* carrier) const {
  CAttachEffectEnvironment& environment = GetAttachEffectEnvironment();
  return EvaluateAttachTrigger(params, environment.GetWorldTime(), environment.GetTriggerValue(params.triggerId),
                               carrier);
}

void CAttachObject::GetBoundingBox(TBox& out) { out.FromCenterRadius(TVector(), 0.0f); }

std::unique_ptr<CAttachObject> CreateAttachObject(const char* typeWord) {
  if (!typeWord) return nullptr;
  if (strcasecmp(typeWord, "text") == 0) return std::make_unique<CTriggeredText>();
  if (strcasecmp(typeWord, "sound") == 0) return std::make_unique<CTriggeredSound>();
  if (strcasecmp(typeWord, "sprite") == 0) return std::make_unique<CAttachSprite>();
  if (strcasecmp(typeWord, "particlesystem") == 0) return std::make_unique<CAttachParticleSystem>();
  return nullptr;
}

// Triggered text.

void CTriggeredText::Load(CAttachObjectCarrier* carrier, CMeshInstance* instance, uint32_t node,
                          const uint8_t* record, size_t size) {
  (void)instance;
  (void)node;
  carrier_ = carrier;
  shownCount_ = 0;
  timer_ = 0.0f;
  ByteReader reader(record, size);
  // Filled apart from record_ and moved in once every field has been read. After damage on a first
  // load record_ stays null, and Update returns at once.
  auto read = std::make_unique<Record>();
  read->params.Read(reader);
  read->line = reader.U32();
  read->waitTime = reader.F32();
  read->maxCount = reader.U32();
  read->text = reader.CString();
  // This one check covers all the reads above, including params.Read, whose result is not looked
  // at.
  if (reader.Ok()) record_ = std::move(read);
}

bool CTriggeredText::ReadParams(std::vector<uint8_t>& out, const char* text, const AttachCompileContext& context) {
  (void)context;
  // The order of writes is the record format and must match Load: trigger parameters, line, wait
  // time, maximum count, text.
  ByteWriter writer;
  AttachTriggerParams::FromText(text).Write(writer);
  // The "region" key becomes the record's line, which ShowMessage later receives.
  writer.U32(TruncateToWord(GetFloat(text, "region")));
  writer.F32(HasKey(text, "waitTime") ? GetFloat(text, "waitTime") : 10.0f);
  writer.U32(HasKey(text, "maxCount") ? TruncateToWord(GetFloat(text, "maxCount")) : 1);
  std::string message;
  GetQuotedValue(text, "text", message);
  writer.CString(message);
  out = writer.Take();
  return true;
}

// timer_ counts down the wait between two showings and starts at 0, so the first text can appear
// on the first update. With waitTime 10 and maxCount 2, a trigger that stays on shows the text at
// once, again after 10 seconds, and then no more.
void CTriggeredText::Update(float dt) {
  if (!record_) return;
  timer_ -= dt;
  if (timer_ > 0.0f || shownCount_ >= record_->maxCount) return;
  const float f = TriggerFactor(record_->params, carrier_);
  // Only a text actually shown counts towards the maximum and waits.
  if (f <= 0.0f || !GetAttachEffectEnvironment().ShowMessage(record_->text.c_str(), record_->line)) return;
  ++shownCount_;
  timer_ = record_->waitTime;
}

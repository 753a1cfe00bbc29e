/*
 * Compiles, loads and plays the sound effects attached to mesh nodes. ReadParams writes a record
 * with a table of sound entries, and Load checks it and resolves the file names to resource
 * numbers. From then on Update runs a small state machine on timer_: a negative value means armed,
 * where UpdateArmed waits for the trigger and starts a sound, and otherwise UpdatePlaying follows
 * the sound or counts the delay before re-arming. handle_ is -1 whenever no sound is being
 * followed.
 */
#include <string>

#include "framework/FileUtils.h"
#include "framework/KeyValueReader.h"
#include "framework/Orientation.h"
#include "framework/ResourceRegistry.h"
#include "framework/WorldServices.h"
#include "level/AttachObject.h"
#include "level/Trigger.h"
#include "mesh/MeshInstance.h"
#include "platform/MessageBox.h"
#include "platform/Random.h"

namespace {

constexpr float kRandomScale = 3.0518509e-05f;
constexpr int32_t kOutsideConeVolume = -10000;

// A volume of 0 cannot mean silence: 0 and 1.5 both become 1, while 0.4 stays 0.4.
float VolumeOrFull(float volume) { return volume <= 0.0f || volume > 1.0f ? 1.0f : volume; }

void AddEntry(std::vector<CTriggeredSound::Entry>& entries, const char* text, const std::string& suffix) {
  const char* name = GetString(text, ("filename" + suffix).c_str());
  // Adding nothing for a missing file name is what tells ReadEntries to stop.
  if (!name) return;
  CTriggeredSound::Entry entry;
  entry.fileName = name;
  entry.delay = GetFloat(text, ("delay" + suffix).c_str());
  const std::string probability = "probability" + suffix;
  entry.probability = HasKey(text, probability.c_str()) ? GetFloat(text, probability.c_str()) : 1.0f;
  entries.push_back(entry);
}

std::vector<CTriggeredSound::Entry> ReadEntries(const char* text) {
  std::vector<CTriggeredSound::Entry> entries;
  AddEntry(entries, text, "");
  // The plain "filename" comes first, then numbers from 0 up to the first gap: with filename,
  // filename0, filename1 and filename3 the result has three entries, and filename3 is not read.
  for (uint32_t n = 0;; ++n) {
    const size_t before = entries.size();
    AddEntry(entries, text, std::to_string(n));
    if (entries.size() == before) break;
  }
  return entries;
}

// data must start at the version word, because the name offsets count from there. out is written
// only after the whole record has been read.
bool ReadSoundRecord(const uint8_t* data, size_t size, CTriggeredSound::Record& out) {
  ByteReader reader(data, size);
  reader.U32();  // version, checked by the caller
  CTriggeredSound::Record record;
  record.params.Read(reader);
  record.soundClass = reader.U32();
  record.volume = reader.F32();
  record.maxDistance = reader.F32();
  record.minDistance = reader.F32();
  record.innerCone = reader.F32();
  record.outerCone = reader.F32();
  record.looping = reader.U8();
  record.moving = reader.U8();
  record.playTime = reader.F32();
  record.maxPlays = reader.U32();
  const uint32_t count = reader.U32();
  record.random = reader.U8();
  record.probabilitySum = reader.F32();
  // Bounds the count before resize allocates for it: at 12 bytes an entry, 30 remaining bytes
  // allow 2.
  if (!reader.Ok() || count > reader.Remaining() / CTriggeredSound::kEntrySize) return false;
  record.entries.resize(count);
  for (CTriggeredSound::Entry& entry : record.entries) {
    const uint32_t nameOffset = reader.U32();
    entry.probability = reader.F32();
    entry.delay = reader.F32();
    // Names lie outside the entry table, so a separate reader fetches them and the main one stays
    // on the next entry.
    ByteReader name(data, size);
    name.Seek(nameOffset);
    entry.fileName = name.CString();
    if (!name.Ok()) return false;
  }
  if (!reader.Ok()) return false;
  out = std::move(record);
  return true;
}

}  // namespace

CTriggeredSound::~CTriggeredSound() {
  SoundService* sound = GetAttachEffectEnvironment().GetSound();
  // Stops a sound still being followed, since nothing would hold its handle afterwards.
  if (sound && handle_ != -1) sound->StopEffectSound(handle_);
}

bool CTriggeredSound::ReadParams(std::vector<uint8_t>& out, const char* text, const AttachCompileContext& context) {
  const std::vector<Entry> entries = ReadEntries(text);
  if (entries.empty()) platform::ShowMessageBox("Warning!", "Zero Files in Sound Attachment!");
  const bool positional = GetBool(text, "positional");
  // A distance of 0 marks a sound without a position; UpdateArmed and UpdatePlaying test for it.
  const float maxDistance = positional ? context.nodeRadius : 0.0f;
  const float outerCone = GetFloat(text, "dirMaxRadius");
  ByteWriter writer;
  writer.U32(kTriggeredSoundVersion);
  AttachTriggerParams::FromText(text).Write(writer);
  writer.U32(TruncateToWord(GetFloat(text, "class")));
  writer.F32(VolumeOrFull(GetFloat(text, "volume")));
  writer.F32(maxDistance);
  // The minimum is a percentage of the maximum: a node radius of 20 with minRadius 25 gives 5. The
  // inner cone is likewise a percentage of the outer one.
  writer.F32(positional ? GetFloat(text, "minRadius") * 0.01f * maxDistance : 0.0f);
  writer.F32(positional ? GetFloat(text, "dirMinRadius") * 0.01f * outerCone : 360.0f);
  writer.F32(positional ? outerCone : 360.0f);
  writer.U8(GetBool(text, "looping") ? 1 : 0);
  writer.U8(GetBool(text, "moving") ? 1 : 0);
  writer.F32(HasKey(text, "playTime") ? GetFloat(text, "playTime") : -1.0f);
  writer.U32(HasKey(text, "maxCount") ? TruncateToWord(GetFloat(text, "maxCount")) : 0xFFFFFFFFu);
  writer.U32(static_cast<uint32_t>(entries.size()));
  writer.U8(GetBool(text, "random") ? 1 : 0);
  float sum = 0.0f;
  for (const Entry& entry : entries) sum += entry.probability;
  writer.F32(sum);
  const size_t table = writer.Size();
  for (const Entry& entry : entries) {
    // A placeholder for the name's offset, patched below once it is known. With two entries the
    // table starts at 71 and ends at 95, so the first name goes to 95; if that is "a.wav", 6 bytes
    // with its NUL, the second goes to 101.
    writer.U32(0);
    writer.F32(entry.probability);
    writer.F32(entry.delay);
  }
  for (size_t i = 0; i < entries.size(); ++i) {
    writer.PatchU32(table + i * kEntrySize, static_cast<uint32_t>(writer.Size()));
    writer.CString(entries[i].fileName);
  }
  out = writer.Take();
  return true;
}

void CTriggeredSound::Load(CAttachObjectCarrier* carrier, CMeshInstance* instance, uint32_t node,
                           const uint8_t* record, size_t size) {
  ByteReader version(record, size);
  if (version.U32() != kTriggeredSoundVersion) return;
  auto read = std::make_unique<Record>();
  if (!ReadSoundRecord(record, size, *read)) {
    DebugPrintf("CTriggeredSound: Damaged sound record!\n");
    return;
  }
  carrier_ = carrier;
  instance_ = instance;
  node_ = node;
  CResourceRegistry* resources = GetAttachEffectEnvironment().GetResources();
  for (const Entry& entry : read->entries) {
    const int32_t number = resources ? resources->GetIndex(entry.fileName.c_str()) : kNoResource;
    if (number == kNoResource) DebugPrintf("Sound File %s in attach effect not found!\n", entry.fileName.c_str());
    // A file that was not found still takes a slot, so that soundNumbers_ and the entries share
    // the same indexes.
    soundNumbers_.push_back(number);
  }
  record_ = std::move(read);
  playCount_ = 0;
  timer_ = -1.0f;
  handle_ = -1;
  currentEntry_ = 0xFFFFFFFFu;
}

void CTriggeredSound::Update(float dt) {
  SoundService* sound = GetAttachEffectEnvironment().GetSound();
  if (!sound || !record_) return;
  // Once the plays are used up control goes to UpdatePlaying even with a negative timer, so the
  // last sound is still followed to its end and no new one starts.
  if (timer_ < 0.0f && playCount_ < record_->maxPlays) {
    UpdateArmed(*sound);
  } else {
    UpdatePlaying(*sound, dt);
  }
}

int32_t CTriggeredSound::ChooseEntry() {
  const auto count = static_cast<uint32_t>(record_->entries.size());
  if (count == 0) return -1;
  if (record_->random == 0) {
    // Takes the entries in turn. The initial 0xFFFFFFFF wraps to 0 when 1 is added, so three
    // entries play as 0, 1, 2, 0.
    currentEntry_ = currentEntry_ + 1 < count ? currentEntry_ + 1 : 0;
    return static_cast<int32_t>(currentEntry_);
  }
  // Weighted choice: r falls somewhere along the summed probabilities, and the first entry whose
  // running sum exceeds it wins. With probabilities 1 and 3, a random number of 16384 gives r of
  // about 2, so entry 1 is chosen because 1 is not above 2 but 4 is. If no running sum exceeds r,
  // the result is -1.
  const float r = static_cast<float>(platform::Random()) * kRandomScale * record_->probabilitySum;
  float sum = 0.0f;
  for (uint32_t i = 0; i < count; ++i) {
    sum += record_->entries[i].probability;
    if (sum > r) {
      currentEntry_ = i;
      return static_cast<int32_t>(i);
    }
  }
  return -1;
}

void CTriggeredSound::NodeFrame(TVector& position, TVector& forward) {
  COrientation frame;
  if (instance_) instance_->GetNodeWorldMatrix(node_, frame);
  position = frame.position;
  forward = frame.GetAxis(0);
}

void CTriggeredSound::UpdateArmed(SoundService& sound) {
  const float f = TriggerFactor(record_->params, carrier_) * record_->volume;
  if (f <= 0.0f) return;
  // Counted before an entry is chosen, so an attempt that finds no playable sound also uses up a
  // play. timer_ then stays negative and the next update tries again.
  ++playCount_;
  const int32_t entry = ChooseEntry();
  if (entry < 0 || soundNumbers_[static_cast<size_t>(entry)] == kNoResource) return;
  timer_ = 0.0f;
  EffectSoundRequest request;
  request.soundId = soundNumbers_[static_cast<size_t>(entry)];
  request.category = static_cast<int32_t>(record_->soundClass);
  request.volume = f;
  // Only a single entry is looped by the sound service. With several, each plays through and
  // UpdatePlaying re-arms for the next choice.
  request.loop = record_->looping != 0 && record_->entries.size() == 1;
  if (record_->maxDistance > 0.0f) {
    request.is3D = true;
    NodeFrame(request.position, request.coneDirection);
    request.maxDistance = record_->maxDistance;
    request.minDistance = record_->minDistance;
    request.insideConeAngle = static_cast<int32_t>(TruncateToWord(record_->innerCone));
    request.outsideConeAngle = static_cast<int32_t>(TruncateToWord(record_->outerCone));
    request.outsideConeVolume = kOutsideConeVolume;
    // Gives the first UpdatePlaying call a position to measure the velocity from.
    lastPosition_ = request.position;
    positionValid_ = 1;
  }
  handle_ = sound.PlayEffectSound(request);
}

void CTriggeredSound::StopPlaying(SoundService& sound) {
  sound.StopEffectSound(handle_);
  handle_ = -1;
  // Restarting from 0 makes the entry's delay count from the moment the sound stopped.
  timer_ = 0.0f;
}

void CTriggeredSound::UpdatePlaying(SoundService& sound, float dt) {
  timer_ += dt;
  const bool timed = record_->playTime > 0.0f;
  if (handle_ == -1) {
    // Only a looping effect is armed again, after the delay of the entry just played; any other
    // stays idle once its sound has ended. The index check covers currentEntry_ still being
    // 0xFFFFFFFF.
    if (record_->looping != 0 && currentEntry_ < record_->entries.size() &&
        timer_ >= record_->entries[currentEntry_].delay) {
      timer_ = -1.0f;
    }
    return;
  }
  if (timed && timer_ > record_->playTime) {
    StopPlaying(sound);
    return;
  }
  if (!sound.IsEffectSoundActive(handle_)) {
    handle_ = -1;
    timer_ = 0.0f;
    return;
  }
  // A sound that neither loops nor moves keeps its starting volume and plays on even if the
  // trigger goes off.
  if (record_->looping == 0 && record_->moving == 0) return;
  const float f = TriggerFactor(record_->params, carrier_) * record_->volume;
  // A timed sound is not stopped by its trigger going off; it continues at volume f until playTime
  // has passed.
  if (f <= 0.0f && !timed) {
    StopPlaying(sound);
    return;
  }
  EffectSoundRequest request;
  request.volume = f;
  request.is3D = record_->maxDistance > 0.0f;
  if (request.is3D && record_->moving != 0) {
    NodeFrame(request.position, request.coneDirection);
    // Distance moved over time: 2 units in 0.5 seconds give a speed of 4. A zero dt is left out,
    // as it would divide by 0.
    if (positionValid_ != 0 && dt > 0.0f) request.velocity = (request.position - lastPosition_) * (1.0f / dt);
    lastPosition_ = request.position;
    positionValid_ = 1;
  } else {
    // A sound that does not follow its node sends its last stored position again, so this request
    // changes its volume without moving it.
    request.position = lastPosition_;
  }
  sound.ModifyEffectSound(handle_, request);
}

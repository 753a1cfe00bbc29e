// The sound device on OpenAL Soft. Every buffer keeps its samples in memory as
// a ring, the way the game's code expects to lock and fill it, and feeds a
// source with short queued slices copied from the ring just before they play.
// Sources are few, and stopped buffers are kept for reuse, so a buffer holds a
// source only while it plays and keeps its settings to hand to the next one.
// A pump thread unqueues played slices, queues the next ones and raises the
// position notifications of streamed buffers as the play cursor reaches them.
#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>

#include "platform/audio/AudioDevice.h"
#include "platform/audio/OpenAlLog.h"

namespace platform::audio {
namespace {

// At 22050 Hz, 16-bit mono, a slice lasts about 93 ms and a full queue about 370 ms. The pump's
// interval has to stay well below a slice's length, or the source runs dry.
constexpr uint32_t kSliceBytes = 4096;
constexpr size_t kQueueDepth = 4;
constexpr auto kPumpInterval = std::chrono::milliseconds(4);

// Converts hundredths of a decibel to a linear factor: 0 gives 1, -2000 gives 0.1. The lowest
// volume becomes true silence instead of a very small gain, and values above 0 are capped, which
// matters for the cone volume, since it arrives without a range check.
float GainFromVolume(int32_t volume) {
  if (volume <= kVolumeMin) return 0.0f;
  return std::pow(10.0f, static_cast<float>(std::min(volume, kVolumeMax)) / 2000.0f);
}

// The device frame is left-handed (world y negated); OpenAL's is right-handed.
void ToAl(const Vec3& v, ALfloat out[3]) {
  out[0] = v.x;
  out[1] = -v.y;
  out[2] = v.z;
}

ALenum AlFormat(const WaveFormat& format) {
  if (format.formatTag != 1) return AL_NONE;
  if (format.channels == 1) return format.bitsPerSample == 8 ? AL_FORMAT_MONO8 : AL_FORMAT_MONO16;
  if (format.channels == 2) return format.bitsPerSample == 8 ? AL_FORMAT_STEREO8 : AL_FORMAT_STEREO16;
  return AL_NONE;
}

class OpenAlBuffer;

// Shared by the device and its buffers, so a buffer outliving the device
// object stays safe.
struct AlCore {
  ALCdevice* device = nullptr;
  ALCcontext* context = nullptr;
  // Guards the buffer list, the playing state of the buffers and the AL calls made on them,
  // between the pump and the callers' threads. The pump holds it for a whole round, so work done
  // under it delays all sound calls.
  std::recursive_mutex mutex;
  // Not owned. A buffer enters in Create and leaves in its destructor, both under the mutex, so
  // the pump does not meet a destroyed one.
  std::vector<OpenAlBuffer*> buffers;
  bool suspended = false;
  // Atomic because the pump's loop tests it without holding the mutex.
  std::atomic<bool> stopPump{false};
  std::thread pump;

  ~AlCore();
  void Pump();
};

class OpenAlBuffer final : public SoundBuffer {
 public:
  OpenAlBuffer(std::shared_ptr<AlCore> core, const BufferDesc& desc, ALenum format)
      : core_(std::move(core)), desc_(desc), format_(format), ring_(desc.bytes, 0) {}
  ~OpenAlBuffer() override;

  bool Create();
  void Service();

  uint32_t GetFlags() const override { return desc_.flags; }
  uint32_t GetSize() const override { return desc_.bytes; }
  int32_t Play(uint32_t priority, uint32_t flags) override;
  int32_t Stop() override;
  int32_t SetCurrentPosition(uint32_t offset) override;
  int32_t GetCurrentPosition(uint32_t* play, uint32_t* write) override;
  int32_t GetStatus(uint32_t* status) override;
  int32_t SetVolume(int32_t volume) override;
  int32_t SetPan(int32_t pan) override;
  int32_t SetFrequency(uint32_t frequency) override;
  int32_t Lock(uint32_t offset, uint32_t bytes, void** part1, uint32_t* size1, void** part2,
               uint32_t* size2) override;
  int32_t Unlock(void* part1, uint32_t size1, void* part2, uint32_t size2) override;
  // The ring lives in ordinary memory and cannot be lost, so there is nothing to bring back.
  int32_t Restore() override { return kOk; }
  int32_t SetAll3DParameters(const Buffer3DParams& params, bool deferred) override;
  int32_t SetNotificationPositions(const std::vector<NotifyPosition>& positions) override;

 private:
  struct Slice {
    ALuint buffer;
    uint32_t start;
    uint32_t length;
  };

  bool QueueSlice();
  void FillQueue();
  void DropQueue();
  void UnqueuePlayed();
  uint32_t PlayCursor();
  void Notify(const Slice& slice);
  bool AcquireSource();
  void ReleaseSource();
  void ApplySettings();

  std::shared_ptr<AlCore> core_;
  BufferDesc desc_;
  ALenum format_;
  std::vector<uint8_t> ring_;
  // The copy handed out between Lock and Unlock; the ring itself changes only in Unlock.
  std::vector<uint8_t> staging_;
  uint32_t lockOffset_ = 0;
  ALuint source_ = 0;  // only while playing
  // What the next source gets.
  struct Settings {
    ALfloat gain = 1.0f;
    ALfloat pitch = 1.0f;
    // Relative with a zero position places the sound at the listener, so a buffer that never gets
    // a pan or 3D settings plays without distance effects.
    bool relative = true;
    ALfloat position[3] = {0.0f, 0.0f, 0.0f};
    ALfloat velocity[3] = {0.0f, 0.0f, 0.0f};
    // A zero direction means the source radiates equally to all sides, and the cone has no effect.
    ALfloat direction[3] = {0.0f, 0.0f, 0.0f};
    ALfloat innerAngle = 360.0f;
    ALfloat outerAngle = 360.0f;
    ALfloat outerGain = 1.0f;
    ALfloat referenceDistance = 1.0f;
    ALfloat maxDistance = 3.4e38f;
  } settings_;
  std::vector<ALuint> freeBuffers_;
  // Mirrors the source's AL queue in the same order, with the slice now playing at the front.
  std::deque<Slice> queued_;
  std::vector<uint8_t> sliceData_;
  uint32_t position_ = 0;  // where playing starts, or where it stopped
  // The ring offset the next slice is copied from, ahead of what is heard by the queued slices.
  uint32_t nextOffset_ = 0;
  bool playing_ = false;
  bool looping_ = false;
  std::vector<NotifyPosition> notify_;
};

AlCore::~AlCore() {
  // The pump must have ended before the context goes, because its rounds make AL calls. Then the
  // context is made non-current, destroyed, and only after that the device closed. The null and
  // joinable checks let this also clean up a half-finished OpenAudioDevice.
  stopPump = true;
  if (pump.joinable()) pump.join();
  if (context) {
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(context);
  }
  if (device) alcCloseDevice(device);
}

void AlCore::Pump() {
  while (!stopPump) {
    {
      std::lock_guard lock(mutex);
      for (OpenAlBuffer* buffer : buffers) buffer->Service();
    }
    // The sleep lies outside the lock, which gives other threads their chance to take the mutex.
    std::this_thread::sleep_for(kPumpInterval);
  }
}

OpenAlBuffer::~OpenAlBuffer() {
  // This guard is released at the end of the body, before core_ is destroyed. That order matters:
  // dropping the last reference joins the pump, which may itself be waiting for this mutex.
  std::lock_guard lock(core_->mutex);
  auto& list = core_->buffers;
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
  // AL refuses to delete buffers that are still attached to a source. Dropping the queue detaches
  // them and puts them back in freeBuffers_, so the single delete below covers them all.
  if (source_) DropQueue();
  ReleaseSource();
  if (!freeBuffers_.empty()) alDeleteBuffers(static_cast<ALsizei>(freeBuffers_.size()), freeBuffers_.data());
}

bool OpenAlBuffer::Create() {
  std::lock_guard lock(core_->mutex);
  // Clears an error left by an earlier call, so the check below speaks only of alGenBuffers.
  alGetError();
  freeBuffers_.resize(kQueueDepth + 1);
  alGenBuffers(static_cast<ALsizei>(freeBuffers_.size()), freeBuffers_.data());
  if (alGetError() != AL_NO_ERROR) {
    freeBuffers_.clear();
    return false;
  }
  // Listed only once it is complete; a failed Create leaves nothing for the pump to service.
  core_->buffers.push_back(this);
  return true;
}

// Gets a source on demand and gives it the stored settings, since a new source starts with AL's
// defaults. When AL has none left, Play answers kErrOutOfMemory.
bool OpenAlBuffer::AcquireSource() {
  if (source_) return true;
  alGetError();
  alGenSources(1, &source_);
  if (alGetError() != AL_NO_ERROR) {
    source_ = 0;
    return false;
  }
  ApplySettings();
  return true;
}

void OpenAlBuffer::ReleaseSource() {
  if (!source_) return;
  alDeleteSources(1, &source_);
  source_ = 0;
}

void OpenAlBuffer::ApplySettings() {
  // Without a source the values just wait in settings_ until AcquireSource applies them.
  if (!source_) return;
  const Settings& s = settings_;
  alSourcef(source_, AL_GAIN, s.gain);
  alSourcef(source_, AL_PITCH, s.pitch);
  alSourcei(source_, AL_SOURCE_RELATIVE, s.relative ? AL_TRUE : AL_FALSE);
  alSourcefv(source_, AL_POSITION, s.position);
  alSourcefv(source_, AL_VELOCITY, s.velocity);
  alSourcefv(source_, AL_DIRECTION, s.direction);
  alSourcef(source_, AL_CONE_INNER_ANGLE, s.innerAngle);
  alSourcef(source_, AL_CONE_OUTER_ANGLE, s.outerAngle);
  alSourcef(source_, AL_CONE_OUTER_GAIN, s.outerGain);
  alSourcef(source_, AL_REFERENCE_DISTANCE, s.referenceDistance);
  alSourcef(source_, AL_MAX_DISTANCE, s.maxDistance);
  alSourcef(source_, AL_ROLLOFF_FACTOR, 1.0f);
}

// Copies the next stretch of the ring into a free AL buffer and queues it on the source. AL keeps
// its own copy, so ring data rewritten after this is not heard until that place is queued again.
// Returns false when a one-shot sound has no data left. A 10000-byte one-shot yields slices of
// 4096, 4096 and 1808 bytes.
bool OpenAlBuffer::QueueSlice() {
  const uint32_t size = desc_.bytes;
  if (freeBuffers_.empty() || size == 0) return false;
  if (!looping_ && nextOffset_ >= size) return false;
  const uint32_t block = std::max<uint32_t>(desc_.format.blockAlign, 1);
  // Rounded down to whole sample frames, so that a slice does not end in the middle of one.
  uint32_t length = kSliceBytes - kSliceBytes % block;
  if (!looping_) length = std::min(length, size - nextOffset_);
  sliceData_.resize(length);
  // A looping ring shorter than a slice repeats within the slice.
  uint32_t offset = nextOffset_;
  // A looping ring of 3000 bytes starting at 0 gives parts of 3000 and 1096, and the next slice
  // starts at 1096. If Play turned a finished-queueing one-shot into a loop, offset starts equal
  // to size: the first part is empty and the modulo moves it to 0.
  for (uint32_t done = 0; done < length;) {
    const uint32_t part = std::min(length - done, size - offset);
    std::memcpy(sliceData_.data() + done, ring_.data() + offset, part);
    done += part;
    offset = (offset + part) % size;
  }
  const ALuint buffer = freeBuffers_.back();
  freeBuffers_.pop_back();
  alBufferData(buffer, format_, sliceData_.data(), static_cast<ALsizei>(length),
               static_cast<ALsizei>(desc_.format.samplesPerSec));
  alSourceQueueBuffers(source_, 1, &buffer);
  queued_.push_back({buffer, nextOffset_, length});
  // A one-shot's offset is left unwrapped, so that reaching size stops further queueing; wrapped
  // to 0, the sound would start again.
  nextOffset_ = looping_ ? offset : nextOffset_ + length;
  return true;
}

void OpenAlBuffer::FillQueue() {
  while (queued_.size() < kQueueDepth && QueueSlice()) {
  }
}

// Empties the queue and recovers its AL buffers. The source must be stopped before AL lets its
// queue be detached, and the buffers must be detached before they can be refilled. nextOffset_ is
// left alone, so a caller that goes on playing sets it itself.
void OpenAlBuffer::DropQueue() {
  alSourceStop(source_);
  alSourcei(source_, AL_BUFFER, 0);
  for (const Slice& slice : queued_) freeBuffers_.push_back(slice.buffer);
  queued_.clear();
}

void OpenAlBuffer::Notify(const Slice& slice) {
  const uint32_t size = desc_.bytes;
  for (const NotifyPosition& notify : notify_) {
    // Distance from the slice's start forward to the notify offset, around the ring; adding size
    // keeps the unsigned subtraction from going below zero. In a ring of 16000 with a slice at
    // 15000, offset 1000 gives 2000, inside 4096 bytes, while offset 14000 gives 15000, outside.
    // The event is set as the slice becomes current, so it can come up to a slice early.
    const uint32_t distance = (notify.offset + size - slice.start) % size;
    if (distance < slice.length && notify.event) notify.event->Set();
  }
}

void OpenAlBuffer::UnqueuePlayed() {
  ALint processed = 0;
  alGetSourcei(source_, AL_BUFFERS_PROCESSED, &processed);
  for (ALint i = 0; i < processed && !queued_.empty(); ++i) {
    ALuint buffer = 0;
    alSourceUnqueueBuffers(source_, 1, &buffer);
    freeBuffers_.push_back(queued_.front().buffer);
    queued_.pop_front();
    // The slice behind the finished one is now the current one. The first slice after a start or a
    // jump is announced by Play or SetCurrentPosition instead.
    if (!queued_.empty()) Notify(queued_.front());
  }
}

// One pump step for this buffer, called with the mutex held. Played slices are taken off first
// because that frees the room and the AL buffers FillQueue needs; the source's state is judged
// only after refilling, so an empty queue then means the data has ended.
void OpenAlBuffer::Service() {
  if (!playing_) return;
  UnqueuePlayed();
  FillQueue();
  ALint state = AL_STOPPED;
  alGetSourcei(source_, AL_SOURCE_STATE, &state);
  if (state == AL_PLAYING) return;
  if (queued_.empty()) {
    // A one-shot buffer that has played to its end.
    DropQueue();
    ReleaseSource();
    playing_ = false;
    // The next Play starts from the beginning, not from the end.
    position_ = 0;
    return;
  }
  alSourcePlay(source_);  // the queue ran dry for a moment
}

// Finds the ring offset being heard, with the mutex held by the caller. While stopped it is the
// stored position. Taking off played slices first matters because AL counts its byte offset from
// the head of the queue; this can also raise notifications.
uint32_t OpenAlBuffer::PlayCursor() {
  if (!playing_ || queued_.empty()) return position_;
  UnqueuePlayed();
  if (queued_.empty()) return nextOffset_ % std::max<uint32_t>(desc_.bytes, 1);
  ALint offset = 0;
  alGetSourcei(source_, AL_BYTE_OFFSET, &offset);
  uint32_t rest = static_cast<uint32_t>(std::max(offset, 0));
  // With slices of 4096 bytes at 8192 and 12288 and an AL offset of 5000, the first slice takes
  // 4096 and the remaining 904 give 13192, wrapped at the ring's size.
  for (const Slice& slice : queued_) {
    if (rest < slice.length) return (slice.start + rest) % desc_.bytes;
    rest -= slice.length;
  }
  return nextOffset_ % desc_.bytes;
}

int32_t OpenAlBuffer::Play(uint32_t, uint32_t flags) {
  std::lock_guard lock(core_->mutex);
  // Set before the playing check, so calling Play on a running buffer switches looping on or off
  // without restarting it.
  looping_ = (flags & kPlayLooping) != 0;
  if (playing_) return kOk;
  if (!AcquireSource()) return kErrOutOfMemory;
  nextOffset_ = position_ < desc_.bytes ? position_ : 0;
  // The queue is filled before the source starts, since a source with nothing queued would stop at
  // once.
  FillQueue();
  if (queued_.empty()) {
    ReleaseSource();
    return kOk;
  }
  Notify(queued_.front());
  alSourcePlay(source_);
  playing_ = true;
  return kOk;
}

int32_t OpenAlBuffer::Stop() {
  std::lock_guard lock(core_->mutex);
  if (!playing_) return kOk;
  // Read before the queue is dropped, because the cursor is worked out from it; a later Play
  // resumes here.
  position_ = PlayCursor();
  DropQueue();
  ReleaseSource();
  playing_ = false;
  return kOk;
}

int32_t OpenAlBuffer::SetCurrentPosition(uint32_t offset) {
  std::lock_guard lock(core_->mutex);
  if (offset >= std::max<uint32_t>(desc_.bytes, 1)) return kErrInvalidParam;
  position_ = offset;
  if (!playing_) return kOk;
  // While playing, the slices already queued belong to the old place, so they are discarded and
  // the queue is rebuilt from the new offset on the same source.
  DropQueue();
  nextOffset_ = offset;
  FillQueue();
  if (!queued_.empty()) {
    Notify(queued_.front());
    alSourcePlay(source_);
  } else {
    ReleaseSource();
    playing_ = false;
  }
  return kOk;
}

int32_t OpenAlBuffer::GetCurrentPosition(uint32_t* play, uint32_t* write) {
  std::lock_guard lock(core_->mutex);
  const uint32_t cursor = PlayCursor();
  if (play) *play = cursor;
  // While playing, the write cursor is the next byte to be copied from the ring; the queued data
  // before it has already gone to AL.
  if (write) *write = playing_ ? nextOffset_ % std::max<uint32_t>(desc_.bytes, 1) : cursor;
  return kOk;
}

int32_t OpenAlBuffer::GetStatus(uint32_t* status) {
  if (!status) return kErrInvalidParam;
  std::lock_guard lock(core_->mutex);
  *status = playing_ ? (kStatusPlaying | (looping_ ? kStatusLooping : 0)) : 0;
  return kOk;
}

int32_t OpenAlBuffer::SetVolume(int32_t volume) {
  if (!(desc_.flags & kCtrlVolume)) return kErrControlUnavailable;
  if (volume < kVolumeMin || volume > kVolumeMax) return kErrInvalidParam;
  std::lock_guard lock(core_->mutex);
  settings_.gain = GainFromVolume(volume);
  if (source_) alSourcef(source_, AL_GAIN, settings_.gain);
  return kOk;
}

int32_t OpenAlBuffer::SetPan(int32_t pan) {
  if (!(desc_.flags & kCtrlPan)) return kErrControlUnavailable;
  if (pan < kPanLeft || pan > kPanRight) return kErrInvalidParam;
  // A relative source on the unit circle in front of the listener: right for
  // positive pans. OpenAL pans only mono sources this way.
  const float x = static_cast<float>(pan) / static_cast<float>(kPanRight);
  std::lock_guard lock(core_->mutex);
  settings_.relative = true;
  settings_.position[0] = x;
  settings_.position[1] = 0.0f;
  // Keeps the source at distance 1 for any pan: 6000 gives x = 0.6 and z = -0.8. With the default
  // reference distance of 1, panning therefore does not change the loudness through distance.
  settings_.position[2] = -std::sqrt(1.0f - x * x);
  ApplySettings();
  return kOk;
}

int32_t OpenAlBuffer::SetFrequency(uint32_t frequency) {
  if (!(desc_.flags & kCtrlFrequency)) return kErrControlUnavailable;
  const float rate = static_cast<float>(std::max<uint32_t>(desc_.format.samplesPerSec, 1));
  // Frequency 0 means the buffer's own rate. Otherwise the pitch is the ratio, so 44100 on a 22050
  // Hz buffer plays at 2.0, twice as fast.
  const float pitch = frequency == 0 ? 1.0f : static_cast<float>(frequency) / rate;
  std::lock_guard lock(core_->mutex);
  settings_.pitch = std::clamp(pitch, 0.01f, 100.0f);
  if (source_) alSourcef(source_, AL_PITCH, settings_.pitch);
  return kOk;
}

int32_t OpenAlBuffer::Lock(uint32_t offset, uint32_t bytes, void** part1, uint32_t* size1, void** part2,
                           uint32_t* size2) {
  if (!part1 || !size1) return kErrInvalidParam;
  const uint32_t size = desc_.bytes;
  if (offset >= size || bytes == 0 || bytes > size) return kErrInvalidParam;
  std::lock_guard lock(core_->mutex);
  lockOffset_ = offset;
  const uint32_t first = std::min(bytes, size - offset);
  // Both parts lie one behind the other in staging_, filled with the ring's present contents, so
  // bytes the caller leaves alone are written back as they were. In a ring of 10000, locking 3000
  // bytes at 9000 gives parts of 1000 and 2000. Only one lock can be open, since another Lock
  // replaces this copy.
  staging_.assign(ring_.begin() + offset, ring_.begin() + offset + first);
  staging_.insert(staging_.end(), ring_.begin(), ring_.begin() + (bytes - first));
  *part1 = staging_.data();
  *size1 = first;
  if (part2) *part2 = bytes > first ? staging_.data() + first : nullptr;
  if (size2) *size2 = bytes - first;
  return kOk;
}

int32_t OpenAlBuffer::Unlock(void* part1, uint32_t size1, void*, uint32_t size2) {
  std::lock_guard lock(core_->mutex);
  if (part1 != staging_.data() || size_t{size1} + size2 > staging_.size()) return kErrInvalidParam;
  // For the same lock, 1000 bytes go back to offset 9000 and the other 2000 to the ring's start.
  // The mutex keeps the pump from copying a slice while this is half done.
  const uint32_t first = std::min<uint32_t>(size1, desc_.bytes - lockOffset_);
  std::memcpy(ring_.data() + lockOffset_, staging_.data(), first);
  std::memcpy(ring_.data(), staging_.data() + first, size_t{size1} + size2 - first);
  // With staging_ empty, a repeated Unlock with nonzero sizes is refused.
  staging_.clear();
  return kOk;
}

int32_t OpenAlBuffer::SetAll3DParameters(const Buffer3DParams& params, bool) {
  if (!(desc_.flags & kCtrl3D)) return kErrControlUnavailable;
  std::lock_guard lock(core_->mutex);
  Settings& s = settings_;
  s.relative = params.mode == kMode3DDisable;
  if (s.relative) {
    // 3D processing off: the sound plays at the listener.
    std::fill(std::begin(s.position), std::end(s.position), 0.0f);
    std::fill(std::begin(s.velocity), std::end(s.velocity), 0.0f);
  } else {
    ToAl(params.position, s.position);
    ToAl(params.velocity, s.velocity);
  }
  ToAl(params.coneOrientation, s.direction);
  s.innerAngle = static_cast<float>(params.insideConeAngle);
  s.outerAngle = static_cast<float>(params.outsideConeAngle);
  s.outerGain = GainFromVolume(params.coneOutsideVolume);
  // AL rejects negative distances, so they are raised to 0 here and below.
  s.referenceDistance = std::max(params.minDistance, 0.0f);
  s.maxDistance = std::max(params.maxDistance, 0.0f);
  ApplySettings();
  return kOk;
}

int32_t OpenAlBuffer::SetNotificationPositions(const std::vector<NotifyPosition>& positions) {
  if (!(desc_.flags & kCtrlPositionNotify)) return kErrInvalidCall;
  // The offsets are all checked before anything is stored, so one bad entry leaves the earlier
  // notifications in force.
  for (const NotifyPosition& position : positions) {
    if (position.offset >= desc_.bytes) return kErrInvalidParam;
  }
  std::lock_guard lock(core_->mutex);
  notify_ = positions;
  return kOk;
}

class OpenAlDevice final : public AudioDevice {
 public:
  explicit OpenAlDevice(std::shared_ptr<AlCore> core) : core_(std::move(core)) {}

  int32_t CreateSoundBuffer(const BufferDesc& desc, std::unique_ptr<SoundBuffer>& out) override {
    // Cleared first, so the caller holds no buffer after a failure.
    out.reset();
    const ALenum format = AlFormat(desc.format);
    if (format == AL_NONE || desc.format.samplesPerSec == 0) return kErrBadFormat;
    if (desc.bytes == 0) return kErrInvalidParam;
    auto buffer = std::make_unique<OpenAlBuffer>(core_, desc, format);
    if (!buffer->Create()) return kErrOutOfMemory;
    out = std::move(buffer);
    return kOk;
  }
  bool HasListener() const override { return true; }
  int32_t SetListenerOrientation(const Vec3& front, const Vec3& top, bool deferred) override {
    // AL takes the orientation as six floats, the front vector followed by the top vector.
    ALfloat values[6];
    ToAl(front, values);
    ToAl(top, values + 3);
    Apply(deferred, [&] { alListenerfv(AL_ORIENTATION, values); });
    return kOk;
  }
  int32_t SetListenerPosition(const Vec3& position, bool deferred) override {
    ALfloat values[3];
    ToAl(position, values);
    Apply(deferred, [&] { alListenerfv(AL_POSITION, values); });
    return kOk;
  }
  int32_t SetListenerVelocity(const Vec3& velocity, bool deferred) override {
    ALfloat values[3];
    ToAl(velocity, values);
    Apply(deferred, [&] { alListenerfv(AL_VELOCITY, values); });
    return kOk;
  }
  int32_t SetDopplerFactor(float factor, bool deferred) override {
    Apply(deferred, [&] { alDopplerFactor(std::max(factor, 0.0f)); });
    return kOk;
  }
  int32_t CommitDeferredSettings() override {
    std::lock_guard lock(core_->mutex);
    // Resumes the context only if a deferred change suspended it, so a commit with nothing pending
    // has no effect.
    if (core_->suspended) alcProcessContext(core_->context);
    core_->suspended = false;
    return kOk;
  }

 private:
  template <typename F>
  void Apply(bool deferred, F&& change) {
    std::lock_guard lock(core_->mutex);
    // Only the first deferred change suspends the context; later ones join it until
    // CommitDeferredSettings.
    if (deferred && !core_->suspended) {
      alcSuspendContext(core_->context);
      core_->suspended = true;
    }
    change();
  }

  std::shared_ptr<AlCore> core_;
};

}  // namespace

std::unique_ptr<AudioDevice> OpenAudioDevice() {
  RouteOpenAlLogToDebugSink();
  auto core = std::make_shared<AlCore>();
  core->device = alcOpenDevice(nullptr);
  // Returning early is enough to clean up, as ~AlCore releases whatever has been opened by then.
  if (!core->device) return nullptr;
  core->context = alcCreateContext(core->device, nullptr);
  if (!core->context || !alcMakeContextCurrent(core->context)) return nullptr;
  // DirectSound's rolloff: inverse distance, clamped between the minimum and maximum distance.
  alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
  // The pump starts last, once the context is current. It gets a raw pointer because a shared one
  // would keep AlCore alive from its own thread, and the destructor that stops the thread would
  // never run.
  core->pump = std::thread([raw = core.get()] { raw->Pump(); });
  return std::make_unique<OpenAlDevice>(std::move(core));
}

}  // namespace platform::audio

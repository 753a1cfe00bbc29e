#pragma once
// The sound device as the sound manager sees it: secondary buffers with
// volume, pan, frequency and 3D control, a listener, and position
// notifications for streamed buffers. Vectors are given in the device's
// left-handed frame (the game's world frame with y negated); the OpenAL
// implementation turns them back into its own right-handed frame. Every
// operation answers a result code; the sound code prints their texts.
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace platform::audio {

// Result codes, numbered like the ones the sound code reports by text.
inline constexpr int32_t kOk = 0;
inline constexpr int32_t kErrInvalidCall = static_cast<int32_t>(0x88780032u);
inline constexpr int32_t kErrOutOfMemory = static_cast<int32_t>(0x8007000Eu);
inline constexpr int32_t kErrGeneric = static_cast<int32_t>(0x80004005u);
inline constexpr int32_t kErrInvalidParam = static_cast<int32_t>(0x80070057u);
inline constexpr int32_t kErrControlUnavailable = static_cast<int32_t>(0x8878001Eu);
inline constexpr int32_t kErrBufferLost = static_cast<int32_t>(0x88780096u);
inline constexpr int32_t kErrBadFormat = static_cast<int32_t>(0x88780064u);

// Buffer capabilities.
inline constexpr uint32_t kCtrl3D = 0x10;
inline constexpr uint32_t kCtrlFrequency = 0x20;
inline constexpr uint32_t kCtrlPan = 0x40;
inline constexpr uint32_t kCtrlVolume = 0x80;
inline constexpr uint32_t kCtrlPositionNotify = 0x100;
inline constexpr uint32_t kLocSoftware = 0x8;
inline constexpr uint32_t kGetCurrentPosition2 = 0x10000;
inline constexpr uint32_t kMute3DAtMaxDistance = 0x20000;
inline constexpr uint32_t kLocDefer = 0x40000;

// Play flags.
inline constexpr uint32_t kPlayLooping = 0x1;
inline constexpr uint32_t kPlayTerminateBy = 0x30;

// Status bits.
inline constexpr uint32_t kStatusPlaying = 0x1;
inline constexpr uint32_t kStatusBufferLost = 0x2;
inline constexpr uint32_t kStatusLooping = 0x4;
inline constexpr uint32_t kStatusTerminated = 0x20;

inline constexpr int32_t kVolumeMin = -10000;
inline constexpr int32_t kVolumeMax = 0;
inline constexpr int32_t kPanLeft = -10000;
inline constexpr int32_t kPanRight = 10000;

// 3D processing mode.
inline constexpr uint32_t kMode3DNormal = 0;
inline constexpr uint32_t kMode3DDisable = 2;

enum class Algorithm3D : uint8_t { kDefault, kHrtfFull, kNoVirtualization };

struct Vec3 {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
};

// PCM only: tag 1, 8 or 16 bits, one or two channels.
struct WaveFormat {
  uint16_t formatTag = 1;
  uint16_t channels = 1;
  uint32_t samplesPerSec = 22050;
  uint32_t avgBytesPerSec = 44100;
  uint16_t blockAlign = 2;
  uint16_t bitsPerSample = 16;
};

struct BufferDesc {
  uint32_t flags = 0;
  uint32_t bytes = 0;
  WaveFormat format;
  Algorithm3D algorithm = Algorithm3D::kDefault;
};

// Handed whole to a 3D buffer. Angles in degrees, volumes in hundredths of a decibel.
struct Buffer3DParams {
  Vec3 position;
  Vec3 velocity;
  uint32_t insideConeAngle = 360;
  uint32_t outsideConeAngle = 360;
  Vec3 coneOrientation{1.0f, 0.0f, 0.0f};
  int32_t coneOutsideVolume = 0;
  float minDistance = 1.0f;
  float maxDistance = 50.0f;
  uint32_t mode = kMode3DNormal;
};

// Set by position notifications and by whoever wants the waiting thread to look.
class AutoResetEvent {
 public:
  explicit AutoResetEvent(bool signalled) : signalled_(signalled) {}
  void Set();
  void Reset();
  // Waits until signalled and clears the signal.
  void Wait();

 private:
  std::mutex mutex_;
  std::condition_variable condition_;
  bool signalled_;
};

struct NotifyPosition {
  uint32_t offset = 0;
  std::shared_ptr<AutoResetEvent> event;
};

// A secondary buffer. Destroying it releases it. Safe to use from a stream
// thread and the game thread at once.
class SoundBuffer {
 public:
  virtual ~SoundBuffer() = default;
  virtual uint32_t GetFlags() const = 0;
  virtual uint32_t GetSize() const = 0;
  virtual int32_t Play(uint32_t priority, uint32_t flags) = 0;
  virtual int32_t Stop() = 0;
  virtual int32_t SetCurrentPosition(uint32_t offset) = 0;
  virtual int32_t GetCurrentPosition(uint32_t* play, uint32_t* write) = 0;
  virtual int32_t GetStatus(uint32_t* status) = 0;
  virtual int32_t SetVolume(int32_t volume) = 0;
  virtual int32_t SetPan(int32_t pan) = 0;
  virtual int32_t SetFrequency(uint32_t frequency) = 0;
  // Up to two parts when the range wraps past the end. The parts stay valid
  // until Unlock, which hands their contents to the buffer.
  virtual int32_t Lock(uint32_t offset, uint32_t bytes, void** part1, uint32_t* size1, void** part2,
                       uint32_t* size2) = 0;
  virtual int32_t Unlock(void* part1, uint32_t size1, void* part2, uint32_t size2) = 0;
  virtual int32_t Restore() = 0;
  // Buffers made without 3D control answer kErrControlUnavailable.
  virtual int32_t SetAll3DParameters(const Buffer3DParams& params, bool deferred) = 0;
  // Buffers made without position-notify control answer kErrInvalidCall.
  virtual int32_t SetNotificationPositions(const std::vector<NotifyPosition>& positions) = 0;
};

class AudioDevice {
 public:
  virtual ~AudioDevice() = default;
  virtual int32_t CreateSoundBuffer(const BufferDesc& desc, std::unique_ptr<SoundBuffer>& out) = 0;
  // False when the device has no listener.
  virtual bool HasListener() const = 0;
  // front and top in the device frame.
  virtual int32_t SetListenerOrientation(const Vec3& front, const Vec3& top, bool deferred) = 0;
  virtual int32_t SetListenerPosition(const Vec3& position, bool deferred) = 0;
  virtual int32_t SetListenerVelocity(const Vec3& velocity, bool deferred) = 0;
  virtual int32_t SetDopplerFactor(float factor, bool deferred) = 0;
  virtual int32_t CommitDeferredSettings() = 0;
};

// The default output through OpenAL Soft; null when no device opens.
std::unique_ptr<AudioDevice> OpenAudioDevice();

}  // namespace platform::audio

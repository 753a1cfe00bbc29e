/*
 * Reads a RIFF WAVE image, keeps a private copy of its samples and fills audio buffers from that
 * copy. ParseWave only locates the format and samples inside the image; Open then copies both, so
 * the image may go away afterwards. Buffers can be created or refilled only after an Open that
 * found sample data, because both paths refuse an empty sample vector. CreateActiveSound prefers
 * an idle sound with its existing buffer and builds a new one only when none is found.
 */
#include "sound/WaveFile.h"

#include <algorithm>
#include <cstring>

#include "framework/ByteReader.h"
#include "framework/FileUtils.h"
#include "framework/Settings.h"
#include "sound/ActiveSound.h"
#include "sound/SoundMan.h"

using namespace platform::audio;

namespace {

// Tags are four raw bytes without a terminator, so they are compared by length; "fmt " needs its
// trailing space.
bool TagIs(const uint8_t* tag, const char* expected) { return tag && std::memcmp(tag, expected, 4) == 0; }

// The reader is taken by value, so the caller's position does not move. Fields are read first and
// checked once with Ok, and bytes after the sixteenth are ignored.
bool ReadFormat(ByteReader chunk, WaveFormat& format) {
  format.formatTag = chunk.U16();
  format.channels = chunk.U16();
  format.samplesPerSec = chunk.U32();
  format.avgBytesPerSec = chunk.U32();
  format.blockAlign = chunk.U16();
  format.bitsPerSample = chunk.U16();
  if (!chunk.Ok()) {
    DebugPrintf("CWaveFile: Truncated format chunk\n");
    return false;
  }
  // Two channels of 16 bits need a blockAlign of 2 * 16 / 8 = 4. Passing this test also means
  // blockAlign is not zero, which ParseWave relies on when it divides by it.
  const bool supported = format.formatTag == 1 && (format.channels == 1 || format.channels == 2) &&
                         (format.bitsPerSample == 8 || format.bitsPerSample == 16) && format.samplesPerSec > 0 &&
                         format.blockAlign == format.channels * format.bitsPerSample / 8;
  if (!supported) DebugPrintf("CWaveFile: Unsupported wave format\n");
  return supported;
}

}  // namespace

// On success out.samples points into the image, so the image must outlive its use. On failure out
// may already hold a format.
bool ParseWave(const void* image, uint32_t size, WaveImage& out) {
  ByteReader reader(image, image ? size : 0);
  const uint8_t* riff = reader.Take(4);
  const uint32_t riffSize = reader.U32();
  // The RIFF size counts this tag too, hence the 4 subtracted below: a size of 36 leaves 32 bytes
  // of chunks. A size under 4 gives none instead of wrapping around.
  const uint8_t* wave = reader.Take(4);
  if (!reader.Ok() || !TagIs(riff, "RIFF") || !TagIs(wave, "WAVE")) {
    DebugPrintf("CWaveFile: Not a RIFF WAVE file\n");
    return false;
  }
  // The RIFF size bounds the chunks when it is smaller than the image.
  ByteReader chunks = reader.Sub(std::min<size_t>(reader.Remaining(), riffSize >= 4 ? riffSize - 4 : 0));
  bool haveFormat = false;
  // A chunk header takes 8 bytes, so a shorter tail is ignored.
  while (chunks.Remaining() >= 8) {
    const uint8_t* tag = chunks.Take(4);
    const uint32_t chunkSize = chunks.U32();
    if (chunkSize > chunks.Remaining()) {
      DebugPrintf("CWaveFile: Truncated chunk\n");
      return false;
    }
    ByteReader chunk = chunks.Sub(chunkSize);
    // Chunks are padded to an even length: 5 bytes of content occupy 6. The minimum accepts a last
    // chunk whose pad byte is absent.
    if (chunkSize & 1) chunks.Skip(std::min<size_t>(1, chunks.Remaining()));
    if (TagIs(tag, "fmt ")) {
      if (!ReadFormat(chunk, out.format)) return false;
      haveFormat = true;
    } else if (TagIs(tag, "data")) {
      // Samples cannot be checked without a format, so a data chunk that comes first ends the
      // search as a failure.
      if (!haveFormat) break;
      if (chunkSize % out.format.blockAlign != 0) {
        DebugPrintf("CWaveFile: Sample data is not a whole number of blocks\n");
        return false;
      }
      out.samples = chunk.Data() + chunk.Position();
      out.sampleBytes = chunkSize;
      return true;
    }
  }
  DebugPrintf("CWaveFile: Missing format or data chunk\n");
  return false;
}

// The lock may return the region in two parts when it wraps, so the second part continues at bytes
// + size1. The source must hold size bytes. A failed unlock is printed but still counts as
// success.
bool CopyIntoBuffer(SoundBuffer& buffer, const uint8_t* bytes, uint32_t size, const char* lockFailed,
                    const char* unlockFailed) {
  void* part1 = nullptr;
  void* part2 = nullptr;
  uint32_t size1 = 0;
  uint32_t size2 = 0;
  if (buffer.Lock(0, size, &part1, &size1, &part2, &size2) != kOk) {
    DebugPrintf("%s", lockFailed);
    return false;
  }
  if (bytes) {
    std::memcpy(part1, bytes, size1);
    if (part2 && size2) std::memcpy(part2, bytes + size1, size2);
  } else {
    std::memset(part1, 0, size1);
    if (part2 && size2) std::memset(part2, 0, size2);
  }
  if (buffer.Unlock(part1, size1, part2, size2) != kOk) DebugPrintf("%s", unlockFailed);
  return true;
}

CWaveFile::~CWaveFile() { FreeSamples(); }

// data_ points into samples_, so it has to be cleared together with them.
void CWaveFile::FreeSamples() {
  samples_.clear();
  samples_.shrink_to_fit();
  data_ = nullptr;
}

bool CWaveFile::Open(const void* image, uint32_t size) {
  FreeSamples();
  WaveImage parsed;
  if (!ParseWave(image, size, parsed)) return false;
  format_ = parsed.format;
  samples_.assign(parsed.samples, parsed.samples + parsed.sampleBytes);
  // A data chunk of zero bytes still opens successfully, but leaves data_ null and no buffer can
  // be made from it.
  data_ = samples_.empty() ? nullptr : samples_.data();
  return true;
}

// Returns a buffer the caller must take ownership of, or null without a device, without samples or
// when creation fails.
SoundBuffer* CWaveFile::CreateBuffer(const ActiveSoundDesc& desc, CSoundMan& manager) {
  AudioDevice* device = manager.GetDevice();
  if (!device || samples_.empty()) return nullptr;
  BufferDesc bufferDesc;
  bufferDesc.bytes = GetDataSize();
  bufferDesc.format = format_;
  bufferDesc.flags = kLocDefer | kCtrlVolume;
  // Only mono files get 3D control; a stereo file asked for as 3D falls back to the plain flags.
  // Without settings the full HRTF algorithm is chosen.
  if (desc.is3D && IsMono()) {
    bufferDesc.flags = kLocDefer | kMute3DAtMaxDistance | kCtrlVolume | kCtrl3D;
    const CSettings* settings = manager.GetSettingsRef();
    const bool noVirtualisation = settings && settings->Options().light3DSound != 0;
    bufferDesc.algorithm = noVirtualisation ? Algorithm3D::kNoVirtualization : Algorithm3D::kHrtfFull;
  }
  if (desc.frequencyControl) bufferDesc.flags |= kCtrlFrequency;
  std::unique_ptr<SoundBuffer> buffer;
  if (device->CreateSoundBuffer(bufferDesc, buffer) != kOk || !buffer) {
    DebugPrintf("Failed to create sound buffer.\n");
    return nullptr;
  }
  CopyIntoBuffer(*buffer, samples_.data(), GetDataSize(), "Lock failed", "Unlock failed");
  return buffer.release();
}

CActiveSound* CWaveFile::CreateActiveSound(ActiveSoundDesc& desc, CSoundMan& manager) {
  if (CActiveSound* idle = FindIdleSound(desc)) {
    if (CSoundMan* current = GetCurrentSoundMan()) current->RemoveSound(idle, false);
    // Assigning desc overwrites every field, so the idle sound's own buffer is saved first and put
    // back after.
    SoundBuffer* kept = idle->desc.buffer;
    idle->desc = desc;
    idle->desc.buffer = kept;
    return idle;
  }
  SoundBuffer* buffer = CreateBuffer(desc, manager);
  if (!buffer) return nullptr;
  desc.buffer = buffer;
  desc.borrowedBuffer = false;
  // This runs before the sound is constructed, so the sound is built from desc as ModifySound
  // leaves it.
  manager.ModifySound(desc, false);
  auto* sound = new CActiveSound(desc);
  TrackSound(sound);
  return sound;
}

void CWaveFile::Close() {
  FreeSamples();
  CSoundFile::Close();
}

// Writes GetDataSize bytes from the start, the size CreateBuffer allocates, so the sound's buffer
// should come from the samples now loaded.
bool CWaveFile::RefillBuffer(CActiveSound* sound) {
  if (!sound || !sound->desc.buffer || samples_.empty()) return false;
  return CopyIntoBuffer(*sound->desc.buffer, samples_.data(), GetDataSize(), "Lock failed", "Unlock failed");
}

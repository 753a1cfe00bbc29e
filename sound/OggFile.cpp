/*
 * Loads a whole Ogg Vorbis file into memory, checks its format with a short-lived decoder, and
 * makes streamed sounds that share the compressed bytes. CreateActiveSound gives nothing until
 * Open has succeeded, since hasFormat_ gates it. A failed Open drops the bytes, while closing the
 * file gives up only its own share of them, so a running stream can decode on.
 */
#include "sound/OggFile.h"

#include <vorbis/vorbisfile.h>

#include "platform/Path.h"
#include "sound/SoundMan.h"
#include "sound/VorbisActiveSound.h"
#include "sound/WaveFile.h"

using namespace platform::audio;

namespace {

// -1 when every link of the chain has the first link's channels and rate.
long FirstLinkOfAnotherFormat(OggVorbis_File& decoder, const vorbis_info& first) {
  const long links = ov_streams(&decoder);
  for (long link = 1; link < links; ++link) {
    const vorbis_info* info = ov_info(&decoder, static_cast<int>(link));
    if (!info || info->channels != first.channels || info->rate != first.rate) return link;
  }
  return -1;
}

}  // namespace

COggFile::~COggFile() {
  // The streams read the view: their sounds go first.
  ReleaseSounds();
  CloseView();
}

void COggFile::CloseView() {
  view_.reset();
  size_ = 0;
  hasFormat_ = false;
}

bool COggFile::Open(const char* path, uint32_t) {
  // An earlier file is dropped before the path is checked, so a null path also leaves this object
  // empty.
  if (view_) Close();
  if (!path) return false;
  uint32_t size = 0;
  FileBuffer file = LoadFile(platform::ResolvePath(path).c_str(), &size);
  if (!file) return false;
  view_ = std::shared_ptr<const uint8_t>(reinterpret_cast<const uint8_t*>(file.release()),
                                         [](const uint8_t* bytes) { std::free(const_cast<uint8_t*>(bytes)); });
  size_ = size;
  StreamContext probe;
  probe.data = GetView();
  probe.dataSize = size_;
  OggVorbis_File decoder;
  // A failed open leaves no decoder to clear; after a successful one, each way out must call
  // ov_clear before the bytes go.
  if (ov_open_callbacks(&probe, &decoder, nullptr, 0, VorbisMemoryCallbacks()) != 0) {
    DebugPrintf("COggFile: Not an Ogg Vorbis stream: '%s'\n", path);
    CloseView();
    return false;
  }
  const vorbis_info* info = ov_info(&decoder, 0);
  const bool usable = info && (info->channels == 1 || info->channels == 2) && info->rate > 0;
  // The stream's buffer keeps the first link's format: a chain whose links
  // change it would play at the wrong rate, or with its channels swapped
  // after the first odd sample count.
  const long link = usable ? FirstLinkOfAnotherFormat(decoder, *info) : -1;
  if (link >= 0) {
    DebugPrintf("COggFile: Link %ld of the chained stream changes its channels or rate: '%s'\n", link, path);
    ov_clear(&decoder);
    CloseView();
    return false;
  }
  if (usable) {
    // Decoded samples are 16-bit, two bytes a channel: 44100 Hz stereo gives blocks of 4 bytes and
    // 176400 bytes a second. The info belongs to the decoder, so its values are copied before
    // ov_clear.
    format_.formatTag = 1;
    format_.channels = static_cast<uint16_t>(info->channels);
    format_.samplesPerSec = static_cast<uint32_t>(info->rate);
    format_.avgBytesPerSec = format_.samplesPerSec * format_.channels * 2;
    format_.blockAlign = static_cast<uint16_t>(format_.channels * 2);
    format_.bitsPerSample = 16;
  }
  ov_clear(&decoder);
  if (!usable) {
    DebugPrintf("COggFile: Unsupported channel layout: '%s'\n", path);
    CloseView();
    return false;
  }
  hasFormat_ = true;
  return true;
}

CActiveSound* COggFile::CreateActiveSound(ActiveSoundDesc& desc, CSoundMan& manager) {
  AudioDevice* device = manager.GetDevice();
  if (!device || !hasFormat_) return nullptr;
  BufferDesc bufferDesc;
  // 0x18000 is 98304 bytes, about 0.56 seconds of 44100 Hz stereo.
  bufferDesc.bytes = kStreamBufferBytes;
  bufferDesc.format = format_;
  bufferDesc.flags = kGetCurrentPosition2 | kCtrlPositionNotify | kCtrlVolume | kLocSoftware;
  if (desc.category != kSoundMusic) bufferDesc.flags |= kCtrlPan;
  if (desc.frequencyControl) bufferDesc.flags |= kCtrlFrequency;
  std::unique_ptr<SoundBuffer> buffer;
  if (device->CreateSoundBuffer(bufferDesc, buffer) != kOk || !buffer) {
    DebugPrintf("Failed to create sound buffer\n");
    return nullptr;
  }
  CopyIntoBuffer(*buffer, nullptr, kStreamBufferBytes, "Lock failed", "Unlock failed");
  // The description takes over the raw buffer here, so that ModifySound can set its volume before
  // the sound is built from the description.
  desc.buffer = buffer.release();
  desc.borrowedBuffer = false;
  manager.ModifySound(desc, false);
  auto* sound = new CVorbisActiveSound(desc);
  sound->StartStream(view_, size_);
  return sound;
}

void COggFile::Close() {
  CSoundFile::Close();
  CloseView();
}

bool COggFile::RefillBuffer(CActiveSound* sound) {
  if (!sound) return false;
  // The cast is unchecked, so only a sound made by this class may be passed in.
  static_cast<CVorbisActiveSound*>(sound)->RestartStream();
  return true;
}

/*
 * Plays Vorbis data held in memory by decoding it on a thread of its own into a sound buffer used
 * as a ring of three equal chunks. The control calls set flags in a shared stream context and
 * signal its event; the thread reads those flags on each pass, decodes a chunk, waits for the
 * event and writes the chunk. During a restart the waiting flag keeps the control calls off the
 * buffer, and wantPlaying tells the thread whether to start it once the first chunk is in. The
 * thread uses the buffer through a raw pointer, so it must be joined before the buffer is deleted.
 */
#include "sound/VorbisActiveSound.h"

#include <cerrno>
#include <cstring>
#include <vector>

#include "framework/FileUtils.h"
#include "sound/SoundMan.h"

using namespace platform::audio;

namespace {

// A decoder that keeps failing is taken as ended, so a broken stream cannot
// hold its thread in the decode loop.
constexpr int kMaxDecodeErrors = 64;

// Follows fread: whole elements only. With 10 bytes left, size 4 and count 5, it copies 8 bytes
// and answers 2.
size_t ReadMemory(void* destination, size_t size, size_t count, void* source) {
  auto* context = static_cast<StreamContext*>(source);
  if (context->stop) {
    // The decoder library takes zero bytes with errno set as a read error, and without it as the
    // end of the data.
    errno = EIO;
    return 0;
  }
  if (size == 0) return 0;
  const int64_t position = context->readPosition;
  const size_t remaining =
      position >= 0 && position < context->dataSize ? context->dataSize - static_cast<size_t>(position) : 0;
  const size_t elements = std::min(count, remaining / size);
  if (elements == 0) return 0;
  std::memcpy(destination, context->data + position, elements * size);
  context->readPosition += static_cast<int64_t>(elements * size);
  return elements;
}

// A position past the end is stored and answered with 1; ReadMemory then finds nothing remaining.
// With 100 bytes, SEEK_END and -10 give position 90.
int SeekMemory(void* source, ogg_int64_t offset, int origin) {
  auto* context = static_cast<StreamContext*>(source);
  int64_t position = context->readPosition;
  switch (origin) {
    case SEEK_SET: position = offset; break;
    case SEEK_CUR: position += offset; break;
    case SEEK_END: position = int64_t{context->dataSize} + offset; break;
    default: break;
  }
  // A seek before the start leaves the position where it was.
  if (position < 0) return -1;
  context->readPosition = position;
  return position > context->dataSize ? 1 : 0;
}

// The bytes belong to the context's keepData, so there is nothing to close.
int CloseMemory(void*) { return 0; }

long TellMemory(void* source) { return static_cast<long>(static_cast<StreamContext*>(source)->readPosition); }

// One pass's decode into the chunk; answers the bytes produced.
struct DecodeState {
  OggVorbis_File decoder;
  bool opened = false;
  bool producedSinceSeek = false;
  bool endReached = false;
};

// ov_read may deliver less than asked for, so this repeats until the chunk is full, the stream
// ends or a stop is requested. Only the last two give a short count.
uint32_t DecodeChunk(StreamContext& c, DecodeState& state, uint8_t* out, uint32_t chunk, uint32_t lastDataChunk,
                     uint32_t nextChunk) {
  uint32_t filled = 0;
  int errors = 0;
  state.endReached = false;
  while (state.opened && filled < chunk && !c.stop) {
    int bitstream = 0;
    const long n = ov_read(&state.decoder, reinterpret_cast<char*>(out + filled), static_cast<int>(chunk - filled), 0,
                           2, 1, &bitstream);
    if (n > 0) {
      filled += static_cast<uint32_t>(n);
      state.producedSinceSeek = true;
      errors = 0;
      continue;
    }
    // Counts failures in a row, as a good read resets the count. The 64th falls through and is
    // handled like the end of the stream.
    if (n < 0 && ++errors < kMaxDecodeErrors) continue;
    if ((c.streamFlags & 1) || c.loopsLeft > 0) {
      DebugPrintf("Looping: %d loops left\n", c.loopsLeft);
      const int seek = ov_pcm_seek(&state.decoder, 0);
      // A stream that yields nothing between two seeks must not loop forever.
      if (!state.producedSinceSeek || seek != 0) c.streamFlags &= static_cast<uint16_t>(~1u);
      state.producedSinceSeek = false;
      if (c.loopsLeft > 0) --c.loopsLeft;
      errors = 0;
      continue;
    }
    state.endReached = true;
    // The write position has come round to the chunk with the last data: if that was chunk 1,
    // silence has since gone into 2 and 0.
    if (!c.waiting && lastDataChunk == nextChunk) c.buffer->Stop();
    break;
  }
  return filled;
}

// With chunks of 1000 bytes and chunk 1 due, a play cursor at 1500 diverts the write to chunk 0,
// just behind playback, and a write cursor there diverts it to chunk 2. A cursor exactly on a
// chunk's start does not count as inside.
uint32_t ChooseTargetChunk(StreamContext& c, uint32_t nextChunk, uint32_t chunk) {
  uint32_t play = 0;
  uint32_t write = 0;
  c.buffer->GetCurrentPosition(&play, &write);
  const uint32_t target = nextChunk * chunk;
  const auto inside = [&](uint32_t cursor) { return cursor > target && cursor < target + chunk; };
  uint32_t moved = nextChunk;
  if (inside(play)) {
    moved = (nextChunk + 2) % 3;
  } else if (inside(write)) {
    moved = (nextChunk + 1) % 3;
  } else {
    return nextChunk;
  }
  DebugPrintf("Uh oh.  Decompression buffer filling into playback region.  Attempting to fix.\n");
  DebugPrintf("Original Write Position: %d   Play Position: %d  Write Cursor: %d\n", static_cast<int>(target),
              static_cast<int>(play), static_cast<int>(write));
  return moved;
}

void WriteChunk(StreamContext& c, uint32_t targetChunk, uint32_t chunk, const uint8_t* bytes) {
  void* part1 = nullptr;
  void* part2 = nullptr;
  uint32_t size1 = 0;
  uint32_t size2 = 0;
  if (c.buffer->Lock(targetChunk * chunk, chunk, &part1, &size1, &part2, &size2) != kOk) {
    DebugPrintf("Vorbis - Thread2 - Lock failed");
    return;
  }
  std::memcpy(part1, bytes, size1);
  if (part2 && size2) std::memcpy(part2, bytes + size1, size2);
  if (c.buffer->Unlock(part1, size1, part2, size2) != kOk) DebugPrintf("Vorbis - Thread2 - Unlock failed");
}

void RunStream(std::shared_ptr<StreamContext> context) {
  StreamContext& c = *context;
  if (c.stop) {
    DebugPrintf("The thread has stopped before it started.  Bail really early.");
    c.finished = true;
    return;
  }
  DecodeState state;
  state.opened = ov_open_callbacks(&c, &state.decoder, nullptr, 0, VorbisMemoryCallbacks()) == 0;
  const uint32_t chunk = c.bufferSize / 3;
  std::vector<uint8_t> decoded(chunk);
  uint32_t nextChunk = 0;
  uint32_t lastDataChunk = 0;
  bool priming = true;
  bool endedLastPass = false;
  if (c.loop) c.streamFlags |= 1;
  // The first run through counts as one of the loops: 3 becomes 2, which allows two rewinds and so
  // three plays.
  --c.loopsLeft;
  while (!c.stop && c.buffer) {
    uint32_t status = 0;
    c.buffer->GetStatus(&status);
    if (!(status & kStatusPlaying) && endedLastPass) {
      c.wantPlaying = false;
      if (!c.waiting) c.buffer->Stop();
      break;
    }
    if (c.restart) {
      c.waiting = true;
      c.buffer->Stop();
      c.restart = false;
      priming = true;
      // Priming writes the first chunk, which plays from the buffer's start.
      nextChunk = 0;
      if (state.opened) ov_time_seek(&state.decoder, c.startTime);
      state.producedSinceSeek = false;
    }
    const uint32_t produced = DecodeChunk(c, state, decoded.data(), chunk, lastDataChunk, nextChunk);
    endedLastPass = state.endReached;
    // Silences the rest of a short chunk, which would otherwise repeat old samples.
    std::memset(decoded.data() + produced, 0, chunk - produced);
    // A stopped buffer sends no position notifications, so a pass that primes it must not wait for
    // one.
    if (!priming && !c.waiting) c.event->Wait();
    if (c.stop) break;
    // While priming the buffer is stopped; nothing plays where we write.
    const uint32_t target = priming ? nextChunk : ChooseTargetChunk(c, nextChunk, chunk);
    if (produced > 0) lastDataChunk = target;
    nextChunk = (target + 1) % 3;
    WriteChunk(c, target, chunk, decoded.data());
    if (priming) {
      priming = false;
      // Drops signals raised before playback, such as the one from RestartStream, so they do not
      // satisfy the next Wait. A stop signalled by now is not lost, because the loop condition
      // reads its flag first.
      c.event->Reset();
      nextChunk = 1;
      c.buffer->SetCurrentPosition(0);
    }
    if (c.waiting) {
      c.waiting = false;
      if (c.wantPlaying) c.buffer->Play(0, c.playFlags);
    }
  }
  if (state.opened) ov_clear(&state.decoder);
  c.finished = true;
}

}  // namespace

ov_callbacks VorbisMemoryCallbacks() { return ov_callbacks{ReadMemory, SeekMemory, CloseMemory, TellMemory}; }

CVorbisActiveSound::~CVorbisActiveSound() {
  if (stream_) {
    // This clears stream_, so the Stop and StopStream inside Release return at once and only the
    // buffer is left to deal with.
    StopStream();
    CVorbisActiveSound::Release();
  }
}

void CVorbisActiveSound::StartStream(std::shared_ptr<const uint8_t> data, uint32_t size) {
  if (!data) return;
  StopStream();
  auto context = std::make_shared<StreamContext>();
  // The context shares ownership of the bytes, which keeps them alive while the thread decodes.
  // Null data returns earlier and leaves a running stream untouched.
  context->keepData = std::move(data);
  context->data = context->keepData.get();
  context->dataSize = size;
  context->buffer = desc.buffer;
  context->loop = desc.loop;
  if (desc.buffer) {
    const uint32_t third = context->bufferSize / 3;
    // One event serves all three chunk starts: a 90000 byte buffer signals at 0, 30000 and 60000.
    const int32_t result = desc.buffer->SetNotificationPositions(
        {{0, context->event}, {third, context->event}, {2 * third, context->event}});
    if (result != kOk) DebugPrintf("%s", GetDSoundErrorText(result));
  }
  stream_ = context;
  thread_ = std::thread(RunStream, std::move(context));
}

void CVorbisActiveSound::StopStream() {
  if (!stream_) return;
  // The flag is set before the signal, so a thread woken from Wait sees it and leaves.
  stream_->stop = true;
  stream_->event->Set();
  if (thread_.joinable()) thread_.join();
  stream_.reset();
}

void CVorbisActiveSound::RestartStream() {
  if (!stream_) return;
  if (stream_->finished) {
    // A stream that ran out ended its thread: start a new one from the same bytes.
    const double start = stream_->startTime;
    // keepData is passed by value, so the bytes outlive the old context that StartStream drops.
    StartStream(stream_->keepData, stream_->dataSize);
    stream_->startTime = start;
    return;
  }
  // No play request reaches the buffer until the thread has primed it again.
  stream_->waiting = true;
  stream_->restart = true;
  // Wakes the thread from Wait, which a stopped buffer would not end, so that it gets to the
  // restart.
  stream_->event->Set();
}

// While the stream is waiting this does nothing; the thread starts the buffer itself if
// wantPlaying is set. Callers must have checked stream_.
void CVorbisActiveSound::PlayBuffer() {
  if (!stream_->waiting && desc.buffer) desc.buffer->Play(0, stream_->playFlags);
}

void CVorbisActiveSound::StopBuffer() {
  if (!stream_->waiting && desc.buffer) desc.buffer->Stop();
}

void CVorbisActiveSound::Pause() {
  if (desc.paused) return;
  desc.paused = true;
  if (!stream_) return;
  stream_->wantPlaying = false;
  StopBuffer();
}

void CVorbisActiveSound::Resume() {
  if (!desc.paused) return;
  desc.paused = false;
  if (!stream_) return;
  stream_->wantPlaying = true;
  PlayBuffer();
}

void CVorbisActiveSound::Play() {
  PlayFrom(0.0);
  if (!stream_) return;
  if (desc.buffer) desc.buffer->SetCurrentPosition(0);
  stream_->wantPlaying = true;
  PlayBuffer();
}

void CVorbisActiveSound::Stop() {
  if (!stream_) return;
  stream_->wantPlaying = false;
  StopBuffer();
}

void CVorbisActiveSound::Release() {
  CVorbisActiveSound::Stop();
  StopStream();
  if (desc.buffer) {
    const int32_t result = desc.buffer->Stop();
    if (result != kOk) DebugPrintf("SoundMan Error in Stop: %s", GetDSoundErrorText(result));
    delete desc.buffer;
    desc.buffer = nullptr;
  }
}

bool CVorbisActiveSound::IsPlaying() const {
  if (!stream_) return false;
  // The buffer is stopped during a restart, so the pending request is the answer, not its status.
  if (stream_->waiting) return stream_->wantPlaying;
  return HasStatus(kStatusPlaying);
}

bool CVorbisActiveSound::PlayFrom(double seconds) {
  if (!stream_) return false;
  // Must be read before wantPlaying is cleared and the buffer stopped. A sound that was not
  // playing is repositioned but stays silent.
  const bool wasPlaying = IsPlaying();
  // The ring itself always loops; whether the sound repeats is decided by the rewinds in
  // DecodeChunk.
  stream_->playFlags = kPlayLooping;
  stream_->wantPlaying = false;
  StopBuffer();
  stream_->startTime = seconds;
  RestartStream();
  if (wasPlaying) {
    stream_->wantPlaying = true;
    PlayBuffer();
  }
  return false;
}

bool CVorbisActiveSound::IsBufferLost() const { return HasStatus(kStatusBufferLost); }

bool CVorbisActiveSound::Restore() {
  RestartStream();
  return false;
}

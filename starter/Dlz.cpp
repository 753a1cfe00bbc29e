#include "starter/Dlz.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

#include "framework/ByteReader.h"
#include "framework/FileUtils.h"
#include "starter/ReplacementFile.h"

namespace {

constexpr uint32_t kHeaderSize = 8;
constexpr size_t kInputPiece = 64 * 1024;
// A power of two beyond LZO1X's farthest match, 0xBFFF bytes back.
constexpr size_t kWindowSize = 64 * 1024;
constexpr uint64_t kWindowMask = kWindowSize - 1;
// A match of the first instruction after a literal run reaches this much
// farther than an M2 match; an M4 match adds its own base.
constexpr uint64_t kM2MaxOffset = 0x0800;
constexpr uint64_t kM4Base = 0x4000;

// Fills up to size bytes; the count, 0 at the end, -1 on failure.
using DlzSource = std::function<long(uint8_t* data, size_t size)>;

// The packed bytes, a piece at a time, never more than the header states.
class PackedInput {
 public:
  PackedInput(const DlzSource& source, uint64_t size) : source_(source), left_(size), buffer_(kInputPiece) {}

  bool Ok() const { return ok_; }
  // The next byte, or 0 (and failure) past the end.
  uint8_t Next() {
    if (piece_.AtEnd() && !Refill()) {
      ok_ = false;
      return 0;
    }
    return piece_.U8();
  }
  bool Consumed() const { return ok_ && left_ == 0 && piece_.AtEnd(); }

 private:
  bool Refill() {
    if (left_ == 0) return false;
    const long got = source_(buffer_.data(), static_cast<size_t>(std::min<uint64_t>(left_, buffer_.size())));
    if (got <= 0) return false;
    left_ -= static_cast<uint64_t>(got);
    piece_ = ByteReader(buffer_.data(), static_cast<size_t>(got));
    return true;
  }

  const DlzSource& source_;
  uint64_t left_;
  std::vector<uint8_t> buffer_;
  ByteReader piece_;
  bool ok_ = true;
};

// The raw bytes: the last kWindowSize of them kept for matches to copy from,
// handed to the sink each time the window fills, never more than the header
// states.
class RawOutput {
 public:
  RawOutput(const DlzSink& sink, uint64_t size) : sink_(sink), size_(size), window_(kWindowSize) {}

  bool CopyLiterals(PackedInput& in, uint64_t count) {
    if (count > size_ - produced_) return false;
    for (; count > 0 && in.Ok(); --count) Put(in.Next());
    return in.Ok() && ok_;
  }
  bool CopyMatch(uint64_t distance, uint64_t length) {
    if (distance > produced_ || distance > kWindowSize || length > size_ - produced_) return false;
    for (; length > 0; --length) Put(window_[(produced_ - distance) & kWindowMask]);
    return ok_;
  }
  bool Finish() {
    Flush();
    return ok_ && produced_ == size_;
  }

 private:
  void Put(uint8_t byte) {
    window_[produced_++ & kWindowMask] = byte;
    if ((produced_ & kWindowMask) == 0) Flush();
  }
  void Flush() {
    if (ok_ && produced_ > flushed_) ok_ = sink_(window_.data() + (flushed_ & kWindowMask), produced_ - flushed_);
    flushed_ = produced_;
  }

  const DlzSink& sink_;
  uint64_t size_;
  uint64_t produced_ = 0;
  uint64_t flushed_ = 0;
  std::vector<uint8_t> window_;
  bool ok_ = true;
};

// A length that runs on: every zero byte adds 255, then the next byte and base.
uint64_t RunOnLength(PackedInput& in, uint64_t base) {
  uint64_t length = base;
  uint8_t byte = 0;
  while ((byte = in.Next()) == 0 && in.Ok()) length += 255;
  return length + byte;
}

// Where the LZO1X decoder goes next; each step starts with the byte `t` read.
enum class Step { kInstruction, kAfterLiteralRun, kMatch, kTrailingLiterals };

// One match instruction (t >= 16, or an M1 match after trailing literals):
// copies it and answers how many literals trail it; -1 for a bad match, 4 at
// the end of the stream.
int RunMatch(uint64_t t, PackedInput& in, RawOutput& out) {
  uint64_t distance = 0;
  uint64_t length = 2;
  uint64_t trailing = t & 3;
  if (t >= 64) {
    distance = 1 + ((t >> 2) & 7) + (uint64_t{in.Next()} << 3);
    length = (t >> 5) + 1;
  } else if (t >= 16) {
    const bool far = t < 32;
    const uint64_t count = far ? (t & 7) : (t & 31);
    length = 2 + (count != 0 ? count : RunOnLength(in, far ? 7 : 31));
    const uint8_t low = in.Next();
    const uint8_t high = in.Next();
    distance = (low >> 2) + (uint64_t{high} << 6);
    trailing = low & 3;
    if (far) {
      distance += (t & 8) << 11;
      if (distance == 0) return 4;
      distance += kM4Base;
    } else {
      distance += 1;
    }
  } else {
    distance = 1 + (t >> 2) + (uint64_t{in.Next()} << 2);
  }
  return in.Ok() && out.CopyMatch(distance, length) ? static_cast<int>(trailing) : -1;
}

// The LZO1X stream, instruction by instruction, as liblzo's decoder reads it.
bool DecodeLzo1x(PackedInput& in, RawOutput& out) {
  uint64_t t = in.Next();
  Step step = Step::kInstruction;
  if (t > 17) {
    t -= 17;
    step = t < 4 ? Step::kTrailingLiterals : Step::kAfterLiteralRun;
    if (t >= 4 && !out.CopyLiterals(in, t)) return false;
  }
  while (in.Ok()) {
    switch (step) {
      case Step::kInstruction:
        if (t >= 16) {
          step = Step::kMatch;
          break;
        }
        if (!out.CopyLiterals(in, (t != 0 ? t : RunOnLength(in, 15)) + 3)) return false;
        step = Step::kAfterLiteralRun;
        break;
      case Step::kAfterLiteralRun:
        t = in.Next();
        if (t >= 16) {
          step = Step::kMatch;
          break;
        }
        if (!out.CopyMatch(1 + kM2MaxOffset + (t >> 2) + (uint64_t{in.Next()} << 2), 3)) return false;
        t &= 3;
        step = Step::kTrailingLiterals;
        break;
      case Step::kMatch: {
        const int trailing = RunMatch(t, in, out);
        if (trailing < 0) return false;
        if (trailing == 4) return in.Consumed() && out.Finish();
        t = static_cast<uint64_t>(trailing);
        step = Step::kTrailingLiterals;
        break;
      }
      case Step::kTrailingLiterals:
        if (t == 0) {
          t = in.Next();
          step = Step::kInstruction;
          break;
        }
        if (!out.CopyLiterals(in, t)) return false;
        t = in.Next();
        step = Step::kMatch;
        break;
    }
  }
  return false;
}

bool Unpack(const uint8_t* header, size_t headerSize, uint64_t fileSize, const DlzSource& source, const DlzSink& sink,
            uint64_t rawLimit) {
  ByteReader in(header, headerSize);
  const uint32_t rawSize = in.U32();
  const uint32_t packedSize = in.U32();
  if (!in.Ok() || packedSize != fileSize - kHeaderSize) {
    DebugPrintf("DecompressDlzFile: packed size does not match the file\n");
    return false;
  }
  if (rawSize > rawLimit || rawSize > static_cast<uint64_t>(packedSize) * kMaxDlzExpansion) {
    DebugPrintf("DecompressDlzFile: raw size %u is out of range\n", rawSize);
    return false;
  }
  PackedInput packed(source, packedSize);
  RawOutput raw(sink, rawSize);
  if (DecodeLzo1x(packed, raw)) return true;
  DebugPrintf("DecompressDlzFile: corrupt data\n");
  return false;
}

long ReadSome(int fd, uint8_t* data, size_t size) {
  ssize_t got = 0;
  do {
    got = read(fd, data, size);
  } while (got < 0 && errno == EINTR);
  return static_cast<long>(got);
}

}  // namespace

bool UnpackDlz(int fd, const DlzSink& sink) {
  struct stat info {};
  uint8_t header[kHeaderSize] = {};
  if (fd < 0 || fstat(fd, &info) != 0 || lseek(fd, 0, SEEK_SET) != 0) return false;
  const long got = ReadSome(fd, header, sizeof header);
  const DlzSource source = [fd](uint8_t* data, size_t size) { return ReadSome(fd, data, size); };
  return Unpack(header, got > 0 ? static_cast<size_t>(got) : 0, static_cast<uint64_t>(info.st_size), source, sink,
                UINT32_MAX);
}

bool DecodeDlz(const uint8_t* data, size_t size, std::vector<uint8_t>& raw) {
  raw.clear();
  size_t offset = std::min<size_t>(size, kHeaderSize);
  const DlzSource source = [&](uint8_t* piece, size_t wanted) {
    const size_t taken = std::min(wanted, size - offset);
    std::memcpy(piece, data + offset, taken);
    offset += taken;
    return static_cast<long>(taken);
  };
  const DlzSink sink = [&raw](const uint8_t* piece, size_t count) {
    raw.insert(raw.end(), piece, piece + count);
    return true;
  };
  if (Unpack(data, offset, size, source, sink, kMaxDlzRawSize)) return true;
  raw.clear();
  return false;
}

bool DecompressDlzFile(const char* path) {
  if (path == nullptr) return false;
  const int fd = open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  ReplacementFile replacement(FolderOf(path));
  const bool unpacked =
      UnpackDlz(fd, [&replacement](const uint8_t* data, size_t size) { return replacement.Write(data, size); });
  close(fd);
  return unpacked && replacement.Commit(path, ExistingModeOr(path, 0644));
}

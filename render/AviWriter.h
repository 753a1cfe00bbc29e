#pragma once
// A RIFF AVI file of one uncompressed video stream: header, frames as they
// come, and on Close the index with every size and count patched in.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

struct AviStreamFormat {
  uint32_t width = 0;
  uint32_t height = 0;
  uint16_t bitCount = 0;
  uint32_t scale = 1;  // frames per second = rate / scale
  uint32_t rate = 1;
  uint32_t suggestedBufferSize = 0;
  std::string name;                 // at most 63 characters are kept
  std::vector<uint32_t> palette;   // colours used, 0x00RRGGBB
};

class CAviWriter {
 public:
  CAviWriter() = default;
  ~CAviWriter() { Close(); }
  CAviWriter(const CAviWriter&) = delete;
  CAviWriter& operator=(const CAviWriter&) = delete;

  // False when the file cannot be created or the header not written.
  bool Open(const std::string& path, const AviStreamFormat& format);
  // One key frame of `bytes` bytes of DIB rows; false when the write failed.
  bool WriteFrame(const void* bits, uint32_t bytes);
  // Writes the index, patches the sizes and closes; false when any of it
  // failed. Nothing when no file is open.
  bool Close();
  bool IsOpen() const { return file_ != nullptr; }
  uint32_t GetFrameCount() const { return static_cast<uint32_t>(index_.size()); }

 private:
  struct IndexEntry {
    uint32_t offset;
    uint32_t size;
  };
  bool WriteBytes(const std::vector<uint8_t>& bytes);
  bool Patch(long position, uint32_t value);

  std::FILE* file_ = nullptr;
  std::vector<IndexEntry> index_;
  long moviListStart_ = 0;  // position of the "movi" list's size word
};

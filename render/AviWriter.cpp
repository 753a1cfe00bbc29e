/*
 * Builds an AVI file in one forward pass and returns at the end to fill in the numbers that were
 * unknown at the start. Open assembles the nested header lists in memory, innermost first, because
 * a list's size precedes its content, and writes them in one go. WriteFrame appends a chunk and
 * remembers where it lies in index_. Close turns index_ into the index chunk and then patches
 * sizes and counts at fixed positions. These positions depend on the exact bytes the header
 * functions emit, so a field added or removed there moves them.
 */
#include "render/AviWriter.h"

#include "framework/ByteWriter.h"

namespace {

constexpr uint32_t kAvifHasIndex = 0x10;
constexpr uint32_t kAviifKeyFrame = 0x10;
constexpr size_t kMaxStreamName = 63;

// Header positions of the words Close fills in.
constexpr long kRiffSizeAt = 4;
// Counted through the layout: 24 bytes of list headers, 8 of "avih" code and size, then four words
// put the frame count at 24 + 8 + 16 = 48.
constexpr long kTotalFramesAt = 48;
// The stream list starts at 88 and its "strh" body at 108; eight words into that body is the
// length, 108 + 32 = 140.
constexpr long kStreamLengthAt = 140;

void FourCC(ByteWriter& out, const char* code) {
  for (int i = 0; i < 4; ++i) out.U8(static_cast<uint8_t>(code[i]));
}

void MainHeader(ByteWriter& out, const AviStreamFormat& format) {
  FourCC(out, "avih");
  out.U32(56);
  // Microseconds per frame: rate 30 and scale 1 give 33333. The product is 64-bit because a scale
  // above 4294 would overflow 32 bits. A zero rate yields 0 instead of a division by zero.
  out.U32(format.rate ? static_cast<uint32_t>(1000000ull * format.scale / format.rate) : 0);
  out.U32(0);  // max bytes per second
  out.U32(0);
  out.U32(kAvifHasIndex);
  out.U32(0);  // total frames: patched
  out.U32(0);
  out.U32(1);  // streams
  out.U32(format.suggestedBufferSize);
  out.U32(format.width);
  out.U32(format.height);
  out.Zeros(16);
}

void StreamHeader(ByteWriter& out, const AviStreamFormat& format) {
  FourCC(out, "strh");
  out.U32(56);
  FourCC(out, "vids");
  FourCC(out, "DIB ");
  out.U32(0);  // flags
  out.U16(0);  // priority
  out.U16(0);  // language
  out.U32(0);  // initial frames
  out.U32(format.scale);
  out.U32(format.rate);
  out.U32(0);  // start
  out.U32(0);  // length: patched
  out.U32(format.suggestedBufferSize);
  out.U32(0);  // quality
  out.U32(0);  // sample size
  out.U16(0);
  out.U16(0);
  out.U16(static_cast<uint16_t>(format.width));
  out.U16(static_cast<uint16_t>(format.height));
}

void StreamFormat(ByteWriter& out, const AviStreamFormat& format) {
  FourCC(out, "strf");
  // The chunk holds the 40-byte info header plus four bytes for each palette colour, so 256
  // colours give 1064. The palette count written below has to agree with it.
  out.U32(40 + 4 * static_cast<uint32_t>(format.palette.size()));
  out.U32(40);
  out.I32(static_cast<int32_t>(format.width));
  out.I32(static_cast<int32_t>(format.height));
  out.U16(1);
  out.U16(format.bitCount);
  out.U32(0);  // uncompressed
  out.U32(0);
  out.I32(0);
  out.I32(0);
  out.U32(static_cast<uint32_t>(format.palette.size()));
  out.U32(0);
  for (uint32_t colour : format.palette) out.U32(colour);
}

void StreamName(ByteWriter& out, const std::string& name) {
  const std::string kept = name.substr(0, kMaxStreamName);
  // The size counts the terminating zero but not the pad byte. "Clip" gives size 5 and one pad
  // byte, which keeps the next chunk on an even position.
  const auto size = static_cast<uint32_t>(kept.size() + 1);
  FourCC(out, "strn");
  out.U32(size);
  out.Bytes(kept.data(), kept.size());
  out.U8(0);
  if (size & 1) out.U8(0);
}

}  // namespace

bool CAviWriter::WriteBytes(const std::vector<uint8_t>& bytes) {
  return std::fwrite(bytes.data(), 1, bytes.size(), file_) == bytes.size();
}

bool CAviWriter::Patch(long position, uint32_t value) {
  ByteWriter word;
  word.U32(value);
  // The seek leaves the file position just behind the patched word, so appending has to be
  // finished before the first patch.
  return std::fseek(file_, position, SEEK_SET) == 0 && WriteBytes(word.Buffer());
}

bool CAviWriter::Open(const std::string& path, const AviStreamFormat& format) {
  // Finishes a file still open from an earlier call; its result is not reported here.
  Close();
  ByteWriter stream;
  StreamHeader(stream, format);
  StreamFormat(stream, format);
  StreamName(stream, format.name);
  ByteWriter header;
  MainHeader(header, format);
  FourCC(header, "LIST");
  header.U32(static_cast<uint32_t>(4 + stream.Size()));
  FourCC(header, "strl");
  header.Bytes(stream.Buffer().data(), stream.Size());

  ByteWriter out;
  FourCC(out, "RIFF");
  out.U32(0);  // patched
  FourCC(out, "AVI ");
  FourCC(out, "LIST");
  out.U32(static_cast<uint32_t>(4 + header.Size()));
  FourCC(out, "hdrl");
  out.Bytes(header.Buffer().data(), header.Size());
  // Taken before "LIST" is written, so the four added bytes skip that code and land on the size
  // word.
  moviListStart_ = static_cast<long>(out.Size()) + 4;
  FourCC(out, "LIST");
  out.U32(0);  // patched
  FourCC(out, "movi");

  file_ = std::fopen(path.c_str(), "wb");
  if (!file_) return false;
  index_.clear();
  if (WriteBytes(out.Buffer())) return true;
  std::fclose(file_);
  file_ = nullptr;
  return false;
}

bool CAviWriter::WriteFrame(const void* bits, uint32_t bytes) {
  if (!file_ || (!bits && bytes != 0)) return false;
  // Read before the write, as it becomes the chunk's index offset. The first frame follows the
  // "movi" code directly and gets offset 4.
  const long at = std::ftell(file_);
  ByteWriter chunk;
  FourCC(chunk, "00db");
  chunk.U32(bytes);
  chunk.Bytes(bits, bytes);
  // The pad byte keeps chunks at even positions and is left out of the chunk size: 5 bytes of data
  // take 8 + 5 + 1 in the file.
  if (bytes & 1) chunk.U8(0);
  if (at < 0 || !WriteBytes(chunk.Buffer())) return false;
  // Index offsets count from the "movi" code.
  index_.push_back({static_cast<uint32_t>(at - (moviListStart_ + 4)), bytes});
  return true;
}

bool CAviWriter::Close() {
  if (!file_) return false;
  // The end of the frame data has to be read before the index is appended, because the "movi" list
  // does not include the index.
  const long moviEnd = std::ftell(file_);
  ByteWriter index;
  FourCC(index, "idx1");
  index.U32(static_cast<uint32_t>(index_.size() * 16));
  for (const IndexEntry& entry : index_) {
    FourCC(index, "00db");
    index.U32(kAviifKeyFrame);
    index.U32(entry.offset);
    index.U32(entry.size);
  }
  bool ok = moviEnd >= 0 && WriteBytes(index.Buffer());
  const long fileEnd = std::ftell(file_);
  const auto frames = static_cast<uint32_t>(index_.size());
  // The RIFF size leaves out its own code and size word, hence the 8. The "movi" size counts from
  // the list's code, so a file without frames gets 4.
  ok = ok && fileEnd >= 0 && Patch(kRiffSizeAt, static_cast<uint32_t>(fileEnd - 8)) &&
       Patch(moviListStart_, static_cast<uint32_t>(moviEnd - (moviListStart_ + 4))) &&
       Patch(kTotalFramesAt, frames) && Patch(kStreamLengthAt, frames);
  // fclose comes first in the condition so that the file is closed even after an earlier failure,
  // and an error while flushing still turns the result false.
  ok = std::fclose(file_) == 0 && ok;
  file_ = nullptr;
  index_.clear();
  return ok;
}

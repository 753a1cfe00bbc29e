#pragma once
// The updater's compressed files (".dlz"): u32 raw size, u32 packed size, then
// exactly that many bytes of LZO1X data. They are unpacked as a stream: the
// packed bytes are read a piece at a time and the raw bytes handed on as they
// come, with only LZO1X's look-back window held, so a file of any size takes
// the same small memory.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

// Raw sizes beyond this are refused where the raw bytes are held in memory
// (DecodeDlz).
inline constexpr uint32_t kMaxDlzRawSize = 1u << 30;
// LZO1X cannot describe more than this many output bytes per input byte, so a
// header that claims more is corrupt.
inline constexpr uint32_t kMaxDlzExpansion = 256;

// Takes each piece of the raw bytes in order; false stops the unpacking.
using DlzSink = std::function<bool(const uint8_t* data, size_t size)>;

// The file open at `fd`, read from its start to its end; false (with a
// diagnostic) for a truncated, corrupt or oversized file, or when the sink
// refuses a piece. The sink may have taken some pieces by then.
bool UnpackDlz(int fd, const DlzSink& sink);

// The whole file image in, the raw bytes out; false (with a diagnostic) for a
// truncated, oversized or corrupt image, leaving raw empty.
bool DecodeDlz(const uint8_t* data, size_t size, std::vector<uint8_t>& raw);

// Replaces the file's contents with its decompressed bytes; on every failure
// the file stays as it was.
bool DecompressDlzFile(const char* path);

#pragma once
// The updater's compressed files (".dlz"): u32 raw size, u32 packed size, then
// exactly that many bytes of LZO1X data.
#include <cstddef>
#include <cstdint>
#include <vector>

// Larger raw sizes are refused before anything is allocated.
inline constexpr uint32_t kMaxDlzRawSize = 1u << 30;
// LZO1X cannot describe more than this many output bytes per input byte, so a
// header that claims more is corrupt.
inline constexpr uint32_t kMaxDlzExpansion = 256;

// The whole file image in, the raw bytes out; false (with a diagnostic) for a
// truncated, oversized or corrupt image, leaving raw empty.
bool DecodeDlz(const uint8_t* data, size_t size, std::vector<uint8_t>& raw);

// Replaces the file's contents with its decompressed bytes; on every failure
// the file stays as it was.
bool DecompressDlzFile(const char* path);

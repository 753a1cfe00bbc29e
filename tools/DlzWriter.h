#pragma once
// Writes the updater's compressed files: a u32 raw size, a u32 packed size and
// the LZO1X-1 compressed bytes.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

std::vector<uint8_t> EncodeDlz(const void* raw, size_t size);
inline std::vector<uint8_t> EncodeDlz(std::string_view raw) { return EncodeDlz(raw.data(), raw.size()); }
bool WriteDlzFile(const char* path, std::string_view raw);

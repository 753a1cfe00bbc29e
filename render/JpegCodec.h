#pragma once
// In-memory JPEG coding of a bitmap's colour channels over libjpeg, and the
// channel split and run-length alpha plane around it.
#include <cstddef>
#include <cstdint>
#include <vector>

class CTextureBitmap;
class ByteReader;

// 8 for 0xFF00, 16 for 0xFF0000, 24 for 0xFF000000, 0 otherwise.
uint32_t ChannelShift(uint32_t mask);
// Colour plane (red, green, blue bytes per texel) and alpha plane over all
// levels of a 4-byte bitmap.
void SplitChannels(const CTextureBitmap& bitmap, std::vector<uint8_t>& colour, std::vector<uint8_t>* alpha);
// 4-byte pixels from the colour plane and the alpha plane from alphaStart;
// without an alpha plane the alpha bits are set (the texels were opaque).
void JoinChannels(const CTextureBitmap& bitmap, const uint8_t* colour, size_t texels, const uint8_t* alpha,
                  size_t alphaStart, uint8_t* out);
// (value, run) pairs with runs of 1 to 255; the data stay raw when the pairs
// would not be shorter. Returns the stored bytes.
std::vector<uint8_t> RunLengthEncodeBytes(const std::vector<uint8_t>& data);
// u32 L, then L bytes: raw when L equals `expected`, else pairs that must
// expand to exactly `expected` bytes. False on a damaged plane.
bool ReadRunLengthBytes(ByteReader& reader, uint32_t expected, std::vector<uint8_t>& out);

// One RGB image at quality 90 into a JPEG stream; false (with the library's
// message) when libjpeg fails.
bool EncodeJpegImage(std::vector<uint8_t>& out, const uint8_t* rgb, uint32_t rows, uint32_t columns,
                     const char* imageName);
// Decodes a stream that must be exactly columns x rows RGB into out.
bool DecodeJpegImage(const uint8_t* data, size_t size, uint8_t* out, uint32_t rows, uint32_t columns);
// The same straight into 4-byte pixels whose red, green and blue bytes lie at
// the given byte positions (0 to 3, all different); the fourth byte is 0xFF.
bool DecodeJpegImage4(const uint8_t* data, size_t size, uint8_t* out, uint32_t rows, uint32_t columns,
                      uint32_t redByte, uint32_t greenByte, uint32_t blueByte);

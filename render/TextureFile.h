#pragma once
// The texture file format: the texture record (version 4103 written; 4102,
// 4097 to 4101 and 0 read), the bitmap record inside it and the writer's
// compression modes.
#include <cstddef>
#include <cstdint>

class ByteReader;

// Compression modes of CTexture::Serialize and CTexture::Save.
inline constexpr int kTextureModeRaw = 0;
inline constexpr int kTextureModeJpeg = 1;
inline constexpr int kTextureModePalette = 2;
inline constexpr int kTextureModeLzo = 3;

inline constexpr size_t kPackedFileHeaderSize = 8;
inline constexpr size_t kPackedFileEntrySize = 76;

// Size of the serialised animation track at the reader's position (its layout
// checked against the data); 0 when it does not fit.
size_t MeasureKeyTrack(const ByteReader& reader);

#pragma once
// Textures made from uncompressed Targa files and 24-bit Windows bitmap files,
// and written out as 32-bit Targa files. The parsers take the file's bytes so
// they can be checked on their own.
#include <cstddef>
#include <cstdint>

class CTexture;

// The file name after its last '\' or '/'.
const char* ImageNameOf(const char* path);
// Builds the texture from a Targa image (types 2, 24 or 32 bits); false with
// the Targa message for any other or a file shorter than its header says.
bool CreateFromTgaData(CTexture& texture, const uint8_t* data, size_t size, uint32_t flags, const char* name);
// Builds the texture from a 24-bit uncompressed BMP file, top row first.
bool CreateFromBmpData(CTexture& texture, const uint8_t* data, size_t size, uint32_t flags, const char* name);

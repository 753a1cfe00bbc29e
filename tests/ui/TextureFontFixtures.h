#pragma once
// Texture-font cache files with chosen metrics, written in code: every code is
// 0.6 lines wide (A 0.1, B 0.4, C 0.1), the blank 0.4 (A 0.1, B 0.2, C 0.1),
// "AV" kerns by -0.1, and code c >= 33 sits at u c/256 .. (c+1)/256, v 0.1 .. 0.2.
#include <cstdint>
#include <string>
#include <vector>

#include "framework/ByteWriter.h"
#include "render/Texture.h"

inline std::vector<uint8_t> WriteTestFontFile(const std::string& face = "Fixture") {
  ByteWriter out;
  out.U16(0);
  out.CString(face);
  out.U32(1);
  out.U8(0);
  out.U8(0);
  out.F32(16.0f);
  out.F32(12.0f);
  for (int c = 0; c < 256; ++c) {
    const float u = c >= 33 ? static_cast<float>(c) / 256.0f : 0.0f;
    const float uRight = c >= 33 ? static_cast<float>(c + 1) / 256.0f : 0.0f;
    for (float value : {u, c >= 33 ? 0.1f : 0.0f, uRight, c >= 33 ? 0.2f : 0.0f}) out.F32(value);
    for (float value : {0.1f, c == ' ' ? 0.2f : 0.4f, 0.1f}) out.F32(value);
    if (c == 'A') {
      out.U32(1);
      out.U16('V');
      out.U16(0);
      out.F32(-0.1f);
    } else {
      out.U32(0);
    }
  }
  std::vector<uint8_t> bytes = out.Take();
  std::vector<uint32_t> texels(16, 0x80FFFFFFu);
  CTexture texture;
  texture.Create(texels.data(), 4, 4, 4, 0xFF0000, 0xFF00, 0xFF, 0xFF000000, 0x113, face.c_str(), true);
  texture.Serialize(bytes, 3);
  return bytes;
}

/*
 * Loads or creates a texture's bitmap and keeps the material word in step with it. Create and the
 * record path of Load end in UpdateMaterialFlags, which derives the alpha, blending, depth and
 * reflection bits from the blend mode, the flags and the bitmap. SetBlendMode changes the mode
 * bits and then does the same. GetTexel fetches missing pixels by itself through Load.
 */
#include "render/Texture.h"

#include <algorithm>
#include <cstring>

#include "framework/FileUtils.h"
#include "framework/Settings.h"

TextureLoadSettings& GetTextureLoadSettings() {
  static TextureLoadSettings settings;
  return settings;
}

CTexture::~CTexture() { ReleaseBitmaps(); }

void CTexture::ReleaseBitmaps() {
  ReleaseBitmap(bitmap);
  cubemap.reset();
}

void CTexture::SetName(const char* text) {
  std::memset(name, 0, sizeof(name));
  // At most 67 characters are copied, so the last byte stays zero; a longer name is cut.
  if (text != nullptr) std::strncpy(name, text, kTextureNameSize - 1);
}

bool CTexture::Load(const FileRef* ref, bool decode) {
  const CSettings* settings = GetSettings();
  const bool downscale = settings != nullptr && settings->Display().textureDetail != 1.0f;
  if ((flags & kTextureFromTarga) != 0) return LoadTGA(ref, flags & ~kTextureNoStorage);
  if ((flags & kTextureFromBmp) != 0) return LoadBMP(ref, flags & ~kTextureNoStorage);
  const FileRef* chosen = &source;
  if (ref != nullptr) {
    // A given reference drops the old bitmaps even if it is unset, in which case the texture's own
    // source is loaded again.
    ReleaseBitmaps();
    if (ref->isSet != 0) {
      chosen = ref;
      if (GetTextureLoadSettings().noTextureData == 1) decode = false;
    }
  }
  if (chosen->isSet == 0) return false;
  // A copy, because chosen may point at source, which is set from this name below.
  const FileRef from = *chosen;
  uint32_t size = 0;
  FileBuffer data = from.Load(&size);
  if (data == nullptr) return false;
  const bool ok =
      ReadData(reinterpret_cast<const uint8_t*>(data.get()), size, from.GetEntryOffset(), downscale, decode);
  source.Set(from.name.c_str(), from.entryIndex);
  flags &= ~(kTextureFromTarga | kTextureFromBmp);
  UpdateMaterialFlags();
  return ok;
}

uint32_t CTexture::Create(const void* pixels, uint32_t bytesPerPixel, uint32_t width, uint32_t height,
                          uint32_t redMask, uint32_t greenMask, uint32_t blueMask, uint32_t alphaMask,
                          uint32_t requestFlags, const char* textureName, bool copy) {
  ReleaseBitmaps();
  // Bits 0 to 8 and 15 of the request are dropped. Bits 0 to 8 and 10 are merged in from the
  // bitmap below, while bit 9 stays as requested.
  flags = requestFlags & ~0x81FFu;
  version = kTextureRecordVersion;
  SetName(textureName != nullptr ? textureName : "NoName");
  bitmap = new CTextureBitmap();
  bitmap->refCount = 1;
  bitmap->Init(pixels, bytesPerPixel, width, height, redMask, greenMask, blueMask, alphaMask, requestFlags, copy);
  flags |= bitmap->flags & 0x5FF;
  if ((material & kMaterialHasAlpha) != 0) SetBlendMode(0x300, 0, 0, true);
  return UpdateMaterialFlags();
}

uint32_t CTexture::UpdateMaterialFlags() {
  const bool hasAlpha = bitmap != nullptr && bitmap->HasAlpha();
  const uint32_t mode = material & kMaterialBlendModeMask;
  auto assign = [this](uint32_t bit, bool on) { material = on ? material | bit : material & ~bit; };
  assign(kMaterialHasAlpha, hasAlpha);
  // Mode 0x300 with alpha blends; without alpha it blends only if flags holds a blend function
  // bit.
  assign(kMaterialAlphaBlend, (hasAlpha && (mode == 0x200 || mode == 0x300)) || (flags & kTextureBlendFunctionMask) != 0);
  assign(kMaterialBlendMode3, mode == 0x300);
  assign(kMaterialDepthWrite, mode != 0x200 && mode != 0x300);
  assign(kMaterialReflective, mode == 0x400 || reflectivity > 0.0f);
  if (!hasAlpha) material &= ~kMaterialAlphaRefMask;
  if (mode == 0x400) reflectivity = -1.0f;
  return mode;
}

uint32_t CTexture::SetBlendMode(uint32_t mode, uint32_t alphaRefByte, uint32_t param, bool twoSided) {
  blendParam = param & 0xFF;
  material = (material & ~0x7FFu) | (alphaRefByte & 0xFF);
  // Without alpha only mode 0x200 is taken: asking for 0x300 leaves the mode at 0.
  if ((material & kMaterialHasAlpha) != 0 || mode == 0x200) material |= mode & kMaterialBlendModeMask;
  flags = twoSided ? flags | kTextureTwoSided : flags & ~kTextureTwoSided;
  return UpdateMaterialFlags();
}

void CTexture::SetReflectivity(float value) {
  reflectivity = value;
  if ((material & kMaterialBlendModeMask) == 0x400) {
    reflectivity = -1.0f;
    material |= kMaterialReflective;
  } else if (value > 0.0f) {
    material |= kMaterialReflective;
  } else {
    material &= ~kMaterialReflective;
  }
}

void CTexture::GetTexel(uint8_t out[4], float uv[2], uint32_t mip) {
  if (bitmap == nullptr) {
    Load(nullptr, true);
    if (bitmap == nullptr) {
      std::memset(out, 0xFF, 4);
      return;
    }
  }
  if (bitmap->pixels == nullptr && bitmap->deviceTexture == nullptr) Load(nullptr, true);
  // Tested again because a failed Load can leave the texture without a bitmap.
  if (bitmap == nullptr) {
    std::memset(out, 0xFF, 4);
    return;
  }
  bitmap->GetTexel(out, uv, mip);
}

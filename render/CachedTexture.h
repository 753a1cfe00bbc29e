#pragma once
// The device copies the texture cache hangs on bitmaps. A CCachedTexture keeps
// an ordinary texture's mip chain in system memory and borrows a slot of the
// fixed cache whenever it is drawn; a CCustomTextureEntry is a device texture
// of its own (render targets, cube maps), addressed by its index in the cache.
#include <cstdint>
#include <vector>

#include "platform/gfx/GfxDevice.h"
#include "render/TextureBitmap.h"

class CFixedTextureCache;

class CDDTexture : public CBitmapDeviceObject {
 public:
  virtual ~CDDTexture() = default;

  // One texel of the device copy as bytes blue, green, red, alpha.
  virtual void GetTexel(uint8_t out[4], float u, float v, uint32_t mip) = 0;
  virtual void SetExtraValue(float value) = 0;
  // How many texels across the drawing code would like to show.
  virtual void RequestSize(float texels) = 0;
  // The device texture to draw with, or 0.
  virtual platform::gfx::TextureHandle GetDeviceTexture(CFixedTextureCache* cache) = 0;

  uint32_t ReadTexel(const float uv[2], uint32_t mip) final;
};

class CCachedTextureBase : public CDDTexture {};

class CCachedTexture : public CCachedTextureBase {
 public:
  static constexpr float kMaxRequest = 10000.0f;

  CTextureBitmap* bitmap = nullptr;  // not owned
  uint32_t format = 0;
  uint32_t levels = 0;
  platform::gfx::TextureHandle systemTexture = 0;         // owned
  std::vector<platform::gfx::SurfacePtr> levelSurfaces;  // `levels` places; the 2x2 and 1x1 ones stay null
  int32_t slotClass = -1;
  int32_t slotIndex = -1;
  uint32_t naturalSize = 0;
  int32_t lastUsed = 0;
  float extraValue = 1.0f;
  float requested = -1.0f;  // -1 = never drawn
  float previous = -1.0f;
  float wanted = 1.0f;

  bool HasSlot() const { return slotClass >= 0; }

  void GetTexel(uint8_t out[4], float u, float v, uint32_t mip) override;
  void SetExtraValue(float value) override { extraValue = value; }
  void RequestSize(float texels) override;
  void Release() override;
  platform::gfx::TextureHandle GetDeviceTexture(CFixedTextureCache* cache) override;
};

class CCustomTextureEntry : public CCachedTextureBase {
 public:
  CBitmapBase* bitmap = nullptr;  // a CTextureBitmap, or a CCubemap for a cube map; not owned
  uint32_t width = 0;
  uint32_t height = 0;
  uint32_t depth = 1;
  uint32_t format = platform::gfx::kFormatA8R8G8B8;
  bool loaded = false;
  bool renderTarget = false;
  bool extraFlag = false;  // kept for the caller
  bool mipmapped = false;
  bool cube = false;
  platform::gfx::TextureHandle deviceTexture = 0;  // owned

  void GetTexel(uint8_t out[4], float u, float v, uint32_t mip) override;
  void SetExtraValue(float) override {}
  void RequestSize(float) override {}
  void Release() override;
  platform::gfx::TextureHandle GetDeviceTexture(CFixedTextureCache* cache) override;
};

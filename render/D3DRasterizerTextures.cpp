// The rasterizer's side of textures: uploads and releases through the texture
// cache, custom textures, render targets and flushes.
#include "framework/FileUtils.h"
#include "render/D3DRasterizer.h"
#include "render/Texture.h"
#include "render/TextureCache.h"

using namespace platform::gfx;

namespace {

constexpr uint32_t kCubeFaces = 6;

}  // namespace

void CD3DRasterizer::CreateTextureCache() {
  // The old cache is emptied and destroyed before the new one is built, so the two never exist
  // side by side.
  if (textureCache_) {
    textureCache_->Reset();
    // textureSource_ is a plain pointer that owns nothing. It is cleared here if it points at the
    // old cache, because it would dangle once reset() has destroyed that object.
    if (textureSource_ == textureCache_.get()) textureSource_ = nullptr;
    textureCache_.reset();
  }
  textureCache_ = std::make_unique<CFixedTextureCache>();
  textureSource_ = textureCache_.get();
}

// The depth surface is looked up by the width of the colour surface alone. A missing cache or
// surface gives null, which callers may pass on as "no depth".
SurfacePtr CD3DRasterizer::GetDepthForSurface(const SurfacePtr& surface) const {
  return textureCache_ && surface ? textureCache_->GetDepthSurface(surface->Desc().width) : nullptr;
}

// The surface must not be null, since its description is read at once; depth may be null. The
// viewport covers the whole surface with the full 0 to 1 depth range. The finishing step runs only
// if the switch succeeded.
bool CD3DRasterizer::UseRenderTarget(const SurfacePtr& surface, const SurfacePtr& depth) {
  const SurfaceDesc& desc = surface->Desc();
  RenderTargetSet set;
  set.target = surface;
  set.depth = depth;
  set.viewport = Viewport{0, 0, desc.width, desc.height, 0.0f, 1.0f};
  return display_->SetRenderTargetSurfaces(set) && FinishRenderTargetSwitch();
}

// Reads back what display_ has bound, so it must run after the switch. With no depth surface the
// depth test is set to pass for everything. It returns true so that callers can chain it.
bool CD3DRasterizer::FinishRenderTargetSwitch() {
  GetDevice()->SetRenderState(RenderState::ZFunc, display_->GetCurrentDepth() ? kCmpLessEqual : kCmpAlways);
  FillSurfaceInfo(backBufferInfo_, display_->GetCurrentTarget(), false);
  return true;
}

// Three cases are tried in order: a bitmap that has a device object, a face of a custom cube
// texture, and otherwise the screen. A texture whose bitmap has no device object falls through to
// the customIndex cases. withDepth matters only for the bitmap case.
bool CD3DRasterizer::SetRenderTarget(CTexture* texture, int customIndex, int cubeFace, bool withDepth) {
  IDevice* device = GetDevice();
  if (!device || !textureCache_) return false;
  CBitmapBase* bitmap = texture ? texture->bitmap : nullptr;
  if (bitmap && bitmap->deviceTexture) {
    const TextureHandle handle = textureCache_->GetDeviceTextureForBitmap(bitmap);
    if (handle == 0) {
      DebugPrintf("No D3D Texture!\n");
      return false;
    }
    SurfacePtr surface = device->GetTextureSurface(handle, 0, 0);
    if (!surface) {
      DebugPrintf("No Texture Surface!\n");
      return false;
    }
    SurfacePtr depth;
    if (withDepth) {
      depth = GetDepthForSurface(surface);
      // A missing depth surface is logged but does not stop the switch; drawing then goes on
      // without a depth test.
      if (!depth) DebugPrintf("No Z Buffer!\n");
    }
    if (auto* custom = dynamic_cast<CCustomTextureEntry*>(bitmap->deviceTexture)) {
      custom->loaded = true;
      if (!custom->renderTarget) {
        DebugPrintf("Not A Render Target!\n");
        return false;
      }
    } else {
      DebugPrintf("Not A Custom Texture!\n");
    }
    return UseRenderTarget(surface, depth);
  }
  // An index of -1 or a face outside 0 to 5 means going back to the screen, so (nullptr, -1, 0,
  // false) restores it.
  if (customIndex == -1 || cubeFace < 0 || cubeFace >= static_cast<int>(kCubeFaces)) {
    if (!display_->RestoreScreenRenderTarget()) return false;
    return FinishRenderTargetSwitch();
  }
  const TextureHandle cube = textureCache_->GetCustomDeviceTexture(static_cast<uint32_t>(customIndex));
  if (cube == 0) {
    DebugPrintf("No Cube Map!\n");
    return false;
  }
  textureCache_->SetCustomLoaded(static_cast<uint32_t>(customIndex), true);
  SurfacePtr face = device->GetTextureSurface(cube, static_cast<uint32_t>(cubeFace), 0);
  if (!face) {
    DebugPrintf("No Cubemap Surface!\n");
    return false;
  }
  return UseRenderTarget(face, GetDepthForSurface(face));
}

// Only parts without a device object are handled, so repeated calls leave existing ones alone. The
// result is false only when the cache or texture is missing; a failed upload or creation still
// gives true.
bool CD3DRasterizer::UploadTexture(CTexture* texture) {
  if (!textureCache_ || !texture) return false;
  if (texture->bitmap && !texture->bitmap->deviceTexture) textureCache_->Upload(texture->bitmap);
  CCubemap* cube = texture->cubemap.get();
  if (cube && !cube->deviceTexture && cubeMapsEnabled_ && cube->faces[0]) {
    // Face 0 supplies the edge length for both width and height. The 16-bit format is tried first
    // and the 32-bit one only if that fails.
    CreateCustomTextureList(cube, {kFormatA1R5G5B5, kFormatA8R8G8B8}, cube->faces[0]->width, cube->faces[0]->width, 0,
                            false, true, false, true);
  }
  return true;
}

void CD3DRasterizer::ReleaseTexture(CTexture* texture) {
  if (!texture) return;
  if (texture->bitmap && texture->bitmap->deviceTexture) texture->bitmap->deviceTexture->Release();
  if (texture->cubemap && texture->cubemap->deviceTexture) texture->cubemap->deviceTexture->Release();
}

// Gives 0 when a texture is ready, 1 when a custom texture exists but has not been marked loaded,
// and 2 when there is none. A null object fails both casts and ends as 2.
uint32_t CD3DRasterizer::GetTextureState(CBitmapBase* bitmap) {
  CBitmapDeviceObject* object = bitmap ? bitmap->deviceTexture : nullptr;
  if (auto* custom = dynamic_cast<CCustomTextureEntry*>(object)) {
    if (custom->deviceTexture == 0) return 2;
    return custom->loaded ? 0 : 1;
  }
  if (auto* cached = dynamic_cast<CCachedTexture*>(object)) return cached->systemTexture != 0 ? 0 : 2;
  return 2;
}

int CD3DRasterizer::CreateCustomTexture(CBitmapBase* owner, uint32_t format, uint32_t width, uint32_t height,
                                        uint32_t depth, bool renderTarget, bool mipmapped, bool extraFlag, bool cube) {
  if (!textureCache_) return -1;
  const int index =
      textureCache_->CreateCustomTexture(format, width, height, depth, renderTarget, mipmapped, extraFlag, cube);
  // The owner is optional; without one the texture can be reached only through the returned index.
  if (index != -1 && owner) textureCache_->AttachBitmapToCustom(owner, static_cast<uint32_t>(index));
  return index;
}

int CD3DRasterizer::CreateCustomTextureList(CBitmapBase* owner, std::vector<uint32_t> formats, uint32_t width,
                                            uint32_t height, uint32_t depth, bool renderTarget, bool mipmapped,
                                            bool extraFlag, bool cube) {
  int index = -1;
  // The first format that works wins. An empty list, or one where every format fails, gives -1.
  for (uint32_t format : formats) {
    index = CreateCustomTexture(owner, format, width, height, depth, renderTarget, mipmapped, extraFlag, cube);
    if (index != -1) break;
  }
  formats.clear();
  formats.shrink_to_fit();
  return index;
}

uint32_t CD3DRasterizer::GetCustomTextureState(int index) {
  // The check comes before the cast, which would turn -1 into 4294967295. The answer 2 matches "no
  // texture" in GetTextureState.
  if (!textureCache_ || index < 0) return 2;
  return textureCache_->GetCustomTextureState(static_cast<uint32_t>(index));
}

void CD3DRasterizer::ReleaseCustomTextures() {
  if (textureCache_) textureCache_->ReleaseCustomTextures();
}

void CD3DRasterizer::FlushAllTextures() {
  if (textureCache_) textureCache_->Reset();
}

void CD3DRasterizer::FlushStandardTextures() {
  if (textureCache_) textureCache_->FlushHardware();
}

uint32_t CD3DRasterizer::GetTextureCacheCounter() {
  return textureCache_ ? static_cast<uint32_t>(textureCache_->counter) : 0;
}

void CD3DRasterizer::SaveTextureToTGA(CBitmapBase* bitmap, const char* baseName) {
  // The cast lets through only CDDTexture objects; for a null bitmap or another kind nothing is
  // saved and nothing is reported.
  auto* texture = bitmap ? dynamic_cast<CDDTexture*>(bitmap->deviceTexture) : nullptr;
  if (textureCache_ && texture) textureCache_->SaveTextureToTGA(texture, baseName);
}

void CD3DRasterizer::SaveCustomTexture(int index, const char* baseName) {
  if (textureCache_ && index >= 0) textureCache_->SaveCustomTexture(static_cast<uint32_t>(index), baseName);
}

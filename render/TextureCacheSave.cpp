// Targa dumps of what device textures hold. They are developer outputs, so
// they land in the captures folder of the game folder.
#include <filesystem>
#include <string>
#include <vector>

#include "framework/FileUtils.h"
#include "platform/Path.h"
#include "render/PixelLayout.h"
#include "render/SurfaceLoader.h"
#include "render/Texture.h"
#include "render/TextureCache.h"

using namespace platform::gfx;

namespace {

// Device surfaces are read back as ARGB and written as Targa images. The calls for a custom index,
// a texture or a cube map narrow down to level 0 surfaces and end in SaveSurfaceToTGA, where the
// name is checked and the file written.
constexpr const char* kCaptureFolder = "captures";
// The order matches the face index given to GetTextureSurface; a changed order would label the
// faces wrongly.
constexpr const char* kCubeFaceSuffixes[6] = {"_0_posX.tga", "_1_negX.tga", "_2_posY.tga",
                                              "_3_negY.tga", "_4_posZ.tga", "_5_negZ.tga"};

// The name inside the captures folder; empty when it would leave it.
std::string CapturePath(const char* fileName) {
  if (!fileName || !platform::IsConfinedPath(fileName)) return {};
  const std::string folder = platform::ResolvePath(kCaptureFolder);
  std::error_code error;
  // The error code form does not throw when the folder cannot be made; the error is not reported
  // here.
  std::filesystem::create_directories(folder, error);
  return folder + "/" + fileName;
}

}  // namespace

void CFixedTextureCache::SaveSurfaceToTGA(Surface& surface, const char* fileName) {
  if (!device) return;
  const std::string path = CapturePath(fileName);
  if (path.empty()) {
    DebugPrintf("Error Creating File - Check Path and File Exists!\n");
    return;
  }
  std::vector<uint8_t> argb;
  if (ReadSurfaceArgb(*device, surface, argb) != kOk) return;
  const SurfaceDesc& desc = surface.Desc();
  CTexture image;
  image.Create(argb.data(), 4, desc.width, desc.height, kArgbMasks.red, kArgbMasks.green, kArgbMasks.blue,
               kArgbMasks.alpha, 0, "debugtexture", true);
  image.SaveTGA(path.c_str(), false);
}

void CFixedTextureCache::SaveTextureToTGA(CDDTexture* texture, const char* fileName) {
  // Only custom entries pass this cast; for an ordinary cached texture nothing is written.
  auto* entry = dynamic_cast<CCustomTextureEntry*>(texture);
  if (!entry || !device) return;
  const TextureHandle handle = entry->GetDeviceTexture(this);
  if (handle == 0) return;
  if (entry->cube) {
    SaveCubeFaces(handle, fileName);
    return;
  }
  if (SurfacePtr level = device->GetTextureSurface(handle, 0, 0)) SaveSurfaceToTGA(*level, fileName);
}

void CFixedTextureCache::SaveCustomTexture(uint32_t index, const char* fileName) {
  if (index < customTextures.size()) SaveTextureToTGA(customTextures[index], fileName);
}

void CFixedTextureCache::SaveCubeFaces(TextureHandle cubeTexture, const char* baseName) {
  if (!device || !baseName) return;
  for (uint32_t face = 0; face < kMaxCubeFaces; ++face) {
    SurfacePtr level = device->GetTextureSurface(cubeTexture, face, 0);
    if (!level) return;
    // The suffix brings the extension, so the base name comes without one: "sky" gives
    // "sky_0_posX.tga" for face 0.
    SaveSurfaceToTGA(*level, (std::string(baseName) + kCubeFaceSuffixes[face]).c_str());
  }
}

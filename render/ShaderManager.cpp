/*
 * Holds the rasterizer's shaders and picks one for a mesh. ChooseShader condenses the subject into
 * a key with BuildShaderKey, then takes a fixed shader by index or, through
 * FindOrCreateDynamicShader, a linked one whose type number is derived from the key. Both kinds
 * live in shaders_, and lookups and service updates rely on the split at index 6.
 * CreateFixedShaders therefore has to run before a dynamic shader is added; until it has set
 * rasterizer_, ChooseShader answers null.
 */
#include "render/ShaderManager.h"

#include "framework/FileUtils.h"
#include "render/D3DRasterizer.h"
#include "render/DynamicShader.h"
#include "render/FixedShaders.h"
#include "render/Texture.h"
#include "render/TextureBitmap.h"

namespace {

constexpr uint32_t kReflectiveMaterial = 0x1000000;

}  // namespace

// Clearing also drops the dynamic shaders, so pointers taken from GetShader or ChooseShader before
// this call are dead afterwards; linked shaders are made again on demand.
void CShaderManager::CreateFixedShaders(CD3DRasterizer& rasterizer) {
  // A restore without a release before it must not stack a second set.
  shaders_.clear();
  rasterizer_ = &rasterizer;
  SetRasterizer(&rasterizer);
  // The order of these pushes is the type number: 3, 4 and 5 are fetched by number in
  // ChooseFixedShader and cast to CSourceVertexShader in SetFixedShaderServices.
  shaders_.push_back(std::make_unique<CTLShader>(rasterizer));
  shaders_.push_back(std::make_unique<CTL_LightMapShader>(rasterizer));
  shaders_.push_back(std::make_unique<CSimpleLineShader>(rasterizer));
  shaders_.push_back(std::make_unique<CSourceVertexShader>(rasterizer));
  shaders_.push_back(std::make_unique<CSourceVertexShaderVC>(rasterizer));
  shaders_.push_back(std::make_unique<CSourceVertexShaderLightmaps>(rasterizer));
  for (const auto& shader : shaders_) shader->Initialise();
  // The new shaders have not seen services set earlier, so the remembered pointer is handed on
  // again; it may be null.
  SetFixedShaderServices(fixedServices_);
}

void CShaderManager::SetFixedShaderServices(CFixedShaderServices* services) {
  fixedServices_ = services;
  for (uint32_t type = 3; type < kFixedShaderCount && type < shaders_.size(); ++type) {
    static_cast<CSourceVertexShader*>(shaders_[type].get())->SetServices(services);
  }
}

void CShaderManager::SetDynamicShaderServices(CDynamicShaderServices* services) {
  for (size_t i = kFixedShaderCount; i < shaders_.size(); ++i) {
    if (auto* linked = dynamic_cast<CDynamicShader*>(shaders_[i].get())) linked->SetServices(services);
  }
}

CShaderInterface* CShaderManager::GetShader(uint32_t type) const {
  if (type < kFixedShaderCount) return type < shaders_.size() ? shaders_[type].get() : nullptr;
  for (size_t i = kFixedShaderCount; i < shaders_.size(); ++i) {
    if (shaders_[i]->GetShaderType() == type) return shaders_[i].get();
  }
  return nullptr;
}

void CShaderManager::BuildShaderKey(ShaderKey& key, const ShaderChoiceSubject& subject) const {
  bool reflectiveTexture = false;
  bool animated = false;
  for (CTexture* texture : subject.textures) {
    if (!texture) continue;
    // Loaded before the tests below, since the track and the material bits come from the texture's
    // record.
    if (!texture->bitmap || (!texture->bitmap->pixels && !texture->bitmap->deviceTexture)) texture->Load(nullptr, true);
    animated = animated || !texture->track.empty();
    reflectiveTexture = reflectiveTexture || (texture->material & kReflectiveMaterial) != 0;
  }
  key = ShaderKey{};
  key.fogMode = 2;
  key.reflective = (reflectiveTexture && rasterizer_ && rasterizer_->AreCubeMapsEnabled()) ? 1 : 0;
  key.animatedTexture = animated ? 1 : 0;
  key.boneWeights = subject.hasSkeleton ? 4 : 0;
  key.pointLights = key.directionalLights = 2;
  key.waveWarp = subject.treeHasWarp ? 1 : 0;
  key.refraction = (subject.treeHasRefractive && subject.sceneHasReflectionManager) ? 1 : 0;
  if (key.refraction) key.pointLights = key.directionalLights = 1;
  // Only lightmapped roots go on. They lose refraction and both light counts but keep the warp,
  // bone and animation settings, so a lightmapped skinned mesh ends with 4 bone weights and 0
  // lights.
  if (!subject.rootLightmapped) return;
  key.refraction = 0;
  if (rasterizer_ && rasterizer_->GetMaxSimultaneousTextures() < 3) key.reflective = 0;
  if (subject.rootMeshHasLightmapRecords) {
    key.lightmapUV = 1;
  } else {
    key.vertexColoured = 1;
  }
  key.pointLights = key.directionalLights = 0;
}

CShaderInterface* CShaderManager::ChooseShader(const ShaderChoiceSubject& subject) {
  if (!rasterizer_ || !rasterizer_->HasHardwareTnL()) return nullptr;
  if (subject.meshName == "3d Text") return nullptr;
  ShaderKey key;
  BuildShaderKey(key, subject);
  if (rasterizer_->HasVertexShaders()) {
    // The fixed shaders fog a whole object by one height; a sectioned mesh
    // lying in the height-fog band needs the linked program, which fogs each
    // vertex by its own height as the software path does.
    const bool fogsPerVertex = subject.rootExists && subject.rootInHeightFogWithSections;
    if (key.waveWarp || key.refraction || key.animatedTexture || key.boneWeights > 0 || fogsPerVertex) {
      return ChooseDynamicShader(subject, key);
    }
  } else if (key.animatedTexture) {
    // Without vertex shaders the animated texture is tested before the bones, so an animated,
    // reflective skinned mesh still reaches the dynamic path while a merely skinned one gets null.
    return key.reflective ? ChooseDynamicShader(subject, key) : nullptr;
  } else if (key.boneWeights > 0) {
    return nullptr;
  }
  return ChooseFixedShader(subject, key);
}

CShaderInterface* CShaderManager::ChooseFixedShader(const ShaderChoiceSubject& subject, const ShaderKey& key) const {
  // With vertex shaders ChooseShader has already sent this case to a linked program, so the test
  // matters only on devices without them.
  if (subject.rootExists && subject.rootInHeightFogWithSections) return nullptr;
  if (key.lightmapUV) return GetShader(5);
  return GetShader(key.vertexColoured ? 4 : 3);
}

// A skinned mesh is cut into palettes that fit the program's bone registers;
// one that still needs more is reported and drawn anyway.
CShaderInterface* CShaderManager::ChooseDynamicShader(const ShaderChoiceSubject& subject, const ShaderKey& key) {
  CShaderInterface* shader = FindOrCreateDynamicShader(key);
  const auto* linked = dynamic_cast<const CDynamicShader*>(shader);
  if (!linked || !subject.hasSkeleton || !subject.buildRenderData) return shader;
  const uint32_t meshPalette = subject.buildRenderData(linked->paletteSize);
  if (meshPalette > linked->paletteSize) {
    DebugPrintf("Incompatable Palette Sizes! Mesh uses %d and shader uses %d. Re-export the mesh to reduce its size!\n",
                static_cast<int>(meshPalette), static_cast<int>(linked->paletteSize));
    DebugPrintf("Mesh name: %s\n", subject.meshName.c_str());
  }
  return shader;
}

CShaderInterface* CShaderManager::FindOrCreateDynamicShader(const ShaderKey& key) {
  // The offset keeps linked types clear of the fixed indices: key value 0 becomes type 6.
  const uint32_t type = key.Value() + kFixedShaderCount;
  if (CShaderInterface* shader = GetShader(type)) return shader;
  if (!dynamicFactory_) return nullptr;
  std::unique_ptr<CShaderInterface> shader = dynamicFactory_(key);
  if (!shader) return nullptr;
  shader->Initialise();
  // A failed shader is not remembered, so the next request for the same key runs the factory
  // again.
  if (!shader->valid) return nullptr;
  shaders_.push_back(std::move(shader));
  return shaders_.back().get();
}

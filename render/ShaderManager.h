#pragma once
// The rasterizer's shader store: the six fixed shaders at indices 0 to 5 in
// type order, then the dynamic shaders in the order they were made, and the
// choice of a shader for a mesh instance tree.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "render/ShaderInterface.h"

class CD3DRasterizer;
class CDynamicShaderServices;
class CFixedShaderServices;

// What the choice reads of a mesh and its instance tree; the mesh code fills
// it (the tree walk and the fog test live with the instances).
struct ShaderChoiceSubject {
  std::string meshName;
  std::vector<CTexture*> textures;  // the mesh's texture list; null entries allowed
  bool hasSkeleton = false;
  bool rootExists = false;
  bool treeHasWarp = false;        // some mesh of the tree has a warp block
  bool treeHasRefractive = false;  // some instance of the tree is marked refractive
  bool sceneHasReflectionManager = false;
  bool rootLightmapped = false;
  bool rootMeshHasLightmapRecords = false;
  // The scene has a fog state, the root is in its height fog and has section objects.
  bool rootInHeightFogWithSections = false;
  // Cuts a skinned mesh's render data into bone palettes of at most the given
  // size and answers the mesh's palette size afterwards; empty: not cut.
  std::function<uint32_t(uint32_t paletteSize)> buildRenderData;
};

// Makes a linked shader for a key; installed by the shader linker. Without
// one no dynamic shader can be made.
using DynamicShaderFactory = std::function<std::unique_ptr<CShaderInterface>(const ShaderKey& key)>;

class CShaderManager {
 public:
  static constexpr uint32_t kFixedShaderCount = 6;

  CShaderManager() = default;
  ~CShaderManager() { ReleaseAll(); }
  CShaderManager(const CShaderManager&) = delete;
  CShaderManager& operator=(const CShaderManager&) = delete;

  void CreateFixedShaders(CD3DRasterizer& rasterizer);
  CShaderInterface* GetShader(uint32_t type) const;
  CShaderInterface* ChooseShader(const ShaderChoiceSubject& subject);
  CShaderInterface* FindOrCreateDynamicShader(const ShaderKey& key);
  void BuildShaderKey(ShaderKey& key, const ShaderChoiceSubject& subject) const;
  void ReleaseAll() { shaders_.clear(); }
  size_t GetShaderCount() const { return shaders_.size(); }
  void SetDynamicShaderFactory(DynamicShaderFactory factory) { dynamicFactory_ = std::move(factory); }
  // What the mesh shaders read of instances; kept across restores.
  void SetFixedShaderServices(CFixedShaderServices* services);
  // What the linked shaders read; handed to every one made so far.
  void SetDynamicShaderServices(CDynamicShaderServices* services);

 private:
  CShaderInterface* ChooseFixedShader(const ShaderChoiceSubject& subject, const ShaderKey& key) const;
  CShaderInterface* ChooseDynamicShader(const ShaderChoiceSubject& subject, const ShaderKey& key);

  CD3DRasterizer* rasterizer_ = nullptr;
  std::vector<std::unique_ptr<CShaderInterface>> shaders_;
  DynamicShaderFactory dynamicFactory_;
  CFixedShaderServices* fixedServices_ = nullptr;
};

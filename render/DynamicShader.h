#pragma once
// A vertex-shader program linked at run time from fragments for one shader
// key: which fragments, which packed vertex layout and how many bone
// matrices fit. A linked program goes to the compiled shader cache and is
// loaded from there later without the linker.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "framework/Orientation.h"
#include "render/FixedShaders.h"
#include "render/ShaderInterface.h"
#include "render/ShaderWind.h"

class CD3DRasterizer;

// What the linked programs read beyond the fixed shaders' services; the mesh
// and scene code implement it.
class CDynamicShaderServices : public CFixedShaderServices {
 public:
  virtual COrientation GetWorldFrame(CXFormNode* instance) = 0;
  virtual float GetInstanceScale(CXFormNode* instance) = 0;
  virtual bool HasLightmapRecords(CXFormNode* instance) = 0;
  virtual void GetDecompressionFactors(CXFormNode* instance, float out[4]) = 0;
  // The mesh's warp block, null when it has none; the constants advance it.
  virtual ShaderWarpBlock* GetWarpBlock(CXFormNode* instance) = 0;
  virtual bool SceneHasWeather() = 0;
  // False for a channel the weather system does not have.
  virtual bool GetWindChannel(uint32_t index, ShaderWindChannel& out) = 0;
  // The texture-table index of the group's first face; -1 when none.
  virtual int32_t GetGroupTextureIndex(CXFormNode* instance, int32_t group) = 0;
  // Rows 0 and 1 of the instance's texture transform for a table index.
  virtual void GetTextureTransform(CXFormNode* instance, uint32_t textureIndex, float rows[2][4]) = 0;
  virtual bool HasSkeleton(CXFormNode* instance) = 0;
  virtual uint32_t GetSectionPalette(CXFormNode* instance, int32_t group) = 0;
  virtual uint32_t GetPaletteSize(CXFormNode* instance) = 0;
  // Rows 0 to 2 of the skin matrix of palette entry `position`; false for an
  // empty entry.
  virtual bool GetPaletteBoneMatrix(CXFormNode* instance, uint32_t palette, uint32_t position, float rows[3][4]) = 0;
  // The reflection manager's refraction texture; null without one.
  virtual CTexture* GetRefractionTexture() = 0;
};

// Indices of the named constants in the link table.
enum ShaderConstantIndex : uint32_t {
  kConstConstants = 0,
  kConstWorldViewProjection = 2,
  kConstWorld = 6,
  kConstViewProjection = 9,
  kConstUvTransform = 13,
  kConstPointLightDiffuse = 16,
  kConstPointLightSpecular = 17,
  kConstDirLightDiffuse = 18,
  kConstDirLightSpecular = 19,
  kConstDirLightDirection = 30,
  kConstDirLightHalfVector = 31,
  kConstPointLightPosition = 32,
  kConstAmbientLight = 34,
  kConstCubeMatrix = 35,
  kConstObjectEyePosition = 39,
  kConstObjectEyeVector = 40,
  kConstDecompressScale = 49,
  kConstWaveWarp = 50,  // ref1, amt1, dir1, ref2, amt2, dir2
  kConstScreen = 56,
  kConstRefraction = 57,
  kConstHeightFogPlane = 58,
  kConstHeightFog = 59,
};

inline constexpr uint32_t kCompiledShaderVersion = 3;
inline constexpr uint32_t kCompiledShaderHeaderBytes = 508;
inline constexpr size_t kCompiledShaderKeyBytes = 24;
inline constexpr uint32_t kMaxShaderLights = 8;
inline constexpr size_t kDynamicShaderConstants = 60;

// What a compiled shader file holds, read and checked.
struct CompiledShaderImage {
  uint32_t bufferType = 0;
  uint32_t paletteSize = 0;
  std::array<uint32_t, kDynamicShaderConstants> constantRegisters{};
  std::array<std::array<uint32_t, 4>, kMaxShaderLights> directionalLightRegisters{};
  std::array<std::array<uint32_t, 3>, kMaxShaderLights> pointLightRegisters{};
  uint32_t version = 0;
  std::array<uint8_t, kCompiledShaderKeyBytes> key{};
  uint32_t fragmentHash = 0;      // the last word of the file
  const uint8_t* code = nullptr;  // into the file's bytes
  uint32_t codeSize = 0;
};
// False when the bytes are short, name no packed buffer kind, hold a
// register outside the register file or place the code outside the file.
bool ReadCompiledShaderImage(const uint8_t* data, size_t size, CompiledShaderImage& out);

class CDynamicShader : public CShaderInterface {
 public:
  CDynamicShader(CD3DRasterizer& rasterizer, const ShaderKey& shaderKey);
  ~CDynamicShader() override;
  CDynamicShader(const CDynamicShader&) = delete;
  CDynamicShader& operator=(const CDynamicShader&) = delete;

  uint32_t GetShaderType() const override { return shaderType; }
  uint32_t GetVertexFormat() const override { return programHandle; }
  uint32_t Reserved3() const override { return reserved; }
  uint32_t GetBufferType() const override { return bufferType; }
  void Activate() override;
  void SetObjectConstants(CXFormNode* instance) override;
  void SetMaterial(CXFormNode* instance, int32_t group) override;
  void Initialise() override;

  bool Link();
  // The fragment table indices Link joins for the key, in order.
  static std::vector<uint32_t> ChooseFragments(const ShaderKey& key);
  static uint32_t PaletteSizeFor(const ShaderKey& key);
  void SetLightConstants(CXFormNode* instance, bool unlit);
  std::string GetCachePath() const;
  void WriteCompiledShader(const char* path, const uint32_t* declaration, uint32_t declarationSize,
                           const void* code, uint32_t codeSize) const;
  bool LoadCompiledShader();
  // The fragment-text hash a program linked now would carry; 0 without a linker.
  static uint32_t CurrentFragmentHash();
  bool MatchesThisBuild(const CompiledShaderImage& image) const;
  void SetServices(CDynamicShaderServices* services) { services_ = services; }
  static uint32_t GetLiveCount();

  ShaderKey key;
  uint32_t paletteSize = 0;
  uint32_t shaderType = 0;
  uint32_t programHandle = 0;
  uint32_t reserved = 0;
  uint32_t bufferType = 0xFFFFFFFFu;
  std::array<uint32_t, kDynamicShaderConstants> constantRegisters{};
  std::array<std::array<uint32_t, 4>, kMaxShaderLights> directionalLightRegisters{};
  std::array<std::array<uint32_t, 3>, kMaxShaderLights> pointLightRegisters{};
  uint32_t currentPalette = 0xFFFFFFFFu;
  uint8_t lightsLoaded = 0;
  uint8_t linkedHere = 0;

 private:
  bool Uses(uint32_t constant) const { return constantRegisters[constant] != 0xFFFFFFFFu; }
  bool DrawsUnlit(CXFormNode* instance) const;
  void SetConstant(uint32_t constant, const float value[4]);
  void SetConstantRows(uint32_t constant, const float* rows, uint32_t count);
  void SetRegister(uint32_t reg, const float value[4]);
  void SetWindConstants(CXFormNode* instance, const COrientation& frame);
  void SetHeightFogConstants(const COrientation& frame);
  void SetBoneConstants(CXFormNode* instance, int32_t group);
  void BindMaterialTextures(CXFormNode* instance, int32_t group, CTexture* texture, int32_t textureIndex);
  bool CreateProgram(const std::vector<uint32_t>& declaration, const void* code, uint32_t codeBytes,
                     const char* hardwareText, const char* softwareText, const uint32_t* linkIds);

  CD3DRasterizer& rasterizer_;
  CDynamicShaderServices* services_ = nullptr;
};

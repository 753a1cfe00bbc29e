#pragma once
// A shader: the object that sets the device up for one way of processing
// vertices (vertex layout and buffer kind, render and stage states, and the
// per-object and per-group values loaded before a draw).
#include <cstdint>

class CTexture;
class CXFormNode;

class CShaderInterface {
 public:
  virtual ~CShaderInterface() = default;
  virtual uint32_t GetShaderType() const = 0;
  // The fixed shaders' vertex format code, or a linked program's handle.
  virtual uint32_t GetVertexFormat() const = 0;
  virtual uint32_t Reserved3() const { return 0; }
  virtual uint32_t GetBufferType() const { return 0xFFFFFFFFu; }
  virtual void Activate() {}
  virtual void SetObjectConstants(CXFormNode* /*instance*/) {}
  virtual void SetTexture(CTexture* /*texture*/) {}
  virtual void SetMaterial(CXFormNode* /*instance*/, int32_t /*group*/) {}
  virtual void Initialise() = 0;

  uint8_t valid = 0;
  uint8_t hardware = 0;
};

// What a mesh's vertices need of a shader; equal values share one dynamic
// shader (type value + 6).
struct ShaderKey {
  uint32_t boneWeights = 0;
  uint32_t pointLights = 0;
  uint32_t directionalLights = 0;
  uint32_t fogMode = 0;
  uint8_t reflective = 0;
  uint8_t basisVectors = 0;
  uint8_t animatedTexture = 0;
  uint8_t waveWarp = 0;
  uint8_t refraction = 0;
  uint8_t lightmapUV = 0;
  uint8_t spare = 0;
  uint8_t vertexColoured = 0;

  uint32_t Value() const;
};

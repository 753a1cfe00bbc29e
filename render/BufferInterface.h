#pragma once
// The vertex layouts that reach the device and the buffer kinds that describe
// them: type number, vertex format code, stride, the shader declaration of the
// packed layouts, software processing, and how one vertex is filled from one
// corner of one face of a mesh.
#include <cstdint>
#include <memory>
#include <vector>

// A mesh vertex lit by the device: position, normal, one texture set.
struct SourceVertex {
  float x = 0, y = 0, z = 0;
  float nx = 0, ny = 0, nz = 0;
  float u = 0, v = 0;
};
static_assert(sizeof(SourceVertex) == 32);

// A mesh vertex with a baked diffuse colour.
struct SourceVertexVC {
  float x = 0, y = 0, z = 0;
  float nx = 0, ny = 0, nz = 0;
  uint32_t diffuse = 0;
  float u = 0, v = 0;
};
static_assert(sizeof(SourceVertexVC) == 36);

// A mesh vertex with texture and lightmap coordinates.
struct SourceVertexT2 {
  float x = 0, y = 0, z = 0;
  float nx = 0, ny = 0, nz = 0;
  float u = 0, v = 0;
  float lu = 0, lv = 0;
};
static_assert(sizeof(SourceVertexT2) == 40);

inline constexpr uint32_t kPackedVertex32Bytes = 32;
inline constexpr uint32_t kPackedVertex24Bytes = 24;

// What filling a vertex reads of a mesh instance: its mesh with the wanted
// animation frame already current. The mesh code implements it.
class CBufferMeshSource {
 public:
  virtual ~CBufferMeshSource() = default;
  virtual uint16_t GetFaceVertex(uint32_t face, uint32_t corner) const = 0;
  virtual void GetPosition(uint32_t vertex, float out[3]) const = 0;
  // The unit-normal table entry of the corner's compressed normal code.
  virtual void GetCornerNormal(uint32_t face, uint32_t corner, float out[3]) const = 0;
  virtual void GetCornerTexCoord(uint32_t face, uint32_t corner, float out[2]) const = 0;
  virtual uint32_t GetCornerColour(uint32_t face, uint32_t corner) const = 0;
  virtual bool HasLightmapRecords() const = 0;
  virtual void GetCornerLightmapCoord(uint32_t face, uint32_t corner, float out[2]) const = 0;
  virtual float GetPackingOffset() const = 0;
  virtual float GetPackingScale() const = 0;
  virtual float GetTexCoordOffset() const = 0;
  virtual float GetTexCoordScale() const = 0;
  virtual bool HasSkeleton() const = 0;
  virtual uint32_t GetWeightCount(uint32_t vertex) const = 0;
  virtual void GetWeight(uint32_t vertex, uint32_t index, uint16_t& bone, float& weight) const = 0;
  // The bone's slot in the palette of the section that holds the face.
  virtual uint32_t FindBoneInPalette(uint32_t face, uint16_t bone) const = 0;
  // The vertex's warp word, 0 when the mesh has no warp block.
  virtual uint32_t GetWarpWord(uint32_t vertex) const = 0;
};

class CBufferInterface {
 public:
  virtual ~CBufferInterface() = default;
  virtual uint32_t GetBufferType() const = 0;
  virtual uint32_t GetVertexFormat() const = 0;
  virtual uint32_t GetStride() const = 0;
  virtual void BuildDeclaration(std::vector<uint32_t>& declaration, uint32_t stream) const;
  virtual bool Reserved4() const { return false; }
  virtual bool IsSoftware() const { return false; }
  virtual void FillVertices(const CBufferMeshSource& mesh, uint32_t face, uint32_t corner, void* destination) const;
};

class CTLBuffer : public CBufferInterface {
 public:
  uint32_t GetBufferType() const override { return 0; }
  uint32_t GetVertexFormat() const override { return 0x2C4; }
  uint32_t GetStride() const override { return 40; }
};

class CLineBuffer : public CBufferInterface {
 public:
  uint32_t GetBufferType() const override { return 1; }
  uint32_t GetVertexFormat() const override { return 0xC2; }
  uint32_t GetStride() const override { return 20; }
};

class CBasicSourceBuffer : public CBufferInterface {
 public:
  uint32_t GetBufferType() const override { return 2; }
  uint32_t GetVertexFormat() const override { return 0x112; }
  uint32_t GetStride() const override { return sizeof(SourceVertex); }
  void FillVertices(const CBufferMeshSource& mesh, uint32_t face, uint32_t corner, void* destination) const override;
};

class CBasicSourceBufferSoftware : public CBasicSourceBuffer {
 public:
  uint32_t GetBufferType() const override { return 3; }
  bool IsSoftware() const override { return true; }
};

class CSourceVCBuffer : public CBufferInterface {
 public:
  uint32_t GetBufferType() const override { return 4; }
  uint32_t GetVertexFormat() const override { return 0x152; }
  uint32_t GetStride() const override { return sizeof(SourceVertexVC); }
  void FillVertices(const CBufferMeshSource& mesh, uint32_t face, uint32_t corner, void* destination) const override;
};

class CSourceVCBufferSoftware : public CSourceVCBuffer {
 public:
  uint32_t GetBufferType() const override { return 5; }
  bool IsSoftware() const override { return true; }
};

class CSourceVCBufferT2 : public CBufferInterface {
 public:
  uint32_t GetBufferType() const override { return 6; }
  uint32_t GetVertexFormat() const override { return 0x212; }
  uint32_t GetStride() const override { return sizeof(SourceVertexT2); }
  void FillVertices(const CBufferMeshSource& mesh, uint32_t face, uint32_t corner, void* destination) const override;
};

class CSourceVCBufferT2Software : public CSourceVCBufferT2 {
 public:
  uint32_t GetBufferType() const override { return 7; }
  bool IsSoftware() const override { return true; }
};

class CPackedBuffer32 : public CBufferInterface {
 public:
  uint32_t GetBufferType() const override { return 8; }
  uint32_t GetVertexFormat() const override { return 0; }
  uint32_t GetStride() const override { return kPackedVertex32Bytes; }
  void BuildDeclaration(std::vector<uint32_t>& declaration, uint32_t stream) const override;
  void FillVertices(const CBufferMeshSource& mesh, uint32_t face, uint32_t corner, void* destination) const override;
};

class CPackedBuffer32Soft : public CPackedBuffer32 {
 public:
  uint32_t GetBufferType() const override { return 9; }
  bool IsSoftware() const override { return true; }
};

class CPackedBuffer24 : public CBufferInterface {
 public:
  uint32_t GetBufferType() const override { return 10; }
  uint32_t GetVertexFormat() const override { return 0; }
  uint32_t GetStride() const override { return kPackedVertex24Bytes; }
  void BuildDeclaration(std::vector<uint32_t>& declaration, uint32_t stream) const override;
  void FillVertices(const CBufferMeshSource& mesh, uint32_t face, uint32_t corner, void* destination) const override;
};

class CPackedBuffer24Soft : public CPackedBuffer24 {
 public:
  uint32_t GetBufferType() const override { return 11; }
  bool IsSoftware() const override { return true; }
};

inline constexpr uint32_t kBufferKindCount = 12;

// The twelve kinds in type order 0 to 11.
std::vector<std::unique_ptr<CBufferInterface>> CreateAllBufferKinds();

// Packing arithmetic shared by the packed kinds.
uint16_t QuantizeUnit(float value, float offset, float scale);
uint8_t QuantizeNormal(float component);
uint16_t QuantizeLightmapCoord(float value);
// Four weight bytes (in the vertex's own order) summing to 255 from n <= 4
// weights; all zero when the weights sum to 0.
void PackBoneWeights(const float* weights, uint32_t count, uint8_t out[4]);

#pragma once
// The rasterizer's buffer store: one entry per buffer kind, indexed by type
// number, each with pools of device vertex and index buffers that grow as
// meshes are placed in them.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/gfx/GfxDevice.h"
#include "render/BufferInterface.h"

class CShaderInterface;
class CMeshBufferData;

// What the builder reads of one mesh: frames, the render data cut into render
// groups, the vertex source the kinds fill from, and its device-data slot.
// The mesh code implements it.
class CBufferBuildMesh {
 public:
  virtual ~CBufferBuildMesh() = default;
  virtual uint32_t GetFrameCount() const = 0;
  virtual void SelectFrame(uint32_t frame) = 0;
  virtual const std::vector<uint32_t>& GetFaceStarts() const = 0;    // per group plus one end value
  virtual const std::vector<uint32_t>& GetVertexStarts() const = 0;  // per group plus one end value
  virtual const std::vector<uint32_t>& GetVertexCorners() const = 0;  // face x 3 + corner per device vertex
  virtual const std::vector<uint16_t>& GetIndices() const = 0;        // three per face
  virtual const CBufferMeshSource& GetVertexSource() const = 0;
  // Loads the texture of the group's first face (when it has one).
  virtual void LoadGroupTexture(uint32_t group) = 0;
  virtual CMeshBufferData* GetDeviceData() const = 0;
  virtual void SetDeviceData(CMeshBufferData* data) = 0;
};

// The meshes of one instance tree in tree order, and the shader chosen for
// the tree's root (null: the meshes get records without buffers).
struct MeshBuildTree {
  CShaderInterface* shader = nullptr;
  std::vector<CBufferBuildMesh*> meshes;
};

struct DrawEntry {
  CShaderInterface* shader = nullptr;
  uint32_t vertexBufferIndex = 0xFFFFFFFFu;
  uint32_t indexBufferIndex = 0xFFFFFFFFu;
};

struct GroupRecord {
  uint16_t drawEntry = 0;
  uint16_t firstVertex = 0;
  uint16_t firstFace = 0;
};

// The device record of a mesh: per animation frame and render group, which
// draw entry and where in the pooled buffers its vertices and indices lie.
class CMeshBufferData {
 public:
  explicit CMeshBufferData(CBufferBuildMesh* owner) : mesh(owner) {}
  CBufferBuildMesh* mesh = nullptr;
  std::vector<DrawEntry> drawEntries;
  std::vector<std::vector<GroupRecord>> frames;  // empty when the mesh got no shader
};

// What a group is drawn from.
struct DrawBuffers {
  platform::gfx::VertexBufferHandle vertices = 0;
  uint32_t firstVertex = 0;
  platform::gfx::IndexBufferHandle indices = 0;
  uint32_t firstFace = 0;
  CShaderInterface* shader = nullptr;
};

// Where a placement landed: pool indices and the first vertex and triangle
// inside those buffers.
struct BufferPlacement {
  uint32_t vertexBufferIndex = 0;
  uint32_t indexBufferIndex = 0;
  uint32_t firstVertex = 0;
  uint32_t firstFace = 0;
};

class CBufferManager {
 public:
  // A buffer holds fewer vertices and triangles than these.
  static constexpr uint32_t kMaxBufferVertices = 65535;
  static constexpr uint32_t kMaxBufferFaces = 21845;
  static constexpr uint32_t kIndexBytesPerFace = 6;

  CBufferManager() = default;
  ~CBufferManager() { ReleaseAll(); }
  CBufferManager(const CBufferManager&) = delete;
  CBufferManager& operator=(const CBufferManager&) = delete;

  // Makes the twelve kinds in type order with empty pools on `device` (again
  // after every restore).
  void CreateBufferKinds(platform::gfx::IDevice* device);
  // The kind of a type number; null before the kinds exist or for a number
  // that names none.
  CBufferInterface* GetBufferKind(uint32_t type) const;
  // Reserves room for `faces` triangles and `vertices` vertices in entry
  // `type`'s pools. A buffer that cannot be made ends the program; false
  // when a buffer could not be locked to grow it (nothing then changes).
  bool AllocateBufferSpace(uint32_t type, uint32_t faces, uint32_t vertices, BufferPlacement& out);
  // Builds every mesh of the trees that has no device data yet, packing the
  // meshes of one buffer kind into common buffers.
  void BuildMeshBuffers(const std::vector<MeshBuildTree>& trees);
  // False when the mesh has no such frame or group record.
  bool GetDrawBuffers(const CBufferBuildMesh& mesh, uint32_t group, uint32_t frame, DrawBuffers& out) const;
  // Forgets a mesh that goes away before the store releases it; every mesh
  // that holds a record calls it from its destructor.
  void ReleaseMeshData(CBufferBuildMesh* mesh);
  size_t GetMeshCount() const { return records_.size(); }
  platform::gfx::VertexBufferHandle GetVertexBuffer(uint32_t type, uint32_t index) const;
  platform::gfx::IndexBufferHandle GetIndexBuffer(uint32_t type, uint32_t index) const;
  // Deletes every mesh record (clearing the meshes' slots) and releases every
  // pooled buffer; the kinds and entries stay.
  void ReleaseMeshBuffers();
  void ReleaseAll();
  size_t GetEntryCount() const { return entries_.size(); }
  size_t GetVertexBufferCount(uint32_t type) const;
  size_t GetIndexBufferCount(uint32_t type) const;

 private:
  struct BufferEntry {
    std::unique_ptr<CBufferInterface> kind;
    std::vector<platform::gfx::VertexBufferHandle> vertexBuffers;
    std::vector<uint32_t> usedVertices;
    std::vector<platform::gfx::IndexBufferHandle> indexBuffers;
    std::vector<uint32_t> usedFaces;
  };
  struct BatchMember {
    CBufferBuildMesh* mesh;
    uint32_t drawEntry;
    uint32_t frame;
  };
  struct Batch {
    uint32_t type;
    uint32_t faces = 0;
    uint32_t vertices = 0;
    std::vector<BatchMember> members;
  };
  void AddMeshFrames(CMeshBufferData& record, CShaderInterface& shader, std::vector<Batch>& batches);
  void FillBatch(Batch& batch);
  void FillGroup(const BatchMember& member, uint32_t group, uint8_t*& vertexSlot, uint16_t*& indexSlot,
                 uint32_t& runningVertex, uint32_t& runningFace, uint32_t stride);
  bool PlaceVertices(BufferEntry& entry, uint32_t vertices, BufferPlacement& out);
  bool PlaceFaces(BufferEntry& entry, uint32_t faces, BufferPlacement& out);
  platform::gfx::VertexBufferHandle MakeVertexBuffer(const CBufferInterface& kind, uint32_t vertices);
  platform::gfx::IndexBufferHandle MakeIndexBuffer(uint32_t faces);

  platform::gfx::IDevice* device_ = nullptr;
  std::vector<BufferEntry> entries_;
  std::vector<std::unique_ptr<CMeshBufferData>> records_;
};

#pragma once
// The device record hung on a mesh instance: the shader chosen for the
// instance's tree, carried until the buffer store builds the tree's meshes.
class CD3DRasterizer;
class CMeshInstance;
class CShaderInterface;

class CInstanceDeviceData {
 public:
  CInstanceDeviceData(CMeshInstance* owner, CShaderInterface* chosen) : instance(owner), shader(chosen) {}
  virtual ~CInstanceDeviceData() = default;
  CInstanceDeviceData(const CInstanceDeviceData&) = delete;
  CInstanceDeviceData& operator=(const CInstanceDeviceData&) = delete;

  CMeshInstance* instance = nullptr;
  CShaderInterface* shader = nullptr;
};

// The kind every instance gets. It knows the rasterizer that made it, so that
// an instance deleted before its buffers were built leaves the pending list.
class CPlaceholderDeviceData : public CInstanceDeviceData {
 public:
  CPlaceholderDeviceData(CMeshInstance* owner, CShaderInterface* chosen, CD3DRasterizer* maker)
      : CInstanceDeviceData(owner, chosen), rasterizer(maker) {}
  ~CPlaceholderDeviceData() override;

  CD3DRasterizer* rasterizer = nullptr;
};

#pragma once
// The world's view of the Direct3D-style rasterizer: frames, clears, the
// back buffer as a CPU image and device recovery.
#include <memory>

#include "framework/WorldServices.h"
#include "render/D3DRasterizer.h"

class CRasterizerAdapter final : public RasterizerService {
 public:
  CRasterizerAdapter() : rasterizer_(std::make_unique<CD3DRasterizer>()) {}

  CD3DRasterizer& Rasterizer() { return *rasterizer_; }

  CpuSurface* LockBackBuffer() override;
  CpuSurface* LockBackBufferRows(uint32_t firstRow, uint32_t rowCount) override;
  CpuSurface* LockBackBufferArea(uint32_t left, uint32_t top, uint32_t width, uint32_t height) override;
  void UnlockBackBuffer() override;
  const CpuSurface* GetBackBufferRecord() const override { return &surface_; }
  // Ends the frame that a clear or a drawing began, then shows it.
  void Present() override;
  void Clear(uint32_t color, bool colour, bool depth) override;
  void SetGamma(float gamma) override { rasterizer_->SetGamma(gamma); }
  // Empties the texture cache, so that textures a purge deletes leave no
  // device copy behind.
  void FlushTextures() override { rasterizer_->FlushAllTextures(); }
  void ReleaseDeviceResources() override { rasterizer_->ReleaseDeviceResources(); }
  void RestoreDeviceResources() override { rasterizer_->RestoreDeviceResources(); }
  void RecoverDevice() override;
  uint32_t GetScreenWidth() const override;
  uint32_t GetScreenHeight() const override;

 private:
  // The record of a lock, or null when it failed.
  CpuSurface* Describe(const LockedSurfaceInfo* locked);
  void BeginFrameIfNeeded();

  std::unique_ptr<CD3DRasterizer> rasterizer_;
  CpuSurface surface_;
};

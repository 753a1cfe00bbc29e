#pragma once
// The program's render context until the scene renderer brings its own: it
// owns the rasterizer and keeps the level-of-detail scale and the per-frame
// counters the frame loop resets.
#include <cstdint>
#include <memory>

#include "framework/WorldServices.h"

class CGameRenderContext final : public RenderContextService {
 public:
  RasterizerService* GetRasterizer() override { return rasterizer_.get(); }
  void AttachRasterizer(std::unique_ptr<RasterizerService> rasterizer) override { rasterizer_ = std::move(rasterizer); }
  std::unique_ptr<RasterizerService> DetachRasterizer() override { return std::move(rasterizer_); }
  void SetTextureDetail(float detail) override { textureDetail_ = detail; }
  const TCamera* GetListenerCamera() const override { return nullptr; }

  float GetTextureDetail() const { return textureDetail_; }
  void SetLodScale(float scale) { lodScale_ = scale; }
  float GetLodScale() const { return lodScale_; }
  void ResetFrameCounters() { frameCounters_[0] = frameCounters_[1] = 0; }

 private:
  std::unique_ptr<RasterizerService> rasterizer_;
  float textureDetail_ = 1.0f;
  float lodScale_ = 1.0f;
  uint32_t frameCounters_[2] = {};
};

#pragma once
// Names the pass that the rasterizer's device draws for the scope of this
// object, for the pass measurement; the pass before comes back at the end.
#include "platform/gfx/PassTable.h"

class CRasterizerInterface;
namespace platform::gfx {
class IDevice;
}

class ScopedRenderPass {
 public:
  ScopedRenderPass(CRasterizerInterface* rasterizer, platform::gfx::RenderPass pass);
  ~ScopedRenderPass();
  ScopedRenderPass(const ScopedRenderPass&) = delete;
  ScopedRenderPass& operator=(const ScopedRenderPass&) = delete;

 private:
  platform::gfx::IDevice* device_;
  platform::gfx::RenderPass before_ = platform::gfx::RenderPass::kLayers2D;
};

// Names the pass from here on, with nothing to come back to.
void MarkRenderPass(CRasterizerInterface* rasterizer, platform::gfx::RenderPass pass);

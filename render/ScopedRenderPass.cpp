/*
 * Switches the device's current pass at construction and puts the old one back at destruction, so
 * nested scopes unwind in order; without a rasterizer or pass device nothing happens.
 */
#include "render/ScopedRenderPass.h"

#include "render/RasterizerInterface.h"

using platform::gfx::IDevice;
using platform::gfx::RenderPass;

namespace {

IDevice* PassDevice(CRasterizerInterface* rasterizer) {
  return rasterizer != nullptr ? rasterizer->GetPassDevice() : nullptr;
}

}  // namespace

ScopedRenderPass::ScopedRenderPass(CRasterizerInterface* rasterizer, RenderPass pass) : device_(PassDevice(rasterizer)) {
  if (device_ == nullptr) return;
  // Read before marking, or the destructor would restore the new pass.
  before_ = device_->GetCurrentPass();
  device_->MarkPass(pass);
}

ScopedRenderPass::~ScopedRenderPass() {
  if (device_ != nullptr) device_->MarkPass(before_);
}

void MarkRenderPass(CRasterizerInterface* rasterizer, RenderPass pass) {
  if (IDevice* device = PassDevice(rasterizer)) device->MarkPass(pass);
}

#pragma once
// An index buffer that translucent faces are streamed through: appended to
// without overwriting within a frame, discarded once per frame.
#include <cstdint>

#include "platform/gfx/GfxDevice.h"

struct DynamicIndexBuffer {
  platform::gfx::IndexBufferHandle buffer = 0;
  uint32_t indexSize = 2;
  uint32_t capacity = 0;
  uint32_t used = 0;
  uint8_t discardNext = 0;
  uint8_t softwareProcessing = 0;

  void Setup(platform::gfx::IDevice* device, uint32_t size, bool software);
  // Room for `count` indices; `firstIndex` tells where it starts. A buffer
  // that has to be made anew while it is `bound` is unset on the device
  // first and bound again afterwards. Null when the buffer cannot be had.
  void* Lock(platform::gfx::IDevice& device, uint32_t count, uint32_t& firstIndex,
             platform::gfx::IndexBufferHandle& bound);
  void Unlock(platform::gfx::IDevice& device);
  void Release(platform::gfx::IDevice* device);
};

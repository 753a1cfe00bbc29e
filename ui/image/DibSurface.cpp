/*
 * Repackages a locked surface's fields as the signed descriptor the image library draws into, and
 * separately tells 5-5-5 from 5-6-5 pixels by their green mask.
 */
#include "ui/image/DibSurface.h"

DibSurfaceDesc DescribeLockedSurface(const LockedSurfaceInfo& info) {
  DibSurfaceDesc desc;
  desc.pixels = info.bits;
  desc.width = static_cast<int32_t>(info.width);
  desc.height = static_cast<int32_t>(info.height);
  desc.pitch = static_cast<int32_t>(info.pitch);
  desc.bitsPerPixel = static_cast<int32_t>(info.GetImageBitsPerPixel());
  return desc;
}

int DisplayDepthFromGreenMask(uint32_t greenMask) {
  if (greenMask == 0x3E0) return 15;
  if (greenMask == 0x7E0) return 16;
  return 0;
}

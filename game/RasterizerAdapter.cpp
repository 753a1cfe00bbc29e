/*
 * Puts the engine's rasterizer interface on top of the Direct3D rasterizer. The lock calls
 * translate its surface description into the one the drawing code reads, and Clear and Present
 * open and close the frame as needed.
 */
#include "game/RasterizerAdapter.h"

CpuSurface* CRasterizerAdapter::LockBackBuffer() { return Describe(rasterizer_->LockBackBuffer()); }

CpuSurface* CRasterizerAdapter::LockBackBufferRows(uint32_t firstRow, uint32_t rowCount) {
  return Describe(rasterizer_->LockBackBufferRows(firstRow, rowCount));
}

CpuSurface* CRasterizerAdapter::LockBackBufferArea(uint32_t left, uint32_t top, uint32_t width, uint32_t height) {
  return Describe(rasterizer_->LockBackBufferArea(left, top, width, height));
}

// Every lock fills the same surface_, so an earlier result is overwritten by the next lock. A lock
// without bits answers null and leaves surface_ as it was.
CpuSurface* CRasterizerAdapter::Describe(const LockedSurfaceInfo* locked) {
  if (locked == nullptr || locked->bits == nullptr) return nullptr;
  surface_.bits = static_cast<uint8_t*>(locked->bits);
  surface_.width = locked->width;
  surface_.height = locked->height;
  surface_.pitch = locked->pitch;
  surface_.bitsPerPixel = locked->GetImageBitsPerPixel();
  surface_.greenMask = locked->greenMask;
  surface_.firstRow = locked->firstRow;
  surface_.rowCount = locked->rowCount;
  surface_.firstColumn = locked->firstColumn;
  surface_.columnCount = locked->columnCount;
  return &surface_;
}

void CRasterizerAdapter::UnlockBackBuffer() {
  rasterizer_->UnlockBackBuffer();
  surface_.bits = nullptr;
}

void CRasterizerAdapter::BeginFrameIfNeeded() {
  if (!rasterizer_->IsInScene()) rasterizer_->BeginFrame();
}

void CRasterizerAdapter::Clear(uint32_t color, bool colour, bool depth) {
  BeginFrameIfNeeded();
  // The wrapped call takes depth before colour, the reverse of this method's order.
  rasterizer_->Clear(depth, colour, color);
}

void CRasterizerAdapter::Present() {
  // An open frame has to end before it is presented; without one, only the present runs.
  if (rasterizer_->IsInScene()) rasterizer_->EndFrame();
  rasterizer_->Present();
}

void CRasterizerAdapter::RecoverDevice() {
  if (rasterizer_->CheckDevice()) rasterizer_->PresentBlankFrame();
}

uint32_t CRasterizerAdapter::GetScreenWidth() const {
  // Without a display the size is 0, so callers must not divide by it unchecked.
  const CDirect3DDisplay* display = rasterizer_->GetDisplay();
  return display ? display->GetPresentParameters().backBufferWidth : 0;
}

uint32_t CRasterizerAdapter::GetScreenHeight() const {
  const CDirect3DDisplay* display = rasterizer_->GetDisplay();
  return display ? display->GetPresentParameters().backBufferHeight : 0;
}

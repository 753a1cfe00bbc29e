#pragma once
// The game's own mouse cursor: a sprite of the cursor art set, drawn straight
// into the locked back buffer after the frame's layers, at the input
// manager's virtual cursor position. The cursor chooses nothing itself:
// screens set its shape, and shape 0 hides it.
//
// Drawing goes through two small off-screen images in the frame buffer's
// pixel format: the pixels under the cursor are saved into one, composed with
// the sprite in the other, and the result copied back into the frame. Both
// stay while the rectangle's size and the frame's format stay the same.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/WorldServices.h"
#include "ui/image/DibImage.h"

class CArtSet;
class CArtSprite;

class CMouseCursor final : public MouseCursorService {
 public:
  // Frames wider or taller than this are refused rather than given surfaces:
  // a cursor is a few dozen pixels, and the size comes from the art file.
  static constexpr int kMaxSurfaceSide = 1024;

  // input: where the cursor position comes from; null: the current world's
  // input manager.
  explicit CMouseCursor(const std::string& path, InputService* input = nullptr);
  ~CMouseCursor() override;
  CMouseCursor(const CMouseCursor&) = delete;
  CMouseCursor& operator=(const CMouseCursor&) = delete;

  // The sprite's current and first frame become frame, its clock 0.
  void SetShape(int frame) override;

  // MouseCursorService
  void Update() override;
  bool IsVisible() const override;
  void ClearPixelsSaved() override { pixelsSaved_ = 0; }
  // lockedSurface: the locked back buffer; when null the rows under the
  // cursor are locked here through the context's rasterizer and the lock
  // handed back to the caller (to unlock: it holds only those rows).
  void Draw(RenderContextService* context, CpuSurface*& lockedSurface) override;

  // Null when the cursor file could not be read.
  CArtSprite* GetSprite() const { return sprite_; }
  uint8_t GetPixelsSaved() const { return pixelsSaved_; }
  // Inclusive; both sizes even.
  const DibRect& GetCursorRect() const { return rect_; }
  uint32_t GetLastDrawTime() const { return lastDrawTime_; }
  bool HasSurfaces() const { return !saved_.pixels.empty(); }
  // The off-screen images (bits null before they exist).
  const CpuSurface& GetSavedSurface() const { return saved_.record; }
  const CpuSurface& GetCompositionSurface() const { return composition_.record; }

 private:
  struct OffscreenSurface {
    std::vector<uint8_t> pixels;
    CpuSurface record;
  };

  void GetCursorPos(int& x, int& y);
  DibRect EvenScreenRect() const;
  CpuSurface* LockRows(RenderContextService* context, const DibRect& rect, CpuSurface* held);
  bool SurfacesMatch(const DibRect& rect, const CpuSurface& frame) const;
  void CreateSurfaces(const CpuSurface& frame);
  void ReleaseSurfaces();
  void SavePixels(const CpuSurface& frame);
  void Compose();
  void Present(CpuSurface& frame);

  std::unique_ptr<CArtSet> artSet_;
  CArtSprite* sprite_ = nullptr;  // owned by the art set
  uint8_t pixelsSaved_ = 0;
  DibRect rect_{};
  uint32_t lastDrawTime_ = 0;
  OffscreenSurface saved_;
  OffscreenSurface composition_;
  InputService* input_;
};

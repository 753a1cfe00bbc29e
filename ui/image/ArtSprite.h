#pragma once
// One animated instance of one art-set entry. It points into its art set's
// bytes and holds no picture data; the one shared palettized image is
// attached to each picture at the moment it is drawn or hit-tested.
#include <cstdint>
#include <memory>

#include "ui/image/DecodedPicture.h"
#include "ui/image/DibImage.h"

// The display depth (15 or 16) that pictures are converted to when drawn.
void SetArtDisplayDepth(int depth);
int GetArtDisplayDepth();

class CArtSprite {
 public:
  // entry and base point into checked art-set bytes of the given size (see
  // ValidateArtSet).
  CArtSprite(const uint8_t* entry, const uint8_t* base, size_t size);

  // Past either end: the other end when looping, else the nearest end.
  void SetFrame(int n);
  void NextFrame() { SetFrame(frameIndex + 1); }
  void PreviousFrame() { SetFrame(frameIndex - 1); }
  // Moves onto the same entry in new bytes, keeping the frame.
  void Rebase(const uint8_t* newBase, size_t newSize);

  int GetFrameWidth() const;
  int GetFrameHeight() const;
  int GetArtX() const;
  int GetArtY() const;
  // right and bottom one beyond the last pixel.
  DibRect GetScreenRect() const;

  void Animate(float dt);
  int Draw(const DibSurfaceDesc* surface, int x, int y, bool doubled);
  int DrawClipped(const DibSurfaceDesc* surface);
  // The frame pixels (right and bottom included) Draw with these arguments
  // may write; NoDrawnRect when it draws nothing.
  DibRect DrawnRect(int x, int y, bool doubled) const;
  bool HitTest(int px, int py);

  const uint8_t* Entry() const { return entry_; }
  int FrameCount() const { return frameCount_; }

  int frameIndex = 0;
  float clock = 0.0f;
  float speed = 1.0f;
  float x = 0.0f, y = 0.0f;
  float vx = 0.0f, vy = 0.0f;
  float ax = 0.0f, ay = 0.0f;
  const uint8_t* currentFrame = nullptr;  // null: nothing drawn
  const uint8_t* firstFrame = nullptr;
  bool looping = true;
  bool visible = true;
  bool animating = true;
  DibRect clipRect{0, 0, 1000000, 1000000};
  int32_t reserved = -1;

 private:
  const uint8_t* FrameAt(int index) const;
  int ImageCount() const;
  const uint8_t* ImageAt(int index) const;
  float FrameTime() const;
  // Attaches the shared picture to an image's QM data.
  // null when the picture cannot be read.
  CDibImage* AttachPicture(const uint8_t* image) const;
  // Where an image's QM bytes start in the set.
  static size_t PictureOffset(const uint8_t* image);
  // Draws one image's picture: from the pictures decoded before while its
  // bytes are unchanged, decoding it first when not (doubled draws decode
  // their rows as they go).
  int DrawPicture(const DibSurfaceDesc* surface, const uint8_t* image, DibRect source, DibRect destination,
                  bool doubled);
  // Where one image of the frame lands; false when clipping leaves nothing.
  bool PlaceImage(const uint8_t* image, int x, int y, bool doubled, bool atOrigin, DibRect& source,
                  DibRect& destination) const;
  int DrawImages(const DibSurfaceDesc* surface, int x, int y, bool doubled, bool atOrigin);

  const uint8_t* entry_;
  const uint8_t* base_;
  size_t size_;
  int frameCount_ = 0;
  std::unique_ptr<CDecodedPictureCache> decoded_ = std::make_unique<CDecodedPictureCache>();
};

// The palettized image shared by every sprite, made by the first sprite.
CDibImage& SharedArtPicture();

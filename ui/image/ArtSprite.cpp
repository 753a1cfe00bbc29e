/*
 * Plays and draws one entry of an art set directly from the set's bytes. currentFrame points at
 * the frame record in use; Animate and SetFrame move it, and drawing, measuring and hit tests
 * follow its offsets to images and pictures. Pictures are read through one shared object that is
 * attached anew for each use, while undoubled drawing first looks for a decoded copy kept by the
 * sprite. The bytes belong to the set, which must call Rebase when they move.
 */
#include "ui/image/ArtSprite.h"

#include <algorithm>
#include <cmath>

#include "ui/image/ArtSetLayout.h"
#include "ui/image/PalettizedDib.h"

namespace {

// Starts at 15 like the depth a CArtSet holds; sets compare the two to decide whether to reload.
int g_displayDepth = 15;

// Art-set bytes are private copies (heap or copy-on-write map): drawing
// converts their palettes in place.
uint8_t* Writable(const uint8_t* p) { return const_cast<uint8_t*>(p); }

// The frames whose decoded pictures a sprite keeps.
constexpr size_t kKeptFrames = 4;

// Animation steps in one call before the clock is given up as unbounded.
constexpr int kMaxAnimationSteps = 1 << 16;

// Placement arithmetic on file values is done in 64 bits and pulled into
// +-2^28, where the drawing code's own rectangle arithmetic is safe.
int32_t Coord(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, -(1 << 28), 1 << 28)); }

// trunc of a position, safe for any float.
int64_t Trunc(float v) { return std::isfinite(v) ? static_cast<int64_t>(std::clamp(v, -1e9f, 1e9f)) : 0; }

}  // namespace

void SetArtDisplayDepth(int depth) { g_displayDepth = depth; }
int GetArtDisplayDepth() { return g_displayDepth; }

// One picture object serves all sprites, so a pointer to it describes the bytes of the latest
// Attach only.
CDibImage& SharedArtPicture() {
  static DibRef shared = CreateEmptyPalettizedDib();
  return *shared.Get();
}

CArtSprite::CArtSprite(const uint8_t* entry, const uint8_t* base, size_t size)
    : entry_(entry), base_(base), size_(size) {
  // Makes sure the shared picture exists before the first sprite is finished.
  SharedArtPicture();
  frameCount_ = ArtI32(entry_ + kArtEntryFrameCount);
  firstFrame = currentFrame = FrameAt(0);
}

// The set was checked when it was loaded, but drawing rewrites palettes in
// place, and a file may overlay its tables with a palette; so every offset is
// checked again where it is followed.
const uint8_t* CArtSprite::FrameAt(int index) const {
  // Also covers an entry with no frames: index 0 then gives null, and currentFrame is null.
  if (index < 0 || index >= frameCount_) return nullptr;
  const size_t offset = ArtU32(entry_ + kArtEntryFrameTable + 4 * static_cast<size_t>(index));
  // Only the fixed part of the frame, up to its image table, is checked here; ImageCount checks
  // the table itself.
  return offset <= size_ && size_ - offset >= kArtFrameImageTable ? base_ + offset : nullptr;
}

int CArtSprite::ImageCount() const {
  if (currentFrame == nullptr) return 0;
  const int32_t count = ArtI32(currentFrame + kArtFrameImageCount);
  const size_t table = static_cast<size_t>(currentFrame - base_) + kArtFrameImageTable;
  // A table that runs past the end counts as no images. With 100 bytes left, 25 images pass and 26
  // give 0.
  return count < 1 || 4ull * count > size_ - table ? 0 : count;
}

// Needs a non-null currentFrame and an index below ImageCount(); only the offset found in the
// table is checked.
const uint8_t* CArtSprite::ImageAt(int index) const {
  const size_t offset = ArtU32(currentFrame + kArtFrameImageTable + 4 * static_cast<size_t>(index));
  return offset <= size_ && size_ - offset >= kArtImageSize ? base_ + offset : nullptr;
}

size_t CArtSprite::PictureOffset(const uint8_t* image) {
  return static_cast<size_t>(ArtU32(image + kArtImagePicture)) + kArtPictureSkip;
}

// The result is the shared picture, usable until the next attach by any sprite.
CDibImage* CArtSprite::AttachPicture(const uint8_t* image) const {
  const size_t offset = PictureOffset(image);
  if (offset >= size_) return nullptr;
  CDibImage& picture = SharedArtPicture();
  picture.Attach(Writable(base_ + offset), size_ - offset);
  return picture.IsValid() ? &picture : nullptr;
}

float CArtSprite::FrameTime() const { return currentFrame == nullptr ? 0.0f : ArtF32(currentFrame + kArtFrameTime); }

// Out-of-range numbers go to an end rather than wrapping by remainder: with 5 frames, 7 becomes 0
// when looping and 4 when not.
void CArtSprite::SetFrame(int n) {
  if (n >= frameCount_) {
    n = looping ? 0 : frameCount_ - 1;
  } else if (n < 0) {
    n = looping ? frameCount_ - 1 : 0;
  }
  // With no frames the last index would be -1; it becomes 0, for which FrameAt returns null.
  frameIndex = std::max(n, 0);
  currentFrame = FrameAt(frameIndex);
}

void CArtSprite::Rebase(const uint8_t* newBase, size_t newSize) {
  // Uses the old base_, so it has to run before base_ is replaced.
  entry_ = newBase + (entry_ - base_);
  base_ = newBase;
  size_ = newSize;
  // Decoded pictures are looked up by the address of their bytes, which no longer applies.
  decoded_->Clear();
  frameCount_ = ArtI32(entry_ + kArtEntryFrameCount);
  firstFrame = FrameAt(0);
  // Frame numbers survive the move, but pointers do not; a number past the new count is wrapped or
  // limited.
  SetFrame(frameIndex);
}

int CArtSprite::GetFrameWidth() const {
  const uint8_t* image = ImageCount() < 1 ? nullptr : ImageAt(0);
  // Edges are inclusive, so left 10 and right 19 give a width of 10. The subtraction is done in 64
  // bits because the values come from the file.
  return image == nullptr ? 0 : Coord(static_cast<int64_t>(ArtI32(image + 8)) - ArtI32(image) + 1);
}

int CArtSprite::GetFrameHeight() const {
  const uint8_t* image = ImageCount() < 1 ? nullptr : ImageAt(0);
  return image == nullptr ? 0 : Coord(static_cast<int64_t>(ArtI32(image + 12)) - ArtI32(image + 4) + 1);
}

int CArtSprite::GetArtX() const {
  // Only a frame with exactly one image has an offset to report; with several the answer is 0.
  const uint8_t* image = ImageCount() == 1 ? ImageAt(0) : nullptr;
  return image == nullptr ? 0 : Coord(ArtI32(image + kArtImageX));
}

int CArtSprite::GetArtY() const {
  const uint8_t* image = ImageCount() == 1 ? ImageAt(0) : nullptr;
  return image == nullptr ? 0 : Coord(ArtI32(image + kArtImageY));
}

DibRect CArtSprite::GetScreenRect() const {
  const int left = Coord(static_cast<int64_t>(GetArtX()) + Trunc(x));
  const int top = Coord(static_cast<int64_t>(GetArtY()) + Trunc(y));
  // Right is left plus width, one past the last column: left 10 and width 10 give 20.
  return DibRect{left, top, Coord(static_cast<int64_t>(left) + GetFrameWidth()),
                 Coord(static_cast<int64_t>(top) + GetFrameHeight())};
}

// Steps through frames by their display times, carrying the rest over: with frames of 0.5, a clock
// of 1.25 advances two frames and leaves 0.25. A negative speed drives the clock below zero and
// plays backwards.
void CArtSprite::Animate(float dt) {
  if (!animating) return;
  clock += dt * speed;
  if (!std::isfinite(clock)) clock = 0.0f;
  int steps = 0;
  // A frame without a positive display time is left after one step.
  while (currentFrame != nullptr && clock > FrameTime() && steps++ < kMaxAnimationSteps) {
    const float time = FrameTime();
    if (time > 0.0f) clock -= time;
    NextFrame();
    if (time <= 0.0f) break;
  }
  while (currentFrame != nullptr && clock < 0.0f && steps++ < kMaxAnimationSteps) {
    const float time = FrameTime();
    if (time > 0.0f) clock += time;
    PreviousFrame();
    if (time <= 0.0f) break;
  }
  // The counter passes the limit only when a loop was cut short by it; the remaining time is then
  // discarded.
  if (steps > kMaxAnimationSteps) clock = 0.0f;
  // Position moves with the velocity from before this step; acceleration takes effect from the
  // next call.
  this->x += dt * vx;
  this->y += dt * vy;
  vx += dt * ax;
  vy += dt * ay;
}

// Works out where an image lands and which part of it is shown; false means nothing is inside
// clipRect. dx and dy lead from picture to screen coordinates: used columns 5 to 14 drawn at atX
// 100, with no other offsets, give dx 95 and screen columns 100 to 109.
bool CArtSprite::PlaceImage(const uint8_t* image, int atX, int atY, bool doubled, bool atOrigin, DibRect& source,
                            DibRect& destination) const {
  const DibRect used = ClampRect(DibRect{ArtI32(image), ArtI32(image + 4), ArtI32(image + 8), ArtI32(image + 12)});
  int64_t dx = Trunc(this->x) + ArtI32(image + kArtImageX);
  int64_t dy = Trunc(this->y) + ArtI32(image + kArtImageY);
  if (atOrigin) {
    dx += used.left;
    dy += used.top;
  } else {
    dx += static_cast<int64_t>(atX) - used.left;
    dy += static_cast<int64_t>(atY) - used.top;
  }
  dx = Coord(dx);
  dy = Coord(dy);
  const DibRect screen{Coord(used.left + dx), Coord(used.top + dy), Coord(used.right + dx), Coord(used.bottom + dy)};
  const DibRect clipped = IntersectRects(screen, clipRect);
  if (IsEmptyRect(clipped)) return false;
  // Shifts the visible part back into the picture. In the example above, a clip edge at 103 leaves
  // source columns 8 to 14.
  source = DibRect{Coord(clipped.left - dx), Coord(clipped.top - dy), Coord(clipped.right - dx),
                   Coord(clipped.bottom - dy)};
  destination = clipped;
  if (doubled) {
    // Keeps the inclusive edges while doubling: columns 100 to 109 become 100 to 119, so 10
    // columns turn into 20.
    destination.right = 2 * clipped.right - clipped.left + 1;
    destination.bottom = 2 * clipped.bottom - clipped.top + 1;
  }
  return true;
}

// Returns 1 for a visible sprite with a frame, even if every image was clipped or skipped.
int CArtSprite::DrawImages(const DibSurfaceDesc* surface, int atX, int atY, bool doubled, bool atOrigin) {
  if (!visible || currentFrame == nullptr) return 0;
  // The count is read again on each pass, because drawing an image may rewrite bytes that overlap
  // the tables.
  for (int i = 0; i < ImageCount(); ++i) {
    const uint8_t* image = ImageAt(i);
    DibRect source, destination;
    if (image == nullptr || !PlaceImage(image, atX, atY, doubled, atOrigin, source, destination)) continue;
    DrawPicture(surface, image, source, destination, doubled);
  }
  return 1;
}

// Undoubled pictures are decoded once per surface and display depth, then drawn from that copy;
// doubled ones are drawn straight from the shared picture.
int CArtSprite::DrawPicture(const DibSurfaceDesc* surface, const uint8_t* image, DibRect source, DibRect destination,
                            bool doubled) {
  const size_t offset = PictureOffset(image);
  if (surface == nullptr || offset >= size_) return 0;
  const uint8_t* qm = base_ + offset;
  const int bpp = surface->bitsPerPixel;
  if (!doubled) {
    if (const CDecodedPicture* decoded = decoded_->Find(qm, size_ - offset, bpp, g_displayDepth))
      return decoded->Draw(surface, source, destination);
  }
  CDibImage* picture = AttachPicture(image);
  if (picture == nullptr) return 0;
  // Has to precede decoding or drawing, since both use the palette it converts.
  picture->ConvertDepth(g_displayDepth);
  auto* palettized = dynamic_cast<CPalettizedDib*>(picture);
  if (doubled || palettized == nullptr) return picture->DrawToSurfaceRect(surface, source, destination);
  // The key is taken once the depth conversion has rewritten the palette.
  CDecodedPicture& made = decoded_->Make(qm, size_ - offset, bpp, g_displayDepth, kKeptFrames * static_cast<size_t>(ImageCount()));
  palettized->DecodeInto(made, bpp);
  return made.Draw(surface, source, destination);
}

int CArtSprite::Draw(const DibSurfaceDesc* surface, int atX, int atY, bool doubled) {
  return DrawImages(surface, atX, atY, doubled, false);
}

// Draws at the sprite's own position, with no caller offset.
int CArtSprite::DrawClipped(const DibSurfaceDesc* surface) { return DrawImages(surface, 0, 0, false, true); }

// Uses the same placement as Draw, so it gives the union of the areas Draw would cover with the
// same arguments.
DibRect CArtSprite::DrawnRect(int atX, int atY, bool doubled) const {
  DibRect drawn = NoDrawnRect();
  if (!visible || currentFrame == nullptr) return drawn;
  for (int i = 0; i < ImageCount(); ++i) {
    const uint8_t* image = ImageAt(i);
    DibRect source, destination;
    if (image != nullptr && PlaceImage(image, atX, atY, doubled, false, source, destination)) {
      drawn = UniteRects(drawn, destination);
    }
  }
  return drawn;
}

bool CArtSprite::HitTest(int px, int py) {
  if (currentFrame == nullptr) return false;
  // Mode 0 tests the frame's own rectangle, moved by the sprite's position with edges inclusive; a
  // left edge of -1 means it cannot be hit. Other modes look at the pixels.
  if (ArtU32(currentFrame + kArtFrameHitMode) == 0) {
    const int64_t left = ArtI32(currentFrame);
    if (left == -1) return false;
    const int64_t sx = Trunc(this->x), sy = Trunc(this->y);
    return sx + left <= px && px <= sx + ArtI32(currentFrame + 8) && sy + ArtI32(currentFrame + 4) <= py &&
           py <= sy + ArtI32(currentFrame + 12);
  }
  for (int i = 0; i < ImageCount(); ++i) {
    const uint8_t* image = ImageAt(i);
    if (image == nullptr) continue;
    // Turns the point into picture coordinates: px 120 with the sprite at 100 and an image offset
    // of 5 gives column 15.
    const double u = std::trunc(static_cast<double>(px) - this->x - ArtI32(image + kArtImageX));
    const double v = std::trunc(static_cast<double>(py) - this->y - ArtI32(image + kArtImageY));
    // Written as a negated test so that NaN is skipped too; the casts to int below need a finite
    // value in range.
    if (!(std::fabs(u) < 1e9 && std::fabs(v) < 1e9)) continue;
    CDibImage* picture = AttachPicture(image);
    // A pixel of -1 counts as a miss, and the search goes on to the next image.
    if (picture != nullptr && picture->GetPixel(static_cast<int>(u), static_cast<int>(v)) != -1) return true;
  }
  return false;
}

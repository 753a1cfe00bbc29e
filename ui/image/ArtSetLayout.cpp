/*
 * Checks the offset tables of a complete art set before sprites are made from it. ValidateArtSet
 * bounds the entry table, then a Checker walks from entries to frames, images and pictures,
 * stopping at the first fault. Each level remembers the offsets it has seen, so shared structures
 * are checked once, and a common budget limits the total table length walked.
 */
#include "ui/image/ArtSetLayout.h"

#include <set>

#include "framework/FileUtils.h"
#include "ui/image/PalettizedDib.h"

namespace {

// Returns false so that a failed check can report and return in one expression.
bool Refuse(const char* what) {
  DebugPrintf("CArtSet: %s\n", what);
  return false;
}

// Subtracting instead of adding avoids overflow: with size 100, offset 90 and length 20, the test
// is 20 <= 10 and fails.
bool Fits(size_t size, uint64_t offset, uint64_t length) { return offset <= size && length <= size - offset; }

// A file may name the same tables many times; past this many table entries
// it is refused rather than walked.
constexpr uint64_t kReferenceBudget = 1u << 22;

class Checker {
 public:
  Checker(uint8_t* bytes, size_t size) : bytes_(bytes), size_(size) {}

  bool Entry(uint32_t offset) {
    // An offset already seen has passed or has ended the whole check, so true is right here.
    if (!entries_.insert(offset).second) return true;
    if (!Fits(size_, offset, kArtEntryFrameTable)) return Refuse("entry outside the file");
    const int32_t frames = ArtI32(bytes_ + offset + kArtEntryFrameCount);
    // The negative test comes first, since the count is then widened to unsigned. Three frames
    // need 12 bytes of table.
    if (frames < 0 || !Fits(size_, offset + kArtEntryFrameTable, 4ull * frames)) return Refuse("bad frame table");
    if (!Spend(static_cast<uint64_t>(frames))) return false;
    for (int32_t i = 0; i < frames; ++i) {
      if (!Frame(ArtU32(bytes_ + offset + kArtEntryFrameTable + 4 * static_cast<size_t>(i)))) return false;
    }
    return true;
  }

 private:
  // Entries and frames draw on the same budget, charged before their table is walked.
  bool Spend(uint64_t references) {
    spent_ += references;
    return spent_ <= kReferenceBudget || Refuse("too many table references");
  }

  bool Frame(uint32_t offset) {
    if (!frames_.insert(offset).second) return true;
    if (!Fits(size_, offset, kArtFrameImageTable)) return Refuse("frame outside the file");
    const int32_t images = ArtI32(bytes_ + offset + kArtFrameImageCount);
    // A frame without images is valid; the sprite code treats it as having nothing to draw.
    if (images < 1) return true;
    if (!Fits(size_, offset + kArtFrameImageTable, 4ull * images)) return Refuse("bad image table");
    if (!Spend(static_cast<uint64_t>(images))) return false;
    for (int32_t i = 0; i < images; ++i) {
      if (!Image(ArtU32(bytes_ + offset + kArtFrameImageTable + 4 * static_cast<size_t>(i)))) return false;
    }
    return true;
  }

  bool Image(uint32_t offset) {
    if (!images_.insert(offset).second) return true;
    if (!Fits(size_, offset, kArtImageSize)) return Refuse("image outside the file");
    // Summed in 64 bits, so an offset near the 32-bit limit cannot wrap back into the file.
    const uint64_t picture = static_cast<uint64_t>(ArtU32(bytes_ + offset + kArtImagePicture)) + kArtPictureSkip;
    if (!pictures_.insert(picture).second) return true;
    if (picture >= size_) return Refuse("picture outside the file");
    // The picture is given all bytes up to the end of the file, as its own length is not known
    // here.
    CPalettizedDib trial(bytes_ + picture, size_ - picture);
    return trial.IsValid() || Refuse("picture is not a QM image");
  }

  uint8_t* bytes_;
  size_t size_;
  uint64_t spent_ = 0;
  std::set<uint32_t> entries_, frames_, images_;
  std::set<uint64_t> pictures_;
};

}  // namespace

bool ValidateArtSet(uint8_t* bytes, size_t size) {
  // Guards the read of the count, which ends where the table starts, at byte 88. An 88-byte file
  // with count 0 passes.
  if (bytes == nullptr || size < kArtSetTableOffset) return Refuse("truncated header");
  const uint32_t count = ArtU32(bytes + kArtSetCountOffset);
  if (!Fits(size, kArtSetTableOffset, 4ull * count)) return Refuse("bad entry table");
  Checker checker(bytes, size);
  for (uint32_t i = 0; i < count; ++i) {
    if (!checker.Entry(ArtU32(bytes + kArtSetTableOffset + 4 * static_cast<size_t>(i)))) return false;
  }
  return true;
}

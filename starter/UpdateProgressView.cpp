/*
 * Paints the tail of the status text over the bottom of the window's pixel buffer. Construction
 * registers the font file before creating the font, and Draw fills the band anew each time, then
 * writes the last lines into it.
 */
#include "starter/UpdateProgressView.h"

#include <algorithm>
#include <vector>

#include "framework/FileUtils.h"
#include "platform/FontFace.h"
#include "platform/Path.h"
#include "ui/TrueTypeFont.h"

namespace {

constexpr char kFace[] = "DejaVu Sans";
constexpr int kFontHeight = 13;
constexpr uint32_t kTextColour = 0xFFFFFF;
constexpr int kMargin = 6;

// height is the exclusive bottom row of the window, not the band's own height: top 250 and height
// 300 fill rows 250 to 299, clipped to the surface.
void FillBand(const DibSurfaceDesc& surface, int top, int width, int height) {
  for (int y = std::max(top, 0); y < std::min(height, surface.height); ++y) {
    // pitch counts bytes, so the row is found on a byte pointer before the cast to 16-bit pixels.
    auto* row = reinterpret_cast<uint16_t*>(static_cast<uint8_t*>(surface.pixels) + static_cast<size_t>(y) * surface.pitch);
    std::fill(row, row + std::min(width, surface.width), kUpdateProgressBackground);
  }
}

}  // namespace

std::string LastStatusLines(const std::string& status, int count) {
  std::vector<std::string> lines;
  for (size_t begin = 0; begin < status.size();) {
    size_t end = status.find('\n', begin);
    if (end == std::string::npos) end = status.size();
    std::string line = status.substr(begin, end - begin);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty()) lines.push_back(std::move(line));
    begin = end + 1;
  }
  std::string joined;
  // With five lines and a count of three this starts at index 2; with fewer lines than the count
  // it starts at 0, avoiding an unsigned wrap.
  for (size_t i = lines.size() > static_cast<size_t>(count) ? lines.size() - count : 0; i < lines.size(); ++i) {
    if (!joined.empty()) joined += '\n';
    joined += lines[i];
  }
  return joined;
}

UpdateProgressView::UpdateProgressView(const std::string& programFolder)
    : fontFile_(platform::ResolvePath(programFolder + kUpdateProgressFontFile)) {
  registered_ = platform::RegisterFontFile(fontFile_);
  if (!registered_) DebugPrintf("UpdateProgressView: no font at %s; the band shows no text\n", fontFile_.c_str());
  font_ = std::make_unique<CTrueTypeFont>(0, kFace, kFontHeight, kTextColour, false, false, false, 0, 0, 0, 0);
}

UpdateProgressView::~UpdateProgressView() {
  // Members are destroyed after this body, so the font is released by hand before its file is
  // unregistered.
  font_.reset();
  if (registered_) platform::UnregisterFontFile(fontFile_);
}

void UpdateProgressView::Draw(const DibSurfaceDesc& surface, const std::string& status, int width, int height) const {
  FillBand(surface, kUpdateProgressTop, width, height);
  const std::string lines = LastStatusLines(status, kUpdateProgressLines);
  if (!lines.empty()) {
    font_->DrawText(&surface, lines.c_str(), kMargin, kUpdateProgressTop + kMargin / 2, width - kMargin, height, -1);
  }
}

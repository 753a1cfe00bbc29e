// The text operations of a texture font: measuring, line fitting and the quad
// mesh of one line.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "mesh/MeshData.h"
#include "ui/text3d/TextureFont.h"

namespace {

constexpr float kTexel = 1.0f / 512.0f;
constexpr float kLineTop = kTexel;
// A line runs from 0 down to -1 and quads reach 1/512 past both ends, so the full height is 1 +
// 2/512 = 1.00390625. kRowScale is its reciprocal and turns a height above kLineBottom into a
// fraction from 0 to 1, so these values must change together.
constexpr float kLineBottom = -1.0019531f;
constexpr float kRowScale = 0.99610895f;
constexpr uint32_t kTextMeshFlag = 0x2000000;

// The unsigned cast keeps codes above 127 from becoming negative table indexes where char is
// signed. Callers also pass the terminator's index, which reads as 0.
uint8_t At(const char* text, size_t i) { return static_cast<uint8_t>(text[i]); }

struct ClipBox {
  float left, top, right, bottom;
};

// Tests the horizontal span only; a glyph that merely touches a clip edge counts as outside.
bool IsVisible(const ClipBox* clip, float x, float b) { return clip == nullptr || !(x >= clip->right || x + b <= clip->left); }

}  // namespace

float CTextureFont::Kern(uint8_t first, uint8_t second) const {
  for (const KerningEntry& entry : kerning_[first]) {
    if (entry.second == second) return entry.amount;
  }
  return 0.0f;
}

// A character's c width and kerning wait in carry for the next character, so the last one adds
// neither unless addLastSpacing is set. Blanks wait in pending until a visible glyph follows. If
// "A" has a + b = 0.6, the blank 0.3 and the carry is 0.1, "A " measures 0.6, or 1.0 with
// keepTrailingBlanks.
float CTextureFont::MeasureText(const char* text, int maxChars, bool keepTrailingBlanks, bool addLastSpacing) const {
  if (text == nullptr || *text == '\0') return 0.0f;
  size_t n = std::strlen(text);
  // A negative maxChars means the whole text.
  if (maxChars >= 0) n = std::min(n, static_cast<size_t>(maxChars));
  float width = 0.0f;
  float pending = 0.0f;
  float carry = 0.0f;
  for (size_t i = 0; i < n; ++i) {
    const uint8_t c = At(text, i);
    float advance = carry + abc_[c].a + abc_[c].b;
    carry = abc_[c].c + Kern(c, At(text, i + 1));
    if (addLastSpacing) {
      advance += carry;
      carry = 0.0f;
    }
    if (c > 32) {
      width = width + pending + advance;
      pending = 0.0f;
    } else {
      pending += advance;
    }
  }
  return keepTrailingBlanks ? width + pending : width;
}

// Returns how many leading characters to take. Unless blanksAreGlyphs is set, blanks join the
// width only when a glyph follows, so trailing blanks cannot overflow the line.
int32_t CTextureFont::FitText(const char* text, float maxWidth, bool atWordStart, bool blanksAreGlyphs,
                              bool beforeOverflow, bool addSpacing, bool stopAtLineFeed) const {
  if (text == nullptr) return 0;
  float carry = 0.0f;
  int32_t lastBreak = -1;
  int32_t prevBreak = -1;
  int32_t wordStart = 0;
  bool newWord = true;
  float width = 0.0f;
  float prevWidth = 0.0f;
  float blanks = 0.0f;
  for (int32_t i = 0; text[i] != '\0'; ++i) {
    const uint8_t c = At(text, static_cast<size_t>(i));
    float advance = carry + abc_[c].a + abc_[c].b;
    carry = abc_[c].c + Kern(c, At(text, static_cast<size_t>(i) + 1));
    if (addSpacing) {
      advance += carry;
      carry = 0.0f;
    }
    if (c < 33 && !blanksAreGlyphs) {
      blanks += advance;
    } else {
      prevBreak = lastBreak;
      lastBreak = i;
      prevWidth = width;
      width = prevWidth + blanks + advance;
      blanks = 0.0f;
    }
    if (newWord) wordStart = i;
    newWord = c < 33;
    // Reaching maxWidth exactly already overflows. With atWordStart, a first word that is too wide
    // is not cut: wordStart is still 0, so the scan runs on to the next word.
    const bool overflow = width >= maxWidth && (!atWordStart || wordStart > 0);
    const bool lineFeed = !overflow && stopAtLineFeed && c == '\n';
    if (lineFeed) wordStart = i + 1;
    if (overflow || lineFeed) {
      if (atWordStart) return wordStart;
      if (beforeOverflow) return prevBreak + 1;
      // Takes the nearer of the two widths, and a tie keeps the overflowing glyph. For maxWidth
      // 2.0, prevWidth 1.7 and width 2.2, the distances are 0.3 and 0.2, so the glyph stays.
      return std::fabs(prevWidth - maxWidth) >= std::fabs(width - maxWidth) ? lastBreak + 1 : prevBreak + 1;
    }
  }
  return lastBreak + 1;
}

MeshData* CTextureFont::BuildTextMesh(const char* text, float* widthOut, const float* clipValues) {
  if (text == nullptr || *text == '\0') return nullptr;
  const ClipBox clipBox = clipValues != nullptr ? ClipBox{clipValues[0], clipValues[1], clipValues[2], clipValues[3]}
                                                : ClipBox{};
  const ClipBox* clip = clipValues != nullptr ? &clipBox : nullptr;
  // Heights grow upwards, so a clip whose top is at -1 or lower, or whose bottom is at 0 or
  // higher, misses the line.
  if (clip != nullptr && (clip->top <= -1.0f || clip->bottom >= 0.0f)) return nullptr;

  // Both passes advance alike, so the second places exactly the quads the first counted.
  const size_t length = std::strlen(text);
  uint32_t visible = 0;
  float x = 0.0f;
  for (size_t i = 0; i < length; ++i) {
    const uint8_t c = At(text, i);
    x += abc_[c].a;
    if (c > 32 && IsVisible(clip, x, abc_[c].b)) ++visible;
    x += abc_[c].b + abc_[c].c + Kern(c, At(text, i + 1));
  }
  if (visible == 0) return nullptr;

  auto* mesh = new MeshData;
  if (!mesh->InitQuadMesh("3d Text", visible, texture_)) {
    delete mesh;
    return nullptr;
  }
  mesh->flags |= kTextMeshFlag;
  const bool topClipped = clip != nullptr && clip->top < 0.0f;
  const bool bottomClipped = clip != nullptr && clip->bottom > kLineBottom;
  const float top = topClipped ? clip->top : kLineTop;
  const float bottom = bottomClipped ? clip->bottom : kLineBottom;

  uint32_t quad = 0;
  float carry = 0.0f;
  x = 0.0f;
  for (size_t i = 0; i < length; ++i) {
    const uint8_t c = At(text, i);
    const GlyphAbcWidths& w = abc_[c];
    x = x + carry + w.a;
    if (c >= 33 && IsVisible(clip, x, w.b)) {
      const GlyphTexRect& r = rects_[c];
      // Clipping a row moves v by the same fraction as the height: a top of -0.5 gives 0.5019531 *
      // 0.99610895 = 0.5, halfway between vBottom and vTop.
      const float vTop = topClipped ? r.vBottom + (r.vTop - r.vBottom) * kRowScale * (top + 1.0019531f) : r.vTop;
      const float vBottom =
          bottomClipped ? r.vBottom + (r.vTop - r.vBottom) * kRowScale * (bottom + 1.0019531f) : r.vBottom;
      float xl = x - kTexel;
      float xr = x + w.b + kTexel;
      float uLeft = r.uLeft;
      float uRight = r.uRight;
      if (clip != nullptr) {
        // The slope is u per unit of x over the widened quad. Both cuts measure from the unclipped
        // xr, so the left cut must come before the right one overwrites xr.
        const float slope = (r.uLeft - r.uRight) / (xl - xr);
        if (x < clip->left) {
          uLeft = r.uRight + slope * (clip->left - xr);
          xl = clip->left;
        }
        if (x + w.b > clip->right) {
          uRight = r.uRight + slope * (clip->right - xr);
          xr = clip->right;
        }
      }
      const uint32_t v = 4 * quad;
      mesh->allPositions[v] = TVector(0.0f, xl, top);
      mesh->allPositions[v + 1] = TVector(0.0f, xr, top);
      mesh->allPositions[v + 2] = TVector(0.0f, xr, bottom);
      mesh->allPositions[v + 3] = TVector(0.0f, xl, bottom);
      mesh->uvs[v] = {uLeft, vTop};
      mesh->uvs[v + 1] = {uRight, vTop};
      mesh->uvs[v + 2] = {uRight, vBottom};
      mesh->uvs[v + 3] = {uLeft, vBottom};
      ++quad;
    }
    x += w.b;
    carry = w.c + Kern(c, At(text, i + 1));
  }
  // Leaves out the last character's c width but includes trailing blanks; the early null returns
  // leave widthOut untouched.
  if (widthOut != nullptr) *widthOut = x;

  mesh->smoothingGroups.assign(mesh->faces.size(), 1u);
  mesh->ComputeUvRange();
  mesh->ComputeFaceNormals();
  mesh->SetUniformNormal(1.0f, 0.0f, 0.0f);
  mesh->BuildVertexGroups();
  mesh->ComputeBounds();
  mesh->CheckTextureCoverage();
  mesh->UpdateTextureFlags();
  return mesh;
}

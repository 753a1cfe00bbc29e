/*
 * Reduces an image's colours to a palette and codes its rows as byte operations. QuantizeColours
 * counts 16-bit colours and merges them until they fit, and NearestPaletteIndex maps a colour to
 * an entry. EncodeQmRow takes pixels whose indices are ready and classifies each one in the light
 * of the pending operation, so that neighbours of one class share an operation. Packing,
 * quantizing and searching need the same is565, since ColourDistance unpacks the channels by it.
 */
#include "ui/image/QmEncoder.h"

#include <algorithm>
#include <array>

// In 5-6-5, B 8, G 128, R 255 becomes 0xF800 | 0x400 | 1 = 0xFC01; the low bits are cut off, not
// rounded.
uint16_t PackLayoutColour(const uint8_t* bgr, bool is565) {
  if (is565) return static_cast<uint16_t>((bgr[2] & 0xF8) << 8 | (bgr[1] & 0xFC) << 3 | bgr[0] >> 3);
  return static_cast<uint16_t>((bgr[2] & 0xF8) << 7 | (bgr[1] & 0xF8) << 2 | bgr[0] >> 3);
}

namespace {

// Green has 6 bits in 5-6-5 and so weighs more: black to full green is 63 * 63 = 3969, black to
// full red 31 * 31 = 961.
int ColourDistance(uint16_t a, uint16_t b, bool is565) {
  int dr, dg, db;
  if (is565) {
    dr = (a >> 11 & 31) - (b >> 11 & 31), dg = (a >> 5 & 63) - (b >> 5 & 63);
  } else {
    dr = (a >> 10 & 31) - (b >> 10 & 31), dg = (a >> 5 & 31) - (b >> 5 & 31);
  }
  db = (a & 31) - (b & 31);
  return dr * dr + dg * dg + db * db;
}

struct ListedColour {
  uint16_t colour;
  uint32_t count;
  int partner;  // colour value of the partner, -1 for none
  float score;
};

// One ordering pass: entry i takes every later entry whose key is larger, up
// to the first one that is not.
template <typename Key>
void OrderingPass(std::vector<ListedColour>& list, Key key) {
  // The inner loop stops at the first key that is not larger, so the list need not end up fully
  // sorted: keys 1, 3, 2 become 3, 2, 1, but 2, 2, 5 become 2, 5, 2.
  for (size_t i = 0; i + 1 < list.size(); ++i) {
    for (size_t j = i + 1; j < list.size() && key(list[j]) > key(list[i]); ++j) std::swap(list[i], list[j]);
  }
}

void ChoosePartner(std::vector<ListedColour>& list, size_t index, bool is565) {
  int best = -1;
  int bestDistance = 0;
  for (size_t j = 0; j < list.size(); ++j) {
    if (j == index) continue;
    const int distance = ColourDistance(list[index].colour, list[j].colour, is565);
    if (best < 0 || distance < bestDistance) {
      best = static_cast<int>(j);
      bestDistance = distance;
    }
  }
  // The partner is kept as a colour, not an index, because the ordering passes move entries. The
  // score is low for rare colours with a close neighbour.
  list[index].partner = best < 0 ? -1 : list[best].colour;
  list[index].score = static_cast<float>(list[index].count) * static_cast<float>(bestDistance);
}

}  // namespace

std::vector<uint16_t> QuantizeColours(const std::vector<uint16_t>& colours, bool is565, int maxColours) {
  std::vector<uint32_t> counts(65536, 0);
  for (uint16_t c : colours) ++counts[c];
  std::vector<ListedColour> list;
  for (uint32_t c = 0; c < 65536; ++c) {
    if (counts[c] != 0) list.push_back(ListedColour{static_cast<uint16_t>(c), counts[c], -1, 0.0f});
  }
  maxColours = std::max(maxColours, 1);
  if (static_cast<int>(list.size()) <= maxColours) {
    OrderingPass(list, [](const ListedColour& e) { return e.count; });
  } else {
    int removed = -1;
    while (static_cast<int>(list.size()) > maxColours) {
      for (size_t i = 0; i < list.size(); ++i) {
        // In the first round every partner is -1, so all entries choose; later, those whose
        // partner was just removed choose again, so no entry keeps pointing at a colour that is
        // gone.
        if (list[i].partner < 0 || list[i].partner == removed) ChoosePartner(list, i, is565);
      }
      OrderingPass(list, [](const ListedColour& e) { return e.score; });
      const ListedColour last = list.back();
      list.pop_back();
      removed = last.colour;
      // The partner inherits the count, so the counts still add up to the number of input colours:
      // 3 merged into 10 leaves 13.
      for (ListedColour& entry : list) {
        if (entry.colour == last.partner) entry.count += last.count;
      }
    }
  }
  std::vector<uint16_t> palette;
  for (const ListedColour& entry : list) palette.push_back(entry.colour);
  return palette;
}

int NearestPaletteIndex(const std::vector<uint16_t>& palette, uint16_t colour, bool is565) {
  const auto exact = std::find(palette.begin(), palette.end(), colour);
  if (exact != palette.end()) return static_cast<int>(exact - palette.begin());
  int best = 0;
  int bestDistance = -1;
  for (size_t i = 0; i < palette.size(); ++i) {
    const int distance = ColourDistance(palette[i], colour, is565);
    if (bestDistance < 0 || distance < bestDistance) {
      best = static_cast<int>(i);
      bestDistance = distance;
    }
  }
  return best;
}

namespace {

constexpr int kSkip = 1, kBlend = 2, kShadow = 4, kConstShadow = 5, kRun = 0x80, kLiteral = 0xC0;

bool FourEqual(const uint8_t* values, int at, int width) {
  if (values == nullptr || at + 4 > width) return false;
  return values[at] == values[at + 1] && values[at] == values[at + 2] && values[at] == values[at + 3];
}

bool ColourBytesInGroupsOfFour(const uint8_t* bgr, int at, int width) {
  if (at + 4 > width) return false;
  const uint8_t* p = bgr + 3 * at;
  for (int group = 0; group < 3; ++group) {
    const uint8_t* g = p + 4 * group;
    if (g[1] != g[0] || g[2] != g[0] || g[3] != g[0]) return false;
  }
  return true;
}

// previousClass is the kind of the pending operation, 0 at the start of a row, so x - 1 is read
// only after a first pixel. Strength 31 is opaque, 0 is skipped, black in between becomes a shadow
// without an index, and other colours blend.
int ClassWithAlpha(const QmRowPixels& row, int x, int previousClass) {
  const int alpha = row.alphas[x];
  const uint8_t* bgr = row.bgr + 3 * x;
  const int remaining = row.width - x;
  if (alpha == 31) {
    // The last four opaque pixels are literals even inside a run: ten equal ones give a run of 6
    // and a literal of 4.
    if (remaining < 5) return kLiteral;
    if (previousClass == kRun) return row.indices[x] == row.indices[x - 1] ? kRun : kLiteral;
    return FourEqual(row.indices, x, row.width) && FourEqual(row.alphas, x, row.width) ? kRun : kLiteral;
  }
  if (alpha == 0) return kSkip;
  if (previousClass == kConstShadow && alpha == row.alphas[x - 1]) {
    if (bgr[0] != 0) return kBlend;
    if (bgr[1] == 0 && bgr[2] == 0) return kConstShadow;
  }
  if (bgr[0] != 0 || bgr[1] != 0 || bgr[2] != 0) return kBlend;
  return FourEqual(row.alphas, x, row.width) && ColourBytesInGroupsOfFour(row.bgr, x, row.width) ? kConstShadow
                                                                                                 : kShadow;
}

int ClassWithoutAlpha(const QmRowPixels& row, int x, int previousClass) {
  if (row.keyed != nullptr && row.keyed[x] != 0) return kSkip;
  // A changed index costs one literal before another run can start: four 5s followed by eight 7s
  // become a run of 4, one literal and a run of 7.
  if (previousClass == kRun) return row.indices[x] == row.indices[x - 1] ? kRun : kLiteral;
  return row.width - x >= 5 && FourEqual(row.indices, x, row.width) ? kRun : kLiteral;
}

struct PendingOp {
  int kind = 0;
  int count = 0;
  uint8_t single = 0;  // the one payload byte of runs and one-strength shadows
  std::vector<uint8_t> payload;
};

void Flush(const PendingOp& op, std::vector<uint8_t>& out) {
  if (op.count == 0) return;
  if (op.kind == kRun || op.kind == kLiteral) {
    out.push_back(static_cast<uint8_t>(op.kind + op.count));
  } else {
    out.push_back(static_cast<uint8_t>(op.kind));
    out.push_back(static_cast<uint8_t>(op.count & 0xFF));
    out.push_back(static_cast<uint8_t>(op.count >> 8));
  }
  if (op.kind == kRun || op.kind == kConstShadow) {
    out.push_back(op.single);
  } else {
    out.insert(out.end(), op.payload.begin(), op.payload.end());
  }
}

}  // namespace

size_t EncodeQmRow(const QmRowPixels& row, std::vector<uint8_t>& out) {
  const size_t start = out.size();
  PendingOp op;
  for (int x = 0; x < row.width; ++x) {
    const int kind = row.alphas != nullptr ? ClassWithAlpha(row, x, op.kind) : ClassWithoutAlpha(row, x, op.kind);
    const uint8_t alpha = row.alphas != nullptr ? row.alphas[x] : 31;
    const uint8_t single = kind == kConstShadow ? alpha : row.indices[x];
    // The count shares the code byte, so 63 is the ceiling: 0x80 + 63 = 0xBF stays below the
    // literal codes, and 0xC0 + 63 = 0xFF still fits.
    const bool shortFull = (kind == kRun || kind == kLiteral) && op.count == 63;
    const bool singleDiffers = (kind == kRun || kind == kConstShadow) && op.count > 0 && single != op.single;
    if (kind != op.kind || shortFull || singleDiffers || op.count == 0xFFFF) {
      Flush(op, out);
      op = PendingOp{kind, 0, single, {}};
    }
    ++op.count;
    if (kind == kBlend) {
      op.payload.push_back(row.indices[x]);
      op.payload.push_back(alpha);
    } else if (kind == kLiteral) {
      op.payload.push_back(row.indices[x]);
    } else if (kind == kShadow) {
      op.payload.push_back(alpha);
    }
  }
  if (op.kind != kSkip) Flush(op, out);  // a trailing skip becomes the end byte
  out.push_back(0);
  return out.size() - start;
}

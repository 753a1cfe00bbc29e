/*
 * Builds QM, Q2, BMP, TGA and TIFF pictures as byte vectors from caller-supplied pixels or row
 * operations. The coded formats reserve a size field and a table of row offsets and patch them
 * once positions are known. PackQmBody takes a finished QM picture and recompresses the part
 * behind its palette through EncodeQmBodyStream, which plans steps, builds tables of likely
 * following bytes and writes a bit stream. Buffers are indexed without length checks, so callers
 * must pass data matching the dimensions.
 */
#include "tools/ImageWriter.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "framework/ByteWriter.h"

namespace {

// Sum of the fields QmHeader writes: 17 bytes up to the constant 3, then 16 zeros. The palette
// starts here.
constexpr size_t kQmHeader = 33;

// Field positions matter to other code: the size is at 2, the colour count at 11, and the first
// zero after the layout at 14.
void QmHeader(ByteWriter& out, uint32_t size, int width, int height, bool coded, size_t colours, uint8_t layout) {
  out.Bytes("QM", 2);
  out.U32(size);
  out.I16(static_cast<int16_t>(width));
  out.I16(static_cast<int16_t>(height));
  out.U8(coded ? 1 : 0);
  out.I16(static_cast<int16_t>(colours));
  out.U8(layout);
  out.U8(0);
  out.U8(0);
  out.U8(3);
  out.Zeros(16);
}

void QmRow(const std::vector<QmRowOp>& ops, ByteWriter& out) {
  for (const QmRowOp& op : ops) {
    if (op.code >= 0x80) {
      const int count = op.code == 0x80 ? op.count : static_cast<int>(op.data.size());
      // Codes from 0x80 up carry the count in their low bits: a run of 5 under 0x80 is written as
      // 0x85.
      out.U8(static_cast<uint8_t>(op.code + count));
      if (op.code == 0x80) {
        out.U8(op.value);
      } else {
        out.Bytes(op.data.data(), op.data.size());
      }
      continue;
    }
    out.U8(op.code);
    // Codes 1 and 5 take their length from the operation's count. The others derive it from the
    // data, where code 2 uses two bytes per pixel, so 6 bytes make 3 pixels.
    const bool counted = op.code == 1 || op.code == 5;
    const size_t perPixel = op.code == 2 ? 2 : 1;
    out.U16(static_cast<uint16_t>(counted ? op.count : static_cast<int>(op.data.size() / perPixel)));
    if (op.code == 5) out.U8(op.value);
    if (!counted) out.Bytes(op.data.data(), op.data.size());
  }
  // A zero byte ends the row.
  out.U8(0);
}

// Packs values lowest bit first and fills each byte from its lowest bit; unused high bits of the
// last byte stay zero.
class BitWriter {
 public:
  void Put(uint32_t value, int width) {
    for (int i = 0; i < width; ++i, ++bits_) {
      if (bits_ % 8 == 0) bytes_.push_back(0);
      bytes_.back() = static_cast<uint8_t>(bytes_.back() | ((value >> i) & 1u) << (bits_ % 8));
    }
  }
  uint32_t Bits() const { return bits_; }
  // Leaves the bit count as it was, so nothing may be put after the bytes have been taken.
  std::vector<uint8_t> Take() { return std::move(bytes_); }

 private:
  std::vector<uint8_t> bytes_;
  uint32_t bits_ = 0;
};

// The coded symbols in order: (context, byte, run length or 0 for none).
struct CodedStep {
  uint8_t context;
  uint8_t value;
  uint32_t run;
};

// Describes each byte by the one before it. The first byte has no predecessor and gets no step;
// the caller writes it separately. The body 7 7 7 9 gives (7, 7, run 2) and then (7, 9, no run).
std::vector<CodedStep> PlanSteps(const std::vector<uint8_t>& body) {
  std::vector<CodedStep> steps;
  size_t i = 1;
  while (i < body.size()) {
    const uint8_t previous = body[i - 1];
    if (body[i] != previous) {
      steps.push_back(CodedStep{previous, body[i], 0});
      ++i;
      continue;
    }
    // The cap of 273 is the longest run PutRun can express, 18 + 255; what remains starts another
    // step.
    uint32_t run = 0;
    while (i + run < body.size() && body[i + run] == previous && run < 273) ++run;
    steps.push_back(CodedStep{previous, previous, run});
    i += run;
  }
  return steps;
}

// Zero serves as the escape to the next wider field, so a run must be at least 1. Run 3 takes 2
// bits, run 10 is 0 and then 7 in 4 bits, and run 19 is two zero fields and then 1 in 8 bits.
void PutRun(BitWriter& bits, uint32_t run) {
  if (run <= 3) {
    bits.Put(run, 2);
  } else if (run <= 18) {
    bits.Put(0, 2);
    bits.Put(run - 3, 4);
  } else {
    bits.Put(0, 2);
    bits.Put(0, 4);
    bits.Put(run - 18, 8);
  }
}

}  // namespace

std::vector<uint8_t> WriteQmRaw(int width, int height, const std::vector<uint16_t>& palette,
                                const std::vector<uint8_t>& indices, uint8_t layout) {
  ByteWriter out;
  QmHeader(out, static_cast<uint32_t>(kQmHeader + 2 * palette.size() + indices.size()), width, height, false,
           palette.size(), layout);
  for (uint16_t c : palette) out.U16(c);
  out.Bytes(indices.data(), indices.size());
  return out.Take();
}

// Row offsets count from the start of the picture. The total size is unknown until the rows are
// written, so it goes in as 0 and is patched at offset 2.
std::vector<uint8_t> WriteQmCoded(int width, int height, const std::vector<uint16_t>& palette,
                                  const std::vector<std::vector<QmRowOp>>& rows, uint8_t layout) {
  ByteWriter out;
  QmHeader(out, 0, width, height, true, palette.size(), layout);
  for (uint16_t c : palette) out.U16(c);
  const size_t table = out.Size();
  out.Zeros(4 * rows.size());
  for (size_t y = 0; y < rows.size(); ++y) {
    out.PatchU32(table + 4 * y, static_cast<uint32_t>(out.Size()));
    QmRow(rows[y], out);
  }
  out.PatchU32(2, static_cast<uint32_t>(out.Size()));
  return out.Take();
}

// The stream holds 256 tables, the first body byte, then the steps. A table is a 3-bit code width
// k followed by 2^k - 1 bytes; the remaining code, all ones, is the escape for bytes outside the
// table.
std::vector<uint8_t> EncodeQmBodyStream(const std::vector<uint8_t>& body, uint32_t* bitCount) {
  BitWriter bits;
  if (body.empty()) {
    *bitCount = 0;
    return {};
  }
  const std::vector<CodedStep> steps = PlanSteps(body);
  // Per context: the following bytes, most frequent first, at most 15.
  std::array<std::vector<uint8_t>, 256> symbols;
  {
    std::vector<std::array<uint32_t, 256>> counts(256);
    for (auto& c : counts) c.fill(0);
    for (const CodedStep& step : steps) ++counts[step.context][step.value];
    for (int c = 0; c < 256; ++c) {
      std::vector<uint8_t> order;
      for (int v = 0; v < 256; ++v) {
        if (counts[c][v] != 0) order.push_back(static_cast<uint8_t>(v));
      }
      // Stable sorting leaves equally frequent bytes in ascending order, so the same body always
      // yields the same stream.
      std::stable_sort(order.begin(), order.end(), [&](uint8_t a, uint8_t b) { return counts[c][a] > counts[c][b]; });
      // Fifteen symbols plus the escape fill the 16 codes of the widest width, 4 bits.
      if (order.size() > 15) order.resize(15);
      symbols[c] = order;
    }
  }
  std::array<int, 256> widths{};
  for (int c = 0; c < 256; ++c) {
    // Finds the smallest width that holds the symbols: none need 0 bits, 3 need 2, and 4 need 3,
    // with the table then padded by three zero bytes.
    int k = 0;
    while ((1u << k) - 1 < symbols[c].size()) ++k;
    widths[c] = k;
    bits.Put(static_cast<uint32_t>(k), 3);
    for (int i = 0; i < (1 << k) - 1; ++i) bits.Put(i < static_cast<int>(symbols[c].size()) ? symbols[c][i] : 0, 8);
  }
  bits.Put(body[0], 8);
  for (const CodedStep& step : steps) {
    const std::vector<uint8_t>& table = symbols[step.context];
    const auto found = std::find(table.begin(), table.end(), step.value);
    const int k = widths[step.context];
    if (found != table.end()) {
      bits.Put(static_cast<uint32_t>(found - table.begin()), k);
    } else {
      // The byte isn't among the context's frequent ones, so the escape is followed by its full 8
      // bits.
      bits.Put((1u << k) - 1, k);
      bits.Put(step.value, 8);
    }
    // A run length is present only when the byte repeats its predecessor, which a reader can tell
    // from the decoded byte.
    if (step.run != 0) PutRun(bits, step.run);
  }
  *bitCount = bits.Bits();
  return bits.Take();
}

// Needs a complete header and palette in the input. Those are copied as they are, so the size
// field keeps the unpacked length; the bit count and the stream replace the body.
std::vector<uint8_t> PackQmBody(const std::vector<uint8_t>& qm) {
  int16_t colours;
  std::memcpy(&colours, qm.data() + 11, 2);
  const size_t prefix = kQmHeader + 2 * static_cast<size_t>(colours);
  const std::vector<uint8_t> body(qm.begin() + static_cast<ptrdiff_t>(prefix), qm.end());
  uint32_t bitCount = 0;
  const std::vector<uint8_t> stream = EncodeQmBodyStream(body, &bitCount);
  ByteWriter out;
  out.Bytes(qm.data(), prefix);
  out.U32(bitCount);
  out.Bytes(stream.data(), stream.size());
  std::vector<uint8_t> packed = out.Take();
  // Byte 14 is the zero that QmHeader writes after the layout; here it marks the body as packed.
  packed[14] = 1;
  return packed;
}

std::vector<uint8_t> WriteQ2Raw(int width, int height, uint32_t layout, const std::vector<uint16_t>& pixels) {
  ByteWriter out;
  out.Bytes("Q2", 2);
  out.U32(100);
  // The header is 55 bytes: 2 for the letters, five 4-byte fields, one flag and 32 zeros. Pixels
  // take 2 bytes each.
  out.U32(static_cast<uint32_t>(55 + 2 * pixels.size()));
  out.U32(static_cast<uint32_t>(width));
  out.U32(static_cast<uint32_t>(height));
  out.U32(layout);
  out.U8(0);
  out.Zeros(32);
  for (uint16_t p : pixels) out.U16(p);
  return out.Take();
}

std::vector<uint8_t> WriteQ2Coded(int width, int height, uint32_t layout, const std::vector<std::vector<Q2RowOp>>& rows) {
  ByteWriter out;
  out.Bytes("Q2", 2);
  out.U32(100);
  out.U32(0);
  out.U32(static_cast<uint32_t>(width));
  out.U32(static_cast<uint32_t>(height));
  out.U32(layout);
  out.U8(1);
  out.Zeros(32);
  const size_t table = out.Size();
  out.Zeros(4 * rows.size());
  for (size_t y = 0; y < rows.size(); ++y) {
    out.PatchU32(table + 4 * y, static_cast<uint32_t>(out.Size()));
    for (const Q2RowOp& op : rows[y]) {
      out.U8(op.code);
      // Code 1 has only a count and no colours. Code 2 writes an alpha after each colour, so its
      // alpha list must be at least as long as the colour list.
      out.U16(static_cast<uint16_t>(op.code == 1 ? op.count : static_cast<int>(op.colours.size())));
      for (size_t i = 0; op.code != 1 && i < op.colours.size(); ++i) {
        out.U16(op.colours[i]);
        if (op.code == 2) out.U8(op.alphas[i]);
      }
    }
    out.U8(0);
  }
  // Offset 6 is the size field, after the two letters and the first 4-byte number.
  out.PatchU32(6, static_cast<uint32_t>(out.Size()));
  return out.Take();
}

std::vector<uint8_t> WriteBmp(int width, int height, int bitCount, const std::vector<uint8_t>& rows, bool topDown) {
  const size_t bytes = static_cast<size_t>(bitCount / 8);
  // BMP rows are padded to a multiple of four bytes: 3 pixels of 24 bits are 9 bytes and take 12.
  const size_t rowBytes = (static_cast<size_t>(width) * bitCount + 31) / 32 * 4;
  // An 8-bit picture needs 256 palette entries of 4 bytes, written as zeros below.
  const size_t colourTable = bitCount == 8 ? 1024 : 0;
  ByteWriter out;
  out.Bytes("BM", 2);
  out.U32(static_cast<uint32_t>(54 + colourTable + rowBytes * height));
  out.U32(0);
  out.U32(static_cast<uint32_t>(54 + colourTable));
  out.U32(40);
  out.I32(width);
  out.I32(topDown ? -height : height);
  out.U16(1);
  out.U16(static_cast<uint16_t>(bitCount));
  out.Zeros(24);
  out.Zeros(colourTable);
  for (int r = 0; r < height; ++r) {
    // Input rows come top row first without padding. BMP normally stores the bottom row first, and
    // a negative height declares the opposite order.
    const int y = topDown ? r : height - 1 - r;
    out.Bytes(rows.data() + static_cast<size_t>(y) * width * bytes, width * bytes);
    out.Zeros(rowBytes - width * bytes);
  }
  return out.Take();
}

std::vector<uint8_t> WriteTga(int width, int height, int bits, const std::vector<uint8_t>& pixels, bool runLength) {
  const size_t bytes = static_cast<size_t>(bits / 8);
  ByteWriter out;
  out.U8(0);
  out.U8(0);
  out.U8(runLength ? 10 : 2);
  out.Zeros(9);
  out.U16(static_cast<uint16_t>(width));
  out.U16(static_cast<uint16_t>(height));
  out.U8(static_cast<uint8_t>(bits));
  out.U8(0);
  // The stream of pixels bottom row first.
  std::vector<uint8_t> stream;
  for (int y = height - 1; y >= 0; --y) {
    const uint8_t* row = pixels.data() + static_cast<size_t>(y) * width * bytes;
    stream.insert(stream.end(), row, row + width * bytes);
  }
  if (!runLength) {
    out.Bytes(stream.data(), stream.size());
    return out.Take();
  }
  const size_t count = stream.size() / bytes;
  size_t i = 0;
  while (i < count) {
    // Seven bits hold the length minus one, so a packet covers at most 128 pixels: a run of 5 has
    // the head byte 0x84. Packets are cut from the whole stream and may cross row ends.
    size_t run = 1;
    while (i + run < count && run < 128 && std::memcmp(&stream[(i + run) * bytes], &stream[i * bytes], bytes) == 0) ++run;
    if (run > 1) {
      out.U8(static_cast<uint8_t>(0x80 | (run - 1)));
      out.Bytes(&stream[i * bytes], bytes);
    } else {
      size_t literal = 1;
      // A literal stops before a pixel that equals its successor, leaving it to start a run: A B C
      // C becomes a literal of 2 and a run of 2. The last pixel has no successor and is taken
      // without a comparison.
      while (i + literal < count && literal < 128 &&
             (i + literal + 1 >= count ||
              std::memcmp(&stream[(i + literal) * bytes], &stream[(i + literal + 1) * bytes], bytes) != 0)) {
        ++literal;
      }
      out.U8(static_cast<uint8_t>(literal - 1));
      out.Bytes(&stream[i * bytes], literal * bytes);
      run = literal;
    }
    i += run;
  }
  return out.Take();
}

namespace {

// Swaps bytes before handing them to the little-endian writer; raw bytes go straight to the public
// member.
class EndianWriter {
 public:
  explicit EndianWriter(bool bigEndian) : big_(bigEndian) {}
  void U16(uint16_t v) { big_ ? out.U16(static_cast<uint16_t>(v >> 8 | v << 8)) : out.U16(v); }
  void U32(uint32_t v) { big_ ? out.U32(__builtin_bswap32(v)) : out.U32(v); }
  void PatchU32(size_t at, uint32_t v) { out.PatchU32(at, big_ ? __builtin_bswap32(v) : v); }
  // A directory entry whose value fits the 4-byte field.
  void Entry(uint16_t tag, uint16_t type, uint32_t value) {
    U16(tag);
    U16(type);
    U32(1);
    // A 16-bit value fills the first half of the 4-byte field in either byte order, so 3 in
    // big-endian is 00 03 00 00; writing it as 32 bits would put it in the wrong half.
    if (type == 3) {
      U16(static_cast<uint16_t>(value));
      U16(0);
    } else {
      U32(value);
    }
  }
  ByteWriter out;

 private:
  bool big_;
};

}  // namespace

std::vector<uint8_t> WriteTiff(int width, int height, int samples, const std::vector<uint8_t>& pixels, bool bigEndian,
                               int rowsPerStrip, bool longSizes, uint16_t compression) {
  // Out-of-range strip heights, and pictures without exactly 3 samples, fall back to one strip.
  if (rowsPerStrip <= 0 || rowsPerStrip > height || samples != 3) rowsPerStrip = height;
  EndianWriter w(bigEndian);
  w.out.Bytes(bigEndian ? "MM" : "II", 2);
  w.U16(42);
  const size_t directoryAt = 4;
  w.U32(0);
  // Pixels at 8, then the strip offsets, then the directory.
  const size_t pixelsAt = w.out.Size();
  w.out.Bytes(pixels.data(), pixels.size());
  const size_t rowBytes = static_cast<size_t>(width) * samples;
  // Rounds up so that a shorter last strip counts: 10 rows at 4 per strip make 3.
  const int strips = (height + rowsPerStrip - 1) / rowsPerStrip;
  uint32_t stripValue = static_cast<uint32_t>(pixelsAt);
  if (rowsPerStrip != height) {
    stripValue = static_cast<uint32_t>(w.out.Size());
    for (int s = 0; s < strips; ++s) w.U32(static_cast<uint32_t>(pixelsAt + rowBytes * rowsPerStrip * s));
  }
  // TIFF requires the directory to begin at an even offset.
  if (w.out.Size() % 2 != 0) w.out.U8(0);
  w.PatchU32(directoryAt, static_cast<uint32_t>(w.out.Size()));
  // The count must equal the number of entries below, and TIFF wants their tags in ascending
  // order.
  w.U16(8);
  const uint16_t sizeType = longSizes ? 4 : 3;
  w.Entry(256, sizeType, static_cast<uint32_t>(width));
  w.Entry(257, sizeType, static_cast<uint32_t>(height));
  w.Entry(259, 3, compression);
  w.Entry(273, 4, stripValue);
  w.Entry(274, 3, 1);
  w.Entry(277, 3, static_cast<uint32_t>(samples));
  w.Entry(278, 3, static_cast<uint32_t>(rowsPerStrip));
  w.Entry(284, 3, 1);
  // A zero offset to the next directory ends the chain.
  w.U32(0);
  return w.out.Take();
}

// Covers the row with runs only, a lone pixel being a run of 1. A row of 100 equal pixels gives
// runs of 63 and 37, ready for WriteQmCoded.
std::vector<QmRowOp> QmRunsOfRow(const uint8_t* row, int width) {
  constexpr int kRunLimit = 63;  // a run holds its count in six bits
  std::vector<QmRowOp> ops;
  for (int x = 0; x < width;) {
    int end = x;
    while (end < width && end - x < kRunLimit && row[end] == row[x]) ++end;
    ops.push_back(QmRowOp{0x80, end - x, row[x], {}});
    x = end;
  }
  return ops;
}

// Reading a 1024 x 1024 mipmapped texture file coded as JPEG and as LZO,
// against decoding the same streams with libjpeg-turbo and liblzo2 directly.
// The "overhead" counter of the file benchmarks is their time over the direct
// one of the same run (aim: 1.15 or less).
#include <benchmark/benchmark.h>
#include <jpeglib.h>
#include <lzo/lzo1x.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/DebugSink.h"
#include "render/Texture.h"
#include "render/TextureFile.h"

namespace {

// Builds one picture, has CTexture write it as a texture file in memory, and times two ways of
// decoding that file: through CTexture, and by walking the file's offset tables and giving each
// mip level's stream to the library. The direct decoders rely on the exact file layout, so a
// change to what Serialize writes must be matched in the offsets here.
constexpr uint32_t kSide = 1024;
// 1024 halves ten times to reach 1, which makes eleven levels with the full-size one.
constexpr uint32_t kLevels = 11;
// Version, cube flag, the 96 bytes of fields, the bitmap record's 16 bytes and its header.
constexpr size_t kPayloadStart = 2 + 4 + 96 + 16 + 52;

// The generator starts from a fixed seed, so each run codes the same picture. The noise, 0 to 7,
// breaks up the runs of equal pixels that x / 4 alone would give; near the right edge the sum can
// pass 255 and wraps in the byte.
std::vector<uint8_t> Picture() {
  std::vector<uint8_t> pixels(static_cast<size_t>(kSide) * kSide * 4);
  uint32_t noise = 12345;
  for (uint32_t y = 0; y < kSide; ++y) {
    for (uint32_t x = 0; x < kSide; ++x) {
      noise = noise * 214013u + 2531011u;
      uint8_t* p = &pixels[(static_cast<size_t>(y) * kSide + x) * 4];
      p[0] = static_cast<uint8_t>(x / 4 + ((noise >> 16) & 7));
      p[1] = static_cast<uint8_t>(y / 4);
      p[2] = static_cast<uint8_t>((x ^ y) / 8);
      p[3] = 0xFF;
    }
  }
  return pixels;
}

// Coded once per mode and kept, and Compare asks for it before its loop, so encoding is never
// timed. The mode indexes the array and must be 0 to 3.
const std::vector<uint8_t>& File(int mode) {
  static std::vector<uint8_t> files[4];
  if (files[mode].empty()) {
    const std::vector<uint8_t> pixels = Picture();
    CTexture texture;
    texture.Create(pixels.data(), 4, kSide, kSide, 0xFF0000, 0xFF00, 0xFF, 0xFF000000u, 0x10, "bench", true);
    texture.Serialize(files[mode], mode);
  }
  return files[mode];
}

// Copied rather than read through a pointer because the tables start at byte 170, which is not a
// multiple of four. The caller keeps at + 4 within the bytes.
uint32_t Word(const std::vector<uint8_t>& bytes, size_t at) {
  uint32_t value = 0;
  std::memcpy(&value, bytes.data() + at, 4);
  return value;
}

double ReadFile(const std::vector<uint8_t>& file) {
  const auto start = std::chrono::steady_clock::now();
  CTexture texture;
  const bool ok = texture.ReadData(file.data(), static_cast<uint32_t>(file.size()), 0, false, true);
  benchmark::DoNotOptimize(ok);
  benchmark::DoNotOptimize(texture.GetBitmap()->pixels);
  // The time is taken before the texture is destroyed; the direct decoders likewise leave out
  // freeing their buffer.
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double DecodeJpegDirectly(const std::vector<uint8_t>& file) {
  const auto start = std::chrono::steady_clock::now();
  // Eleven words are passed over from byte 170, the stream positions follow at 214, and the
  // streams begin at 258. Positions count from there.
  const size_t positions = kPayloadStart + kLevels * 4;
  const size_t streams = positions + kLevels * 4;
  // Sized for the largest level at three bytes a pixel; each smaller level overwrites the one
  // before.
  std::unique_ptr<uint8_t[]> out(new uint8_t[static_cast<size_t>(kSide) * kSide * 3]);
  for (uint32_t i = 0; i < kLevels; ++i) {
    const size_t begin = streams + Word(file, positions + i * 4);
    // A stream ends where the next begins, and the last one at the end of the file.
    const size_t end = i + 1 < kLevels ? streams + Word(file, positions + (i + 1) * 4) : file.size();
    jpeg_decompress_struct info;
    jpeg_error_mgr errors;
    // Must be set before the decompressor is created, which already reports errors through it. The
    // standard handler exits the process on a fatal error.
    info.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, file.data() + begin, static_cast<unsigned long>(end - begin));
    jpeg_read_header(&info, TRUE);
    jpeg_start_decompress(&info);
    while (info.output_scanline < info.output_height) {
      JSAMPROW row = out.get() + static_cast<size_t>(info.output_scanline) * info.output_width * 3;
      jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
  }
  benchmark::DoNotOptimize(out.get());
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double DecodeLzoDirectly(const std::vector<uint8_t>& file) {
  const auto start = std::chrono::steady_clock::now();
  const size_t blocks = kPayloadStart + kLevels * 4;
  // Holds all levels end to end: they total 5,592,404 bytes, and the 4 / 3 rounds down to
  // 5,592,405 before the 16 spare ones.
  std::unique_ptr<uint8_t[]> out(new uint8_t[static_cast<size_t>(kSide) * kSide * 4 * 4 / 3 + 16]);
  uint32_t begin = 0;
  size_t filled = 0;
  for (uint32_t i = 0; i < kLevels; ++i) {
    // Unlike the JPEG table, this one holds where each block ends, so the previous end is the next
    // beginning.
    const uint32_t end = Word(file, kPayloadStart + i * 4);
    // Capacity going in, decoded length coming out. Each level has a quarter of the bytes of the
    // one above: 4,194,304, then 1,048,576, down to 4 for the single pixel.
    lzo_uint size = (static_cast<size_t>(kSide) * kSide * 4) >> (2 * i);
    lzo1x_decompress_safe(file.data() + blocks + begin, end - begin, out.get() + filled, &size, nullptr);
    filled += size;
    begin = end;
  }
  benchmark::DoNotOptimize(out.get());
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Alternates the two decoders in one loop so both see the same machine state.
void Compare(benchmark::State& state, int mode, double (*direct)(const std::vector<uint8_t>&)) {
  platform::DebugCapture quiet;
  const std::vector<uint8_t>& file = File(mode);
  double ours = 0, theirs = 0;
  for (auto _ : state) {
    ours += ReadFile(file);
    theirs += direct(file);
  }
  state.counters["ours_ms"] = benchmark::Counter(ours * 1000, benchmark::Counter::kAvgIterations);
  state.counters["direct_ms"] = benchmark::Counter(theirs * 1000, benchmark::Counter::kAvgIterations);
  // A ratio of the summed times, so 23 ms against 20 ms gives 1.15.
  state.counters["overhead"] = theirs > 0 ? ours / theirs : 0;
}

// The mode and the decoder must go together, as each decoder understands only its own table
// layout.
void BM_JpegTextureFile(benchmark::State& state) { Compare(state, kTextureModeJpeg, DecodeJpegDirectly); }
void BM_LzoTextureFile(benchmark::State& state) { Compare(state, kTextureModeLzo, DecodeLzoDirectly); }

}  // namespace

BENCHMARK(BM_JpegTextureFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LzoTextureFile)->Unit(benchmark::kMillisecond);

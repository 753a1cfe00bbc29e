/*
 * Stores a bitmap's colour as one JPEG stream per mip level, with alpha kept losslessly beside it,
 * and reads such payloads back. EncodeJpegPayload splits the channels, run-length codes the alpha
 * and compresses each level; DecodeJpegPayload checks the tables, decodes the levels it keeps,
 * puts the alpha back and commits last, so the bitmap's levels stay as they were when it fails. A
 * libjpeg error leaves the library through longjmp into RunCompression or RunDecompression and
 * becomes a false result. Both directions must agree on the payload order: level offsets, alpha
 * plane if there is one, stream positions, streams.
 */
#include "render/JpegCodec.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <jpeglib.h>

#include "framework/ByteReader.h"
#include "framework/FileUtils.h"
#include "render/TextureBitmap.h"
#include "render/TextureCodecs.h"

namespace {

struct JpegErrorManager {
  // Must stay the first member: libjpeg only knows a pointer to base, and ReturnToCaller casts it
  // back to the whole struct to find jump.
  jpeg_error_mgr base;
  jmp_buf jump;
};

void PrintLibraryMessage(j_common_ptr info) {
  char message[JMSG_LENGTH_MAX];
  (*info->err->format_message)(info, message);
  DebugPrintf("%s.\n", message);
}

// Stands in for libjpeg's default error_exit, which ends the process. libjpeg does not expect this
// handler to return, hence the jump.
[[noreturn]] void ReturnToCaller(j_common_ptr info) {
  PrintLibraryMessage(info);
  std::longjmp(reinterpret_cast<JpegErrorManager*>(info->err)->jump, 1);
}

void InstallErrorManager(JpegErrorManager& errors) {
  jpeg_std_error(&errors.base);
  errors.base.error_exit = ReturnToCaller;
  errors.base.output_message = PrintLibraryMessage;
}

// The libjpeg calls between setjmp and any longjmp live here and in
// RunDecompression, which hold no objects with destructors.
bool RunCompression(JpegErrorManager& errors, unsigned char** buffer, unsigned long* size, const uint8_t* rgb,
                    uint32_t rows, uint32_t columns) {
  jpeg_compress_struct info;
  info.err = &errors.base;
  // Has to be set before the first library call, since any of them may jump back here. The second
  // return, with value 1, frees what the library holds and reports failure.
  if (setjmp(errors.jump)) {
    jpeg_destroy_compress(&info);
    return false;
  }
  jpeg_create_compress(&info);
  jpeg_mem_dest(&info, buffer, size);
  info.image_width = columns;
  info.image_height = rows;
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  // The defaults depend on in_color_space, so that field is set first; the quality call then
  // adjusts the tables made here.
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, 90, TRUE);
  jpeg_start_compress(&info, TRUE);
  while (info.next_scanline < info.image_height) {
    // Rows are tightly packed, 3 bytes per texel: with 64 columns, row 2 starts at byte 384. The
    // library advances next_scanline itself.
    JSAMPROW row = const_cast<JSAMPROW>(rgb + static_cast<size_t>(info.next_scanline) * columns * 3);
    jpeg_write_scanlines(&info, &row, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  return true;
}

bool RunDecompression(JpegErrorManager& errors, const uint8_t* data, size_t size, uint8_t* out, uint32_t rows,
                      uint32_t columns, J_COLOR_SPACE space, int components) {
  jpeg_decompress_struct info;
  info.err = &errors.base;
  if (setjmp(errors.jump)) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
  jpeg_read_header(&info, TRUE);
  // jpeg_read_header picks a default output space, so the override belongs after it and before
  // jpeg_start_decompress, which fixes the output format.
  info.out_color_space = space;
  jpeg_start_decompress(&info);
  // out was sized from the bitmap and not from the stream, so a stream of another size must be
  // turned away before a row is written.
  if (info.output_width != columns || info.output_height != rows || info.output_components != components) {
    jpeg_destroy_decompress(&info);
    DebugPrintf("CTexture: JPEG level does not match its bitmap!\n");
    return false;
  }
  while (info.output_scanline < info.output_height) {
    JSAMPROW row = out + static_cast<size_t>(info.output_scanline) * columns * components;
    jpeg_read_scanlines(&info, &row, 1);
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  return true;
}

uint32_t TexelCount(const CTextureBitmap& bitmap) {
  // A zero bytesPerPixel gives no texels instead of a division by zero.
  return bitmap.bytesPerPixel == 0 ? 0 : bitmap.dataSize / bitmap.bytesPerPixel;
}

bool IsByteChannel(uint32_t mask) { return mask == 0xFF || mask == 0xFF00 || mask == 0xFF0000 || mask == 0xFF000000; }

}  // namespace

bool EncodeJpegImage(std::vector<uint8_t>& out, const uint8_t* rgb, uint32_t rows, uint32_t columns,
                     const char* imageName) {
  JpegErrorManager errors;
  InstallErrorManager(errors);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  // With no rows or no columns libjpeg is not called and buffer stays null, which free accepts.
  const bool ok = rows > 0 && columns > 0 && RunCompression(errors, &buffer, &size, rgb, rows, columns);
  // Appends, so the streams of several levels can gather in one vector. The library allocated
  // buffer, hence the copy and the free.
  if (ok) out.insert(out.end(), buffer, buffer + size);
  std::free(buffer);
  if (!ok) {
    DebugPrintf("Previous error pertains to: JPEG Compression failed%s%s.\n", imageName ? " on image " : "",
                imageName ? imageName : "");
  }
  return ok;
}

namespace {

bool Decode(const uint8_t* data, size_t size, uint8_t* out, uint32_t rows, uint32_t columns, J_COLOR_SPACE space,
            int components) {
  JpegErrorManager errors;
  InstallErrorManager(errors);
  if (size == 0 || !RunDecompression(errors, data, size, out, rows, columns, space, components)) {
    DebugPrintf("Previous error pertains to: JPEG Decompression failed.\n");
    return false;
  }
  return true;
}

// The libjpeg-turbo layout that puts red, green and blue at these bytes.
bool FourByteSpace(uint32_t redByte, uint32_t greenByte, uint32_t blueByte, J_COLOR_SPACE& space) {
  struct Layout {
    uint32_t red, green, blue;
    J_COLOR_SPACE space;
  };
  static const Layout layouts[] = {{0, 1, 2, JCS_EXT_RGBA},
                                   {2, 1, 0, JCS_EXT_BGRA},
                                   {3, 2, 1, JCS_EXT_ABGR},
                                   {1, 2, 3, JCS_EXT_ARGB}};
  for (const Layout& layout : layouts) {
    // Red, green and blue at bytes 2, 1, 0 (red mask 0xFF0000) select JCS_EXT_BGRA. On a miss,
    // such as 0, 2, 1, space is left untouched.
    if (layout.red == redByte && layout.green == greenByte && layout.blue == blueByte) {
      space = layout.space;
      return true;
    }
  }
  return false;
}

}  // namespace

bool DecodeJpegImage(const uint8_t* data, size_t size, uint8_t* out, uint32_t rows, uint32_t columns) {
  return Decode(data, size, out, rows, columns, JCS_RGB, 3);
}

bool DecodeJpegImage4(const uint8_t* data, size_t size, uint8_t* out, uint32_t rows, uint32_t columns,
                      uint32_t redByte, uint32_t greenByte, uint32_t blueByte) {
  J_COLOR_SPACE space = JCS_EXT_BGRA;
  if (!FourByteSpace(redByte, greenByte, blueByte, space)) return false;
  return Decode(data, size, out, rows, columns, space, 4);
}

uint32_t ChannelShift(uint32_t mask) {
  switch (mask) {
    case 0xFF00: return 8;
    case 0xFF0000: return 16;
    case 0xFF000000: return 24;
    default: return 0;
  }
}

void SplitChannels(const CTextureBitmap& bitmap, std::vector<uint8_t>& colour, std::vector<uint8_t>* alpha) {
  const uint32_t texels = TexelCount(bitmap);
  colour.resize(static_cast<size_t>(texels) * 3);
  if (alpha != nullptr) alpha->resize(texels);
  for (uint32_t i = 0; i < texels; ++i) {
    uint32_t pixel = 0;
    // Copied as a whole 32-bit value so that the masks apply and pixels needs no alignment. With
    // red mask 0xFF0000, pixel 0x80402010 gives red 0x40.
    std::memcpy(&pixel, bitmap.pixels + static_cast<size_t>(i) * 4, 4);
    colour[i * 3 + 0] = static_cast<uint8_t>((pixel & bitmap.redMask) >> ChannelShift(bitmap.redMask));
    colour[i * 3 + 1] = static_cast<uint8_t>((pixel & bitmap.greenMask) >> ChannelShift(bitmap.greenMask));
    colour[i * 3 + 2] = static_cast<uint8_t>((pixel & bitmap.blueMask) >> ChannelShift(bitmap.blueMask));
    if (alpha != nullptr) (*alpha)[i] = static_cast<uint8_t>((pixel & bitmap.alphaMask) >> ChannelShift(bitmap.alphaMask));
  }
}

void JoinChannels(const CTextureBitmap& bitmap, const uint8_t* colour, size_t texels, const uint8_t* alpha,
                  size_t alphaStart, uint8_t* out) {
  for (size_t i = 0; i < texels; ++i) {
    uint32_t pixel = static_cast<uint32_t>(colour[i * 3 + 0]) << ChannelShift(bitmap.redMask) |
                     static_cast<uint32_t>(colour[i * 3 + 1]) << ChannelShift(bitmap.greenMask) |
                     static_cast<uint32_t>(colour[i * 3 + 2]) << ChannelShift(bitmap.blueMask);
    // Without an alpha plane the bitmap had no transparent texels: keep them opaque.
    pixel |= alpha != nullptr ? static_cast<uint32_t>(alpha[i + alphaStart]) << ChannelShift(bitmap.alphaMask)
                              : bitmap.alphaMask;
    std::memcpy(out + i * 4, &pixel, 4);
  }
}

std::vector<uint8_t> RunLengthEncodeBytes(const std::vector<uint8_t>& data) {
  std::vector<uint8_t> pairs;
  // Stops once the pairs are no shorter than the data, as they would be thrown away. The bytes 7 7
  // 7 7 9 become 7 4 9 1; 7 7 9 would need 4 bytes and stays raw.
  for (size_t i = 0; i < data.size() && pairs.size() < data.size();) {
    size_t run = 1;
    while (run < 255 && i + run < data.size() && data[i + run] == data[i]) ++run;
    pairs.push_back(data[i]);
    pairs.push_back(static_cast<uint8_t>(run));
    i += run;
  }
  // The pairs must be strictly shorter: ReadRunLengthBytes takes a length equal to the expected
  // size as raw data.
  return pairs.size() < data.size() ? pairs : data;
}

bool ReadRunLengthBytes(ByteReader& reader, uint32_t expected, std::vector<uint8_t>& out) {
  const uint32_t length = reader.U32();
  const uint8_t* stored = reader.Take(length);
  if (!reader.Ok()) return false;
  if (length == expected) {
    out.assign(stored, stored + length);
    return true;
  }
  if (length % 2 != 0) return false;
  out.clear();
  out.reserve(expected);
  for (uint32_t i = 0; i < length; i += 2) {
    const uint8_t run = stored[i + 1];
    // A run of 0 is never written by the encoder, and the sum is tested before inserting so that
    // out can't grow past expected.
    if (run == 0 || out.size() + run > expected) return false;
    out.insert(out.end(), run, stored[i]);
  }
  return out.size() == expected;
}

bool CanCodeAsJpeg(const CTextureBitmap& bitmap) {
  return bitmap.bytesPerPixel == 4 && (bitmap.flags & kBitmapDxt3) == 0 &&
         IsByteChannel(bitmap.redMask) && IsByteChannel(bitmap.greenMask) && IsByteChannel(bitmap.blueMask) &&
         (bitmap.alphaMask == 0 || IsByteChannel(bitmap.alphaMask));
}

// Expects a bitmap that CanCodeAsJpeg accepts, since SplitChannels reads 4 bytes per texel. On
// failure out may already hold the offsets and the alpha plane.
bool EncodeJpegPayload(const CTextureBitmap& bitmap, ByteWriter& out) {
  if (bitmap.pixels == nullptr) return false;
  WriteLevelOffsets(out, bitmap);
  std::vector<uint8_t> colour, alpha;
  SplitChannels(bitmap, colour, bitmap.HasAlpha() ? &alpha : nullptr);
  if (bitmap.HasAlpha()) {
    const std::vector<uint8_t> stored = RunLengthEncodeBytes(alpha);
    out.U32(static_cast<uint32_t>(stored.size()));
    out.Bytes(stored.data(), stored.size());
  }
  std::vector<uint8_t> streams;
  std::vector<uint32_t> positions;
  for (uint32_t i = 0; i < bitmap.mipCount; ++i) {
    positions.push_back(static_cast<uint32_t>(streams.size()));
    // Byte offsets in 4-byte pixels become offsets in the 3-byte colour plane: 65536 is texel
    // 16384, which starts at colour byte 49152.
    const uint8_t* level = colour.data() + static_cast<size_t>(bitmap.mipOffsets[i]) / 4 * 3;
    if (!EncodeJpegImage(streams, level, bitmap.GetMipHeight(i), bitmap.GetMipWidth(i), "texture_jpg_data")) {
      return false;
    }
  }
  // Each position counts from the start of streams, so the table can be written ahead of them
  // without adding its own size.
  for (uint32_t position : positions) out.U32(position);
  out.Bytes(streams.data(), streams.size());
  return true;
}

bool DecodeJpegPayload(CTextureBitmap& bitmap, ByteReader& payload, const ByteReader& whole, uint32_t entryOffset,
                       bool oldPositions, bool downscale) {
  if (!CanCodeAsJpeg(bitmap)) return false;
  if (!ReadLevelOffsets(payload, bitmap)) return false;
  const uint32_t texels = TexelCount(bitmap);
  std::vector<uint8_t> alpha;
  const bool withAlpha = bitmap.HasAlpha();
  // The alpha plane spans all levels, including a level 0 that is about to be dropped, so it is
  // expanded in full.
  if (withAlpha && !ReadRunLengthBytes(payload, texels, alpha)) return false;
  std::vector<uint32_t> positions(bitmap.mipCount);
  for (uint32_t& position : positions) position = payload.U32();
  if (!payload.Ok()) return false;
  // Streams are counted from the first byte after the position table, or
  // (old records) from the start of the file.
  const uint8_t* base = payload.Data() + payload.Position();
  size_t available = payload.Remaining();
  if (oldPositions) {
    base = whole.Data();
    available = whole.Size();
  }
  DecodedLevels decoded;
  decoded.dropLevel0 = ShouldDropLevel0(bitmap, downscale);
  const uint32_t first = decoded.dropLevel0 ? 1 : 0;
  const uint32_t skipBytes = decoded.dropLevel0 ? bitmap.level0Size : 0;
  // For a 256 x 256 bitmap with 4 levels, 348160 bytes less the 262144 of level 0 leave 21504
  // texels.
  const size_t keptTexels = (bitmap.dataSize - skipBytes) / 4;
  // The usual layouts decode straight into the pixels; any other goes through
  // a colour plane that is joined with the alpha plane afterwards.
  const uint32_t redByte = ChannelShift(bitmap.redMask) / 8, greenByte = ChannelShift(bitmap.greenMask) / 8;
  const uint32_t blueByte = ChannelShift(bitmap.blueMask) / 8;
  J_COLOR_SPACE space = JCS_RGB;
  const bool direct = FourByteSpace(redByte, greenByte, blueByte, space);
  const size_t texelBytes = direct ? 4 : 3;
  // Every byte is written by a level's stream before it is read.
  std::unique_ptr<uint8_t[]> decodedBytes(new uint8_t[keptTexels * texelBytes + 3]);
  uint32_t levelOffset = 0;
  // levelOffset grows in the loop header so that it also moves past a skipped level, and before
  // ++i so that it adds the size of the level just handled.
  for (uint32_t i = 0; i < bitmap.mipCount; levelOffset += bitmap.GetMipSize(i), ++i) {
    if (i < first) continue;
    uint64_t start = positions[i];
    if (oldPositions) {
      if (start < entryOffset) return false;
      // Rebases the position onto whole: a stored 5000 with an entryOffset of 4000 means byte
      // 1000. The test above keeps the subtraction from wrapping.
      start -= entryOffset;
    }
    // Old records give each stream everything up to the end of whole, as a JPEG stream carries its
    // own end marker. Otherwise a stream ends where the next begins, which also forces the
    // positions to rise.
    const uint64_t end = i + 1 < bitmap.mipCount && !oldPositions ? positions[i + 1] : available;
    if (start >= available || end > available || end <= start) return false;
    uint8_t* level = decodedBytes.get() + static_cast<size_t>(levelOffset - skipBytes) / 4 * texelBytes;
    const bool ok = direct ? DecodeJpegImage4(base + start, end - start, level, bitmap.GetMipHeight(i),
                                              bitmap.GetMipWidth(i), redByte, greenByte, blueByte)
                           : DecodeJpegImage(base + start, end - start, level, bitmap.GetMipHeight(i),
                                             bitmap.GetMipWidth(i));
    if (!ok) return false;
  }
  // The payload's streams end where the record ends.
  payload.Skip(payload.Remaining());
  const uint8_t* alphaPlane = withAlpha ? alpha.data() : nullptr;
  if (direct) {
    decoded.pixels = std::move(decodedBytes);
    // The four byte positions add up to 6, so this is the one left over: 6 - 2 - 1 - 0 = 3 for
    // BGRA.
    const uint32_t alphaByte = 6 - redByte - greenByte - blueByte;
    uint8_t* pixels = decoded.pixels.get();
    const size_t alphaStart = skipBytes / 4;
    // Replaces the 0xFF the decoder wrote there. Without an alpha plane the loop does not run and
    // the texels stay opaque.
    for (size_t i = 0; alphaPlane != nullptr && i < keptTexels; ++i) pixels[i * 4 + alphaByte] = alphaPlane[i + alphaStart];
  } else {
    decoded.pixels = std::unique_ptr<uint8_t[]>(new uint8_t[keptTexels * 4 + 3]);
    JoinChannels(bitmap, decodedBytes.get(), keptTexels, alphaPlane, skipBytes / 4, decoded.pixels.get());
  }
  // Must come last, because it may drop level 0 from the header and the sizes used above count
  // with that level in place.
  CommitLevels(bitmap, std::move(decoded));
  return true;
}

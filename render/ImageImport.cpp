/*
 * Turns Targa and BMP bytes into a CTexture and writes a texture's top level back out as a Targa.
 * LoadTGA and LoadBMP fetch the bytes through LoadImageFile, which also settles the texture's
 * source, and hand them to the matching CreateFrom function; that one checks the header, calls
 * Create, and only then adds the origin flags and refreshes the material flags. SaveTGA goes the
 * other way: it loads missing pixels, converts them with Level0AsArgb and builds the whole image
 * in memory before it opens the target.
 */
#include "render/ImageImport.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "framework/ByteReader.h"
#include "framework/ByteWriter.h"
#include "framework/FileUtils.h"
#include "platform/Path.h"
#include "render/Dxt3.h"
#include "render/PixelLayout.h"
#include "render/Texture.h"

namespace {

void PrintTargaRefusal() { DebugPrintf("Error Loading Targa - Must be 24 or 32 bit true color (no palletes)!\n"); }

}  // namespace

const char* ImageNameOf(const char* path) {
  const char* name = path;
  for (const char* at = path; *at != '\0'; ++at) {
    // The last separator wins: "a/b\c.tga" gives "c.tga", and a path that ends in a separator
    // gives an empty string. The result points into path, so it lives no longer than path does.
    if (*at == '\\' || *at == '/') name = at + 1;
  }
  return name;
}

bool CreateFromTgaData(CTexture& texture, const uint8_t* data, size_t size, uint32_t flags, const char* name) {
  ByteReader reader(data, size);
  const uint8_t idLength = reader.U8();
  reader.Skip(1);
  const uint8_t imageType = reader.U8();
  reader.Skip(9);
  const uint16_t width = reader.U16();
  const uint16_t height = reader.U16();
  const uint8_t bits = reader.U8();
  // The 18-byte header ends with a descriptor byte, and the optional ID field of idLength bytes
  // lies between it and the pixels.
  reader.Skip(1 + static_cast<size_t>(idLength));
  const uint32_t bytesPerPixel = bits / 8u;
  const uint8_t* pixels = reader.Take(static_cast<size_t>(width) * height * bytesPerPixel);
  // One check covers all the reads above, so pixels must not be used before it. A 100 x 50 image
  // at 24 bits needs 15000 bytes here.
  if (imageType != 2 || (bits != 24 && bits != 32) || !reader.Ok()) {
    PrintTargaRefusal();
    return false;
  }
  // Targa stores blue first, which puts red under 0xFF0000 in a little-endian pixel. Only 32-bit
  // images get an alpha mask.
  texture.Create(pixels, bytesPerPixel, width, height, 0xFF0000, 0xFF00, 0xFF, bits == 32 ? 0xFF000000u : 0, flags,
                 name, true);
  texture.flags |= kTextureFromTarga | kTextureTwoSided;
  texture.UpdateMaterialFlags();
  return true;
}

bool CreateFromBmpData(CTexture& texture, const uint8_t* data, size_t size, uint32_t flags, const char* name) {
  ByteReader reader(data, size);
  const uint16_t magic = reader.U16();
  reader.Skip(8);
  const uint32_t pixelOffset = reader.U32();
  const uint32_t infoSize = reader.U32();
  const int32_t width = reader.I32();
  const int32_t storedHeight = reader.I32();
  reader.Skip(2);
  const uint16_t bitCount = reader.U16();
  const uint32_t compression = reader.U32();
  // INT32_MIN is refused because negating it below would overflow.
  if (!reader.Ok() || magic != 0x4D42 || infoSize < 40 || width <= 0 || storedHeight == 0 ||
      storedHeight == INT32_MIN || compression != 0 || width > 0x8000) {
    DebugPrintf("Error Loading Bitmap - Check Path and File Exists!\n");
    return false;
  }
  if (bitCount != 24) {
    DebugPrintf("Bitmap Must be 24 bit color!\n");
    return false;
  }
  const uint32_t height = static_cast<uint32_t>(storedHeight < 0 ? -storedHeight : storedHeight);
  // BMP rows are padded to a multiple of 4 bytes: a width of 5 has 15 colour bytes and a stride of
  // 16.
  const size_t stride = (static_cast<size_t>(width) * 3 + 3) & ~size_t{3};
  reader.Seek(pixelOffset);
  const uint8_t* rows = reader.Take(stride * height);
  // Checked before texels is allocated, so a header that promises more rows than the file holds
  // fails first.
  if (rows == nullptr) {
    DebugPrintf("Error Loading Bitmap - Check Path and File Exists!\n");
    return false;
  }
  // A positive height stores the bottom row first; the texture is top row first.
  std::vector<uint8_t> texels(static_cast<size_t>(width) * height * 4);
  for (uint32_t y = 0; y < height; ++y) {
    const uint8_t* row = rows + stride * (storedHeight > 0 ? height - 1 - y : y);
    for (int32_t x = 0; x < width; ++x) {
      uint8_t* texel = &texels[(static_cast<size_t>(y) * width + x) * 4];
      // Blue, green, red in the file becomes red first, as the masks given to Create expect. The
      // fourth byte carries no alpha, since that mask is 0.
      texel[0] = row[x * 3 + 2];
      texel[1] = row[x * 3 + 1];
      texel[2] = row[x * 3 + 0];
      texel[3] = 0;
    }
  }
  texture.Create(texels.data(), 4, static_cast<uint32_t>(width), height, 0xFF, 0xFF00, 0xFF0000, 0, flags, name, true);
  texture.flags |= kTextureFromBmp;
  texture.UpdateMaterialFlags();
  return true;
}

bool CTexture::LoadImageFile(const FileRef* ref, FileBuffer& data, uint32_t& size) {
  // A set ref replaces the stored source; without one the texture reloads from the source it
  // already has.
  if (ref != nullptr && ref->isSet != 0) source.Set(ref->name.c_str(), ref->entryIndex);
  if (source.isSet == 0) return false;
  data = source.Load(&size);
  return data != nullptr;
}

bool CTexture::LoadTGA(const FileRef* ref, uint32_t requestFlags) {
  FileBuffer data;
  uint32_t size = 0;
  if (!LoadImageFile(ref, data, size)) return false;
  return CreateFromTgaData(*this, reinterpret_cast<const uint8_t*>(data.get()), size, requestFlags,
                           ImageNameOf(source.name.c_str()));
}

bool CTexture::LoadBMP(const FileRef* ref, uint32_t requestFlags) {
  // Runs before anything is read, so a failed load does not bring the earlier bitmaps back.
  ReleaseBitmaps();
  FileBuffer data;
  uint32_t size = 0;
  if (!LoadImageFile(ref, data, size)) {
    if (source.isSet != 0) DebugPrintf("Error Loading Bitmap - Check Path and File Exists!\n");
    return false;
  }
  return CreateFromBmpData(*this, reinterpret_cast<const uint8_t*>(data.get()), size, requestFlags,
                           ImageNameOf(source.name.c_str()));
}

namespace {

// Level 0 as 32-bit ARGB, whatever layout the bitmap holds.
std::vector<uint8_t> Level0AsArgb(const CTextureBitmap& bitmap) {
  if ((bitmap.flags & kBitmapDxt3) != 0) return DecodeDxt3Image(bitmap.pixels, bitmap.width, bitmap.height);
  std::vector<uint8_t> argb(static_cast<size_t>(bitmap.width) * bitmap.height * 4);
  ConvertPixels(bitmap.pixels, argb.data(), bitmap.width, bitmap.height, bitmap.width * bitmap.bytesPerPixel,
                bitmap.width * 4, bitmap.bytesPerPixel,
                {bitmap.redMask, bitmap.greenMask, bitmap.blueMask, bitmap.alphaMask}, 4, kArgbMasks);
  if (!bitmap.HasAlpha()) {
    for (size_t i = 3; i < argb.size(); i += 4) argb[i] = 0xFF;
  }
  return argb;
}

}  // namespace

bool CTexture::SaveTGA(const char* fileName, bool flip) {
  if (bitmap == nullptr || bitmap->pixels == nullptr) Load(nullptr, true);
  if (bitmap == nullptr || bitmap->pixels == nullptr) {
    DebugPrintf("CTexture: Cannot save '%s' as Targa, it has no pixels!\n", name);
    return false;
  }
  std::vector<uint8_t> pixels = Level0AsArgb(*bitmap);
  const size_t rowBytes = static_cast<size_t>(bitmap->width) * 4;
  if (flip) {
    // Swaps rows from both ends towards the middle; with 5 rows, 0 and 4 then 1 and 3 change
    // places and row 2 stays.
    for (uint32_t y = 0; y < bitmap->height / 2; ++y) {
      std::swap_ranges(pixels.begin() + static_cast<ptrdiff_t>(y * rowBytes),
                       pixels.begin() + static_cast<ptrdiff_t>((y + 1) * rowBytes),
                       pixels.begin() + static_cast<ptrdiff_t>((bitmap->height - 1 - y) * rowBytes));
    }
  }
  ByteWriter out;
  out.U8(0);
  out.U8(0);
  out.U8(2);
  out.Zeros(9);
  out.U16(static_cast<uint16_t>(bitmap->width));
  out.U16(static_cast<uint16_t>(bitmap->height));
  out.U8(32);
  out.U8(0x38);
  out.Bytes(pixels.data(), pixels.size());
  const std::string path = platform::ResolvePath(fileName);
  FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) {
    DebugPrintf("Error Creating File - Check Path and File Exists!\n");
    return false;
  }
  const bool written = std::fwrite(out.Buffer().data(), 1, out.Size(), file) == out.Size();
  // fclose comes first so that the file is closed even after a short write. Its result counts
  // because buffered bytes may reach the disk only then.
  return std::fclose(file) == 0 && written;
}

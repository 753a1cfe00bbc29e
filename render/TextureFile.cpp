// Reading and writing texture records and the bitmap records inside them.
#include "render/TextureFile.h"

#include <bit>
#include <cstdio>
#include <cstring>

#include "framework/ByteReader.h"
#include "framework/ByteWriter.h"
#include "framework/FileUtils.h"
#include "platform/Path.h"
#include "render/Crc32.h"
#include "render/Texture.h"
#include "render/TextureCodecs.h"

namespace {

// Texture records are turned into textures and bitmaps, and back. ReadData chooses a reader by the
// version word: 4102 and 4103 have the current layout, 0 and 4097 to 4101 the older one. In both,
// a bitmap header must pass IsConsistent before DecodePayload picks a decoder by compression code.
// Writing goes from Save through Serialize to the bitmap's Write and knows a single layout. The
// readers take several fields in a row and test Ok afterwards, so no value may be relied on before
// that test.
constexpr size_t kOldHeaderBytes = 140;

uint32_t FloorLog2(uint32_t v) { return v == 0 ? 0 : 31u - static_cast<uint32_t>(std::countl_zero(v)); }

void PrintDamaged() { DebugPrintf("CTexture: Damaged Texture Data!\n"); }

}  // namespace

// The order of this list is the stored layout, 13 words or 52 bytes. Write has to use the same
// order, and ComputeCrc covers the same bytes.
void BitmapHeader::Read(ByteReader& reader) {
  for (uint32_t* word : {&width, &height, &bytesPerPixel, &redMask, &greenMask, &blueMask, &alphaMask, &flags,
                         &log2Width, &log2Height, &mipCount, &level0Size, &dataSize}) {
    *word = reader.U32();
  }
}

void BitmapHeader::Write(ByteWriter& out) const {
  for (uint32_t word : {width, height, bytesPerPixel, redMask, greenMask, blueMask, alphaMask, flags, log2Width,
                        log2Height, mipCount, level0Size, dataSize}) {
    out.U32(word);
  }
}

// Stored sizes and logarithms are compared with what width and height imply, so the decoders start
// from a header that agrees with itself.
bool BitmapHeader::IsConsistent() const {
  const bool dxt3 = (flags & kBitmapDxt3) != 0;
  if (bytesPerPixel < 1 || bytesPerPixel > 4 || (dxt3 && bytesPerPixel != 1)) return false;
  if (log2Width != FloorLog2(width) || log2Height != FloorLog2(height)) return false;
  // The product needs 64 bits: 65536 x 65536 at one byte is 2^32, which would wrap to 0 in 32 bits
  // and pass as tiny.
  const uint64_t size0 = static_cast<uint64_t>(width) * height * bytesPerPixel;
  if (size0 > kMaxBitmapBytes || size0 != level0Size) return false;
  // The shorter side sets the limit: 256x64 allows min(8, 6) + 1 = 7 levels.
  if (mipCount < 1 || mipCount > std::min(log2Width, log2Height) + 1) return false;
  uint64_t total = 0;
  for (uint32_t i = 0; i < mipCount; ++i) {
    // Every DXT3 level must consist of whole 4x4 blocks, so a 16x16 bitmap may have three levels
    // (16, 8 and 4) but not a fourth.
    if (dxt3 && ((width >> i) < 4 || (height >> i) < 4 || (width >> i) % 4 != 0 || (height >> i) % 4 != 0)) {
      return false;
    }
    // Each level takes a quarter of the one before: 64x64 with 4-byte pixels and three levels is
    // 16384 + 4096 + 1024 = 21504.
    total += level0Size >> (2 * i);
  }
  // Zero is accepted too: Write stores it for a bitmap that has no pixels at hand.
  return dataSize == total || dataSize == 0;
}

BitmapHeader CTextureBitmap::GetHeader() const {
  return {width, height, bytesPerPixel, redMask, greenMask, blueMask, alphaMask,
          flags, log2Width, log2Height, mipCount, level0Size, dataSize};
}

void CTextureBitmap::SetHeader(const BitmapHeader& header) {
  width = header.width, height = header.height, bytesPerPixel = header.bytesPerPixel;
  redMask = header.redMask, greenMask = header.greenMask, blueMask = header.blueMask, alphaMask = header.alphaMask;
  flags = header.flags, log2Width = header.log2Width, log2Height = header.log2Height;
  mipCount = header.mipCount, level0Size = header.level0Size, dataSize = header.dataSize;
}

// The keep flag is lifted just for the ReleasePixels call and then restored, so the bitmap's
// setting survives the discard.
void CTextureBitmap::DiscardPixels() {
  const uint32_t keep = flags & kBitmapKeepPixels;
  flags &= ~kBitmapKeepPixels;
  ReleasePixels();
  flags |= keep;
}

// Covers the header, the level offsets and the uncoded pixels, not the compression code or the
// coded payload, so the value is the same for every compression mode.
void CTextureBitmap::ComputeCrc() {
  reserved = 0;
  if (pixels == nullptr) {
    crc = 0;
    return;
  }
  ByteWriter covered;
  GetHeader().Write(covered);
  for (uint32_t i = 0; i < mipCount; ++i) covered.U32(mipOffsets[i]);
  uint32_t value = Crc32Update(0, covered.Buffer().data(), static_cast<int32_t>(covered.Size()));
  // The first result is passed in as the start value, which chains header, offsets and pixels into
  // one checksum.
  crc = Crc32Update(value, pixels, static_cast<int32_t>(dataSize));
}

namespace {

// A mode is only a wish: a bitmap the JPEG or palette coder cannot take is stored raw, as is any
// unknown mode.
uint16_t CodeForMode(const CTextureBitmap& bitmap, int mode) {
  if (bitmap.pixels == nullptr || bitmap.dataSize == 0) return kCompressionRaw;
  switch (mode) {
    case kTextureModeJpeg: return CanCodeAsJpeg(bitmap) ? kCompressionJpeg : kCompressionRaw;
    case kTextureModePalette: return CanCodeAsPalette(bitmap) ? kCompressionPalette : kCompressionRaw;
    case kTextureModeLzo: return kCompressionLzo;
    default: return kCompressionRaw;
  }
}

}  // namespace

void CTextureBitmap::Write(ByteWriter& out, int mode) {
  headerVersion = 1;
  compression = CodeForMode(*this, mode);
  ComputeCrc();
  out.U32(crc);
  out.U32(reserved);
  const size_t lengthAt = out.Size();
  // Placeholder for the length, which is known only at the end. It does not count its own 4 bytes:
  // a record without pixels gets 2 + 2 + 52 = 56.
  out.U32(0);
  out.U16(headerVersion);
  const size_t codeAt = out.Size();
  out.U16(compression);
  BitmapHeader header = GetHeader();
  // Only the stored header says 0, which tells the reader that no payload follows; the bitmap
  // keeps its own dataSize.
  if (pixels == nullptr) header.dataSize = 0;
  header.Write(out);
  if (header.dataSize != 0) {
    // The payload is built aside, so a coder that gives up halfway leaves nothing in the record;
    // only the code already written needs patching.
    ByteWriter payload;
    bool coded = true;
    if (compression == kCompressionJpeg) coded = EncodeJpegPayload(*this, payload);
    if (compression == kCompressionPalette) coded = EncodePalettePayload(*this, payload);
    if (compression == kCompressionLzo) coded = EncodeLzoPayload(*this, payload);
    if (!coded) {
      // A level the coder refused is stored raw rather than lost.
      DebugPrintf("CTexture: Compression failed, bitmap stored uncompressed.\n");
      compression = kCompressionRaw;
      out.PatchU16(codeAt, compression);
      payload = ByteWriter();
    }
    if (compression == kCompressionRaw) EncodeRawPayload(*this, payload);
    out.Bytes(payload.Buffer().data(), payload.Size());
  }
  out.PatchU32(lengthAt, static_cast<uint32_t>(out.Size() - lengthAt - 4));
}

bool CTextureBitmap::DecodePayload(ByteReader& payload, const ByteReader& whole, uint32_t entryOffset,
                                   bool downscale) {
  // All decoders but the palette one can drop level 0 on request.
  switch (compression) {
    case kCompressionRaw: return DecodeRawPayload(*this, payload, downscale);
    case kCompressionJpegOld:
    case kCompressionJpeg:
      return DecodeJpegPayload(*this, payload, whole, entryOffset, compression == kCompressionJpegOld, downscale);
    case kCompressionPalette: return DecodePalettePayload(*this, payload);
    case kCompressionLzo: return DecodeLzoPayload(*this, payload, downscale);
    default: DebugPrintf("CTexture: Unknown Texture Compression Format!\n"); return false;
  }
}

bool CTextureBitmap::Read(ByteReader& reader, uint32_t entryOffset, bool downscale, bool decode) {
  // Spans all the data, not just what follows the current position, because the oldest JPEG code
  // addresses its streams by file position.
  const ByteReader whole(reader.Data(), reader.Size());
  const uint32_t recordCrc = reader.U32();
  const uint32_t recordReserved = reader.U32();
  const uint32_t length = reader.U32();
  // Cutting the record out by its length puts the outer reader at the next record, however much of
  // this one is consumed.
  ByteReader record = reader.Sub(length);
  const uint16_t version = record.U16();
  const uint16_t code = record.U16();
  // Only version 1 reads a header. For any other version the bitmap's present values stay and go
  // through the same check.
  BitmapHeader header = GetHeader();
  if (version == 1) header.Read(record);
  if (!record.Ok() || !header.IsConsistent()) {
    PrintDamaged();
    return false;
  }
  // Reached only after the header has passed, so a damaged header leaves the bitmap's old pixels
  // and fields in place.
  DiscardPixels();
  crc = recordCrc, reserved = recordReserved, headerVersion = version, compression = code;
  SetHeader(header);
  // Set ahead of decoding, so it also holds on the returns that never fetch pixels.
  flags |= kBitmapNoPixels;
  if (!decode || dataSize == 0) return true;
  if (!DecodePayload(record, whole, entryOffset, downscale)) {
    if (record.Ok()) PrintDamaged();
    return false;
  }
  return true;
}

// Walks a copy, so the caller's reader does not move. A track is 76 bytes followed by four counted
// arrays: counts 2, 0, 0 and 1 give 76 + 16 + 2 * 20 + 16 = 148. Even an empty track has 92 bytes,
// which leaves 0 free to mean damaged.
size_t MeasureKeyTrack(const ByteReader& reader) {
  ByteReader track(reader.Data() + reader.Position(), reader.Remaining());
  track.Skip(76);
  for (size_t keySize : {20u, 24u, 44u, 16u}) {
    const uint32_t count = track.U32();
    // Dividing what remains by the key size avoids count * keySize, which a huge count could
    // overflow.
    if (!track.Ok() || count > track.Remaining() / keySize) return 0;
    track.Skip(count * keySize);
  }
  return track.Ok() ? track.Position() : 0;
}

namespace {

// The fields from the name to the track flag, kept aside until the whole
// record was read.
struct TextureFields {
  std::string name;
  uint32_t flags = 0, material = 0, blendParam = 0, spare = 0;
  float mipBias = 0, reflectivity = 0;
};

}  // namespace

// The track is kept as raw bytes, and Serialize writes them back unchanged. Failing the reader
// here lets ReadData report the data as damaged.
bool CTexture::ReadTrack(ByteReader& reader) {
  const size_t size = MeasureKeyTrack(reader);
  const uint8_t* bytes = size == 0 ? nullptr : reader.Take(size);
  if (bytes == nullptr) {
    reader.Fail();
    return false;
  }
  track.assign(bytes, bytes + size);
  return true;
}

bool CTexture::ReadCurrentRecord(ByteReader& reader, uint32_t entryOffset, bool downscale, bool decode) {
  // Version 4102 has no cube word; the short circuit keeps the reader from taking the first bytes
  // of the name for it.
  if (version == 4103 && reader.U32() != 0) {
    if (!cubemap) cubemap = std::make_unique<CCubemap>();
    for (CTextureBitmap*& face : cubemap->faces) {
      if (!AcquireBitmap(face, reader, entryOffset, downscale, decode)) return false;
    }
  } else if (cubemap) {
    // A texture read again from a record without faces must not keep its earlier cube map.
    cubemap.reset();
  }
  TextureFields fields;
  fields.name = reader.FixedString(kTextureNameSize, false);
  fields.flags = reader.U32(), fields.material = reader.U32(), fields.mipBias = reader.F32();
  fields.blendParam = reader.U32(), fields.reflectivity = reader.F32(), fields.spare = reader.U32();
  if (reader.U32() != 0 && !ReadTrack(reader)) return false;
  if (!reader.Ok() || !AcquireBitmap(bitmap, reader, entryOffset, downscale, decode)) return false;
  // Name and material values are taken over only now, after the bitmap was read, so a failed
  // record does not change them.
  SetName(fields.name.c_str());
  flags = fields.flags, material = fields.material, mipBias = fields.mipBias;
  blendParam = fields.blendParam, reflectivity = fields.reflectivity, spare = fields.spare;
  return true;
}

bool CTexture::ReadOlderRecord(ByteReader& reader, uint32_t entryOffset, bool downscale, bool decode) {
  const uint16_t storedCode = reader.U16();
  // Versions before 4099 also carry a code word, but its value is ignored: 4098 is always decoded
  // as 4096.
  const uint16_t code = version < 4099 ? kCompressionJpegOld : storedCode;
  TextureFields fields;
  // Not every older version stores all fields, so they start from the texture's present values.
  // Version 4099, for one, brings reflectivity but no material.
  fields.material = material, fields.mipBias = mipBias, fields.blendParam = blendParam;
  fields.reflectivity = reflectivity, fields.spare = spare;
  if (version == 4101 && reader.U32() != 0 && !ReadTrack(reader)) return false;
  if (version == 4100 || version == 4101) {
    fields.material = reader.U32(), fields.mipBias = reader.F32(), fields.blendParam = reader.U32();
  }
  if (version >= 4098) {
    fields.reflectivity = reader.F32(), fields.spare = reader.U32();
    // The string is not used; it is read only to get past it to the header.
    reader.CString();
  }
  ByteReader head = reader.Sub(kOldHeaderBytes);
  fields.name = head.FixedString(kTextureNameSize, false);
  BitmapHeader header;
  header.width = head.U32(), header.height = head.U32(), header.bytesPerPixel = head.U32();
  head.Skip(4);
  header.redMask = head.U32(), header.greenMask = head.U32(), header.blueMask = head.U32();
  header.alphaMask = head.U32();
  fields.flags = head.U32();
  head.Skip(8);
  header.log2Width = head.U32(), header.log2Height = head.U32(), header.mipCount = head.U32();
  header.level0Size = head.U32(), header.dataSize = head.U32();
  // One stored word holds the flags of both texture and bitmap. The mask passes bits 0 to 8 and
  // bit 10, so 0x600 becomes 0x400.
  header.flags = fields.flags & 0x5FF;
  if (!reader.Ok() || !head.Ok() || !header.IsConsistent()) {
    PrintDamaged();
    return false;
  }
  if (bitmap == nullptr) {
    bitmap = new CTextureBitmap();
    // The count of 1 is this texture's own reference.
    bitmap->refCount = 1;
  }
  bitmap->ReleasePixels();
  bitmap->SetHeader(header);
  bitmap->compression = code;
  bitmap->flags |= kBitmapNoPixels;
  if (decode && header.dataSize != 0) {
    // Older records carry no payload length, so everything left in the data is handed to the
    // decoder.
    ByteReader payload = reader.Sub(reader.Remaining());
    const ByteReader whole(reader.Data(), reader.Size());
    if (!bitmap->DecodePayload(payload, whole, entryOffset, downscale)) return false;
  }
  if ((fields.material & kMaterialBlendModeMask) == 0) {
    // Without a blend mode, bits 0 and 5 to 7 are cleared and bits 1 to 4 and 8 set: a material of
    // 0 becomes 0x11E. The alpha test below sees the new value.
    fields.material = (fields.material & ~0xE1u) | 0x11E;
    if ((fields.material & kMaterialHasAlpha) != 0) fields.flags |= kTextureTwoSided;
  }
  SetName(fields.name.c_str());
  flags = fields.flags, material = fields.material, mipBias = fields.mipBias;
  blendParam = fields.blendParam, reflectivity = fields.reflectivity, spare = fields.spare;
  return true;
}

bool CTexture::ReadData(const uint8_t* data, uint32_t size, uint32_t entryOffset, bool downscale, bool decode) {
  track.clear();
  ByteReader reader(data, size);
  version = reader.U16();
  bool ok = reader.Ok();
  if (ok && version > kTextureRecordVersion) {
    const TextureLoadSettings& settings = GetTextureLoadSettings();
    if (settings.showMessage != nullptr) settings.showMessage("Texture Version is too new for this build!", "Version Waring");
    DebugPrintf("Texture Version is too new for this build!\n");
    ok = false;
  } else if (ok && (version == 4102 || version == 4103)) {
    ok = ReadCurrentRecord(reader, entryOffset, downscale, decode);
  } else if (ok && (version == 0 || (version >= 4097 && version <= 4101))) {
    ok = ReadOlderRecord(reader, entryOffset, downscale, decode);
  } else {
    if (ok) DebugPrintf("CTexture: Unknown Texture Data Format!\n");
    ok = false;
  }
  // Faces or a track may already have been taken in when a later part fails, so they are dropped
  // here for both layouts.
  if (!ok) {
    if (!reader.Ok()) PrintDamaged();
    ReleaseBitmaps();
    track.clear();
  }
  // From here on the texture counts as the newest version, whatever the record said and even after
  // a failed read.
  version = kTextureRecordVersion;
  UpdateMaterialFlags();
  return ok;
}

bool CTexture::Serialize(std::vector<uint8_t>& out, int compressionMode) {
  if (bitmap == nullptr) {
    DebugPrintf("CTexture: Cannot save a texture without a bitmap!\n");
    return false;
  }
  // Pixels handed to the device and released are read back from the source.
  const bool released = bitmap->pixels == nullptr && bitmap->dataSize != 0;
  if (released && !Load(nullptr, true)) {
    DebugPrintf("CTexture: Cannot save '%s', its pixels were released!\n", name);
    return false;
  }
  version = kTextureRecordVersion;
  // The record goes into its own writer first, so the return on a missing face leaves the caller's
  // vector as it was.
  ByteWriter writer;
  writer.U16(version);
  writer.U32(cubemap ? 1 : 0);
  if (cubemap) {
    for (CTextureBitmap* face : cubemap->faces) {
      if (face == nullptr) {
        DebugPrintf("CTexture: Cannot save a cube map with a missing face!\n");
        return false;
      }
      face->Write(writer, compressionMode);
    }
  }
  writer.FixedString(name, kTextureNameSize);
  writer.U32(flags);
  writer.U32(material);
  writer.F32(mipBias);
  writer.U32(blendParam);
  writer.F32(reflectivity);
  writer.U32(spare);
  writer.U32(track.empty() ? 0 : 1);
  writer.Bytes(track.data(), track.size());
  // The bitmap comes last because ReadCurrentRecord expects it after the track.
  bitmap->Write(writer, compressionMode);
  const std::vector<uint8_t>& bytes = writer.Buffer();
  out.insert(out.end(), bytes.begin(), bytes.end());
  return true;
}

bool CTexture::Save(const char* fileName, int compressionMode) {
  std::vector<uint8_t> bytes;
  // Serializing comes before opening the file, because opening with "wb" empties an existing one;
  // a texture that cannot be serialized leaves it intact.
  if (!Serialize(bytes, compressionMode) || fileName == nullptr || bytes.empty()) return false;
  const std::string path = platform::ResolvePath(fileName);
  FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) {
    DebugPrintf("Error Creating File: '%s' - Check Path and File Attributes!\n", fileName);
    return false;
  }
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  // fclose flushes the buffered rest, so a full disk may show only here. It also runs after a
  // short write, which keeps the handle from leaking.
  const bool closed = std::fclose(file) == 0;
  if (!written || !closed) DebugPrintf("CTexture: Error Writing File: '%s'\n", fileName);
  return written && closed;
}

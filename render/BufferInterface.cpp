/*
 * Packs single mesh vertices into the layouts the device reads. A caller picks a buffer kind, and
 * its FillVertices pulls the values of one face corner from the mesh source and writes one stride
 * of bytes to the destination. The source kinds copy plain floats, while the packed kinds squeeze
 * values into 16-bit and 8-bit fractions with the quantizing functions. The packed declarations
 * list the same fields in the same order as the bytes are written, so declaration, filling and
 * stride have to change together.
 */
#include "render/BufferInterface.h"

#include <cmath>
#include <cstring>

namespace {

// Truncates toward zero; values beyond any vertex range (or not numbers)
// would be undefined as an integer conversion, so they are pinned first and
// only the low bits are kept, as the packed words do.
int64_t TruncateToInteger(double value) {
  if (!std::isfinite(value)) return 0;
  // Just below 2^63, about 9.22e18, so the pinned value still fits the signed 64-bit result.
  constexpr double kLimit = 9.0e18;
  if (value > kLimit) value = kLimit;
  if (value < -kLimit) value = -kLimit;
  return static_cast<int64_t>(value);
}

void PutWord(uint8_t* out, uint32_t word) { std::memcpy(out, &word, 4); }

uint32_t PairWord(uint16_t low, uint16_t high) { return static_cast<uint32_t>(low) | (static_cast<uint32_t>(high) << 16); }

// The declaration reads each word as a colour (bytes 2, 1, 0, 3); exchanging
// bytes 0 and 2 hands the shader the word in its written order.
void SwapColourBytes(uint8_t* word) {
  const uint8_t first = word[0];
  word[0] = word[2];
  word[2] = first;
}

// The fourth byte is 0x80, the same 128 that QuantizeNormal gives for a component of 0.
void PutNormalWord(uint8_t* out, const float normal[3]) {
  out[0] = QuantizeNormal(normal[0]);
  out[1] = QuantizeNormal(normal[1]);
  out[2] = QuantizeNormal(normal[2]);
  out[3] = 0x80;
}

// u goes into the low half and v into the high half, both with the mesh's texture range and not
// the range used for positions.
uint32_t QuantizedTexCoordWord(const CBufferMeshSource& mesh, uint32_t face, uint32_t corner) {
  float uv[2];
  mesh.GetCornerTexCoord(face, corner, uv);
  const float offset = mesh.GetTexCoordOffset();
  const float scale = mesh.GetTexCoordScale();
  return PairWord(QuantizeUnit(uv[0], offset, scale), QuantizeUnit(uv[1], offset, scale));
}

// Works for the three source vertex structs because they share these field names. Position belongs
// to the vertex, while normal and texture coordinates belong to the corner, so faces sharing a
// vertex can differ in them. Fields beyond these keep their defaults for the caller to set.
template <typename Vertex>
void FillSourceBase(const CBufferMeshSource& mesh, uint32_t face, uint32_t corner, Vertex& out) {
  const uint16_t vertex = mesh.GetFaceVertex(face, corner);
  float position[3], normal[3], uv[2];
  mesh.GetPosition(vertex, position);
  mesh.GetCornerNormal(face, corner, normal);
  mesh.GetCornerTexCoord(face, corner, uv);
  out.x = position[0], out.y = position[1], out.z = position[2];
  out.nx = normal[0], out.ny = normal[1], out.nz = normal[2];
  out.u = uv[0], out.v = uv[1];
}

// Weight and register-offset words of a skinned vertex, element i at byte
// 2, 1, 0, 3 for i = 0..3 (already in the shader's order).
void PutSkinWords(const CBufferMeshSource& mesh, uint32_t face, uint16_t vertex, uint8_t* weightWord,
                  uint8_t* offsetWord) {
  static constexpr uint32_t kShaderByte[4] = {2, 1, 0, 3};
  uint32_t count = mesh.GetWeightCount(vertex);
  // Further influences are dropped; PackBoneWeights then rescales the kept ones to a full sum.
  if (count > 4) count = 4;
  float weights[4] = {0, 0, 0, 0};
  uint8_t offsets[4] = {0, 0, 0, 0};
  for (uint32_t i = 0; i < count; ++i) {
    uint16_t bone = 0;
    mesh.GetWeight(vertex, i, bone, weights[i]);
    // Three registers per bone, so palette slot 5 becomes offset 15. The byte holds slots up to
    // 85, where 3 * 85 = 255.
    offsets[i] = static_cast<uint8_t>(3 * mesh.FindBoneInPalette(face, bone));
  }
  uint8_t bytes[4];
  PackBoneWeights(weights, count, bytes);
  // A weight and its offset go to the same byte number, which is how they stay paired. Unused
  // elements have weight 0 and offset 0.
  for (uint32_t i = 0; i < 4; ++i) {
    weightWord[kShaderByte[i]] = bytes[i];
    offsetWord[kShaderByte[i]] = offsets[i];
  }
}

}  // namespace

// Maps (value + offset) * scale from 0..2 onto 0..65535, rounding to nearest. With offset 8 and
// scale 0.125, -8 gives 0, 0 gives 32768 and 8 gives 65535. Values outside the range wrap instead
// of clamping: 16 gives 98303, kept as 32767. Offset and scale therefore have to cover the whole
// mesh.
uint16_t QuantizeUnit(float value, float offset, float scale) {
  const double scaled = (static_cast<double>(value + offset) * scale) * 32767.5 + 0.5;
  return static_cast<uint16_t>(static_cast<uint64_t>(TruncateToInteger(scaled)) & 0xFFFFu);
}

// Maps -1..1 onto 0..255: -1 gives 0, 0 gives 128 and 1 gives 255. Unlike the 16-bit functions it
// clamps, so a slightly overlong normal does not flip to the other side.
uint8_t QuantizeNormal(float component) {
  const int64_t value = TruncateToInteger((static_cast<double>(component) + 1.0) * 127.5 + 0.5);
  return static_cast<uint8_t>(value < 0 ? 0 : value > 255 ? 255 : value);
}

// Maps 0..1 onto 0..65535, so 0.5 gives 32768. Coordinates outside wrap through the low 16 bits:
// 1.25 gives 81919, kept as 16383.
uint16_t QuantizeLightmapCoord(float value) {
  const int64_t q = TruncateToInteger(static_cast<double>(value) * 65535.0 + 0.5);
  return static_cast<uint16_t>(static_cast<uint64_t>(q) & 0xFFFFu);
}

void PackBoneWeights(const float* weights, uint32_t count, uint8_t out[4]) {
  out[0] = out[1] = out[2] = out[3] = 0;
  if (count == 0) return;
  if (count > 4) count = 4;
  float sum = 0.0f;
  for (uint32_t i = 0; i < count; ++i) sum += weights[i];
  // Leaves the four bytes at zero and avoids the division by zero below.
  if (sum == 0.0f) return;
  int32_t total = 0;
  for (uint32_t i = 0; i < count; ++i) {
    const float scaled = weights[i] / sum * 255.0f;
    const int64_t value = TruncateToInteger(scaled < 0.0f ? 0.0f : scaled > 255.0f ? 255.0f : scaled);
    out[i] = static_cast<uint8_t>(value);
    total += out[i];
  }
  // Truncation loses fractions, and the last used weight takes the remainder. Weights 0.5, 0.25,
  // 0.25 give 127, 63, 63, which is 253, so the last becomes 65.
  if (total < 255) {
    out[count - 1] = static_cast<uint8_t>(out[count - 1] + (255 - total));
  } else if (total > 255) {
    // Negative weights can push the total over 255, since they are clamped to 0 while the others
    // were scaled by the smaller sum. Weights 1, 1, -1 give 255, 255, 0, and the first is cut to
    // 0.
    const int32_t excess = total - 255;
    out[0] = static_cast<uint8_t>(out[0] > excess ? out[0] - excess : 0);
  }
}

// Kinds without a packed layout keep this and leave the vector as it was.
void CBufferInterface::BuildDeclaration(std::vector<uint32_t>& /*declaration*/, uint32_t /*stream*/) const {}

// CTLBuffer and CLineBuffer keep this version, so filling through them leaves the destination
// untouched.
void CBufferInterface::FillVertices(const CBufferMeshSource& /*mesh*/, uint32_t /*face*/, uint32_t /*corner*/,
                                    void* /*destination*/) const {}

void CBasicSourceBuffer::FillVertices(const CBufferMeshSource& mesh, uint32_t face, uint32_t corner,
                                      void* destination) const {
  SourceVertex vertex;
  FillSourceBase(mesh, face, corner, vertex);
  // Built locally and copied as bytes, so the destination needs room for one stride but no
  // particular alignment.
  std::memcpy(destination, &vertex, sizeof(vertex));
}

void CSourceVCBuffer::FillVertices(const CBufferMeshSource& mesh, uint32_t face, uint32_t corner,
                                   void* destination) const {
  SourceVertexVC vertex;
  FillSourceBase(mesh, face, corner, vertex);
  vertex.diffuse = mesh.GetCornerColour(face, corner);
  std::memcpy(destination, &vertex, sizeof(vertex));
}

void CSourceVCBufferT2::FillVertices(const CBufferMeshSource& mesh, uint32_t face, uint32_t corner,
                                     void* destination) const {
  SourceVertexT2 vertex;
  FillSourceBase(mesh, face, corner, vertex);
  // Without lightmap records lu and lv stay at their default of 0.
  if (mesh.HasLightmapRecords()) {
    float lightmap[2];
    mesh.GetCornerLightmapCoord(face, corner, lightmap);
    vertex.lu = lightmap[0], vertex.lv = lightmap[1];
  }
  std::memcpy(destination, &vertex, sizeof(vertex));
}

void CPackedBuffer32::BuildDeclaration(std::vector<uint32_t>& declaration, uint32_t stream) const {
  // Appended behind whatever the vector already holds. Between the stream token and the end token
  // stand eight elements of four bytes, matching the eight words of FillVertices and the 32-byte
  // stride.
  declaration.insert(declaration.end(), {0x20000000u | stream, 0x40040000u, 0x40040001u, 0x40040002u, 0x40040003u,
                                         0x40040004u, 0x4004000Bu, 0x4004000Cu, 0x4004000Fu, 0xFFFFFFFFu});
}

void CPackedBuffer32::FillVertices(const CBufferMeshSource& mesh, uint32_t face, uint32_t corner,
                                   void* destination) const {
  auto* out = static_cast<uint8_t*>(destination);
  const uint16_t vertex = mesh.GetFaceVertex(face, corner);
  float position[3], normal[3];
  mesh.GetPosition(vertex, position);
  const float offset = mesh.GetPackingOffset();
  const float scale = mesh.GetPackingScale();
  PutWord(out, PairWord(QuantizeUnit(position[0], offset, scale), QuantizeUnit(position[1], offset, scale)));
  // z takes the low half alone; the high half is zero.
  PutWord(out + 4, QuantizeUnit(position[2], offset, scale));
  PutWord(out + 8, QuantizedTexCoordWord(mesh, face, corner));
  mesh.GetCornerNormal(face, corner, normal);
  PutNormalWord(out + 12, normal);
  PutWord(out + 16, 0x80808080u);
  if (mesh.HasSkeleton()) {
    PutSkinWords(mesh, face, vertex, out + 20, out + 24);
  } else {
    // Without a skeleton the whole weight of 255 sits in one byte and the offsets are 0, so the
    // weights still add up to 255.
    PutWord(out + 20, 0xFF000000u);
    PutWord(out + 24, 0);
  }
  PutWord(out + 28, mesh.GetWarpWord(vertex));
  // Covers the first five words only. The skin words were already placed in shader order, and the
  // warp word is passed on as the mesh gives it.
  for (uint32_t word = 0; word < 5; ++word) SwapColourBytes(out + word * 4);
}

void CPackedBuffer24::BuildDeclaration(std::vector<uint32_t>& declaration, uint32_t stream) const {
  // One element of three floats and three of four bytes: 12 + 12 = 24, the stride.
  declaration.insert(declaration.end(),
                     {0x20000000u | stream, 0x40020000u, 0x40040003u, 0x40040002u, 0x4004000Eu, 0xFFFFFFFFu});
}

void CPackedBuffer24::FillVertices(const CBufferMeshSource& mesh, uint32_t face, uint32_t corner,
                                   void* destination) const {
  auto* out = static_cast<uint8_t*>(destination);
  const uint16_t vertex = mesh.GetFaceVertex(face, corner);
  float position[3], normal[3];
  mesh.GetPosition(vertex, position);
  // The position stays as full floats here, so the mesh's packing range plays no part in this
  // layout.
  std::memcpy(out, position, 12);
  mesh.GetCornerNormal(face, corner, normal);
  PutNormalWord(out + 12, normal);
  PutWord(out + 16, QuantizedTexCoordWord(mesh, face, corner));
  SwapColourBytes(out + 12);
  SwapColourBytes(out + 16);
  // The last word has two uses: lightmap coordinates when the mesh has them, otherwise the corner
  // colour. The colour is not swapped, because the declaration reads the word as a colour anyway.
  if (mesh.HasLightmapRecords()) {
    float lightmap[2];
    mesh.GetCornerLightmapCoord(face, corner, lightmap);
    PutWord(out + 20, PairWord(QuantizeLightmapCoord(lightmap[0]), QuantizeLightmapCoord(lightmap[1])));
    SwapColourBytes(out + 20);
  } else {
    PutWord(out + 20, mesh.GetCornerColour(face, corner));
  }
}

// A kind's place in the vector has to equal its GetBufferType, since CBufferManager uses the type
// number as an index.
std::vector<std::unique_ptr<CBufferInterface>> CreateAllBufferKinds() {
  std::vector<std::unique_ptr<CBufferInterface>> kinds;
  kinds.push_back(std::make_unique<CTLBuffer>());
  kinds.push_back(std::make_unique<CLineBuffer>());
  kinds.push_back(std::make_unique<CBasicSourceBuffer>());
  kinds.push_back(std::make_unique<CBasicSourceBufferSoftware>());
  kinds.push_back(std::make_unique<CSourceVCBuffer>());
  kinds.push_back(std::make_unique<CSourceVCBufferSoftware>());
  kinds.push_back(std::make_unique<CSourceVCBufferT2>());
  kinds.push_back(std::make_unique<CSourceVCBufferT2Software>());
  kinds.push_back(std::make_unique<CPackedBuffer32>());
  kinds.push_back(std::make_unique<CPackedBuffer32Soft>());
  kinds.push_back(std::make_unique<CPackedBuffer24>());
  kinds.push_back(std::make_unique<CPackedBuffer24Soft>());
  return kinds;
}

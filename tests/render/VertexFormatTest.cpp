// Vertex layouts, the twelve buffer kinds and how they fill one vertex.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "render/BufferInterface.h"
#include "render/BufferManager.h"

namespace {

// One triangle; vertex 1 of it is the corner under test.
class FakeMesh : public CBufferMeshSource {
 public:
  // Corner and vertex numbers are the same here, so filling corner 1 reads positions[1].
  uint16_t GetFaceVertex(uint32_t /*face*/, uint32_t corner) const override { return static_cast<uint16_t>(corner); }
  void GetPosition(uint32_t vertex, float out[3]) const override { std::memcpy(out, positions[vertex], 12); }
  void GetCornerNormal(uint32_t /*face*/, uint32_t /*corner*/, float out[3]) const override {
    std::memcpy(out, normal, 12);
  }
  void GetCornerTexCoord(uint32_t /*face*/, uint32_t /*corner*/, float out[2]) const override {
    std::memcpy(out, uv, 8);
  }
  uint32_t GetCornerColour(uint32_t /*face*/, uint32_t /*corner*/) const override { return colour; }
  bool HasLightmapRecords() const override { return hasLightmap; }
  void GetCornerLightmapCoord(uint32_t /*face*/, uint32_t /*corner*/, float out[2]) const override {
    std::memcpy(out, lightmapUv, 8);
  }
  float GetPackingOffset() const override { return offset; }
  float GetPackingScale() const override { return scale; }
  // The packing values are added, then multiplied: a texture coordinate of 0.5 is quantized as
  // (0.5 + 0) * 0.5 = 0.25.
  float GetTexCoordOffset() const override { return 0.0f; }
  float GetTexCoordScale() const override { return 0.5f; }
  // Adding weights is what turns the mesh into a skinned one; there is no separate switch.
  bool HasSkeleton() const override { return !weights.empty(); }
  uint32_t GetWeightCount(uint32_t /*vertex*/) const override { return static_cast<uint32_t>(weights.size()); }
  void GetWeight(uint32_t /*vertex*/, uint32_t index, uint16_t& bone, float& weight) const override {
    // Bone numbers start at 10 so that they differ from palette positions. FindBoneInPalette takes
    // the 10 off again, which shows whether a fill went through the palette.
    bone = static_cast<uint16_t>(10 + index);
    weight = weights[index];
  }
  uint32_t FindBoneInPalette(uint32_t /*face*/, uint16_t bone) const override { return bone - 10u; }
  uint32_t GetWarpWord(uint32_t vertex) const override { return warp ? 0x11223344u + vertex : 0; }

  // Only vertex 1 is nonzero, so a fill that reads the wrong vertex shows up.
  float positions[3][3] = {{0, 0, 0}, {0.25f, -0.5f, 1.0f}, {0, 0, 0}};
  // Covers the middle and both ends of the normal range, which pack to 128, 255 and 0.
  float normal[3] = {0.0f, 1.0f, -1.0f};
  float uv[2] = {0.5f, 1.0f};
  float lightmapUv[2] = {0.5f, 1.0f};
  uint32_t colour = 0xAABBCCDDu;
  bool hasLightmap = false;
  float offset = 0.0f;
  float scale = 1.0f;
  std::vector<float> weights;
  bool warp = false;
};

// Copies the bytes because a word inside a byte array need not be aligned for a direct read.
uint32_t WordAt(const uint8_t* bytes, uint32_t offset) {
  uint32_t word;
  std::memcpy(&word, bytes + offset, 4);
  return word;
}

// The word as the shader sees it: the declaration reads bytes 2, 1, 0, 3.
uint32_t AsShaderSees(uint32_t word) {
  // Swaps bytes 0 and 2 and keeps the others, so 0x11223344 becomes 0x11443322. Applying it twice
  // gives back the input.
  return ((word >> 16) & 0xFF) | (word & 0xFF00u) | ((word & 0xFF) << 16) | (word & 0xFF000000u);
}

TEST(VertexFormatTest, TwelveKindsInTypeOrder) {
  struct Row {
    uint32_t format, stride;
    bool software;
  };
  // The row number is the buffer type. Format 0 marks the packed kinds, 8 to 11, which are
  // described by a declaration instead.
  const Row rows[kBufferKindCount] = {{0x2C4, 40, false}, {0xC2, 20, false},  {0x112, 32, false}, {0x112, 32, true},
                                      {0x152, 36, false}, {0x152, 36, true},  {0x212, 40, false}, {0x212, 40, true},
                                      {0, 32, false},     {0, 32, true},      {0, 24, false},     {0, 24, true}};
  CBufferManager store;
  EXPECT_EQ(store.GetBufferKind(0), nullptr) << "no kinds before they are created";
  store.CreateBufferKinds(nullptr);
  store.CreateBufferKinds(nullptr);
  ASSERT_EQ(store.GetEntryCount(), kBufferKindCount) << "a second creation replaces the first";
  for (uint32_t type = 0; type < kBufferKindCount; ++type) {
    const CBufferInterface* kind = store.GetBufferKind(type);
    ASSERT_NE(kind, nullptr);
    EXPECT_EQ(kind->GetBufferType(), type);
    EXPECT_EQ(kind->GetVertexFormat(), rows[type].format) << type;
    EXPECT_EQ(kind->GetStride(), rows[type].stride) << type;
    EXPECT_EQ(kind->IsSoftware(), rows[type].software) << type;
    EXPECT_FALSE(kind->Reserved4());
    // From type 2 on, each odd type is the software twin of the even type before it and must share
    // its stride. Types 0 and 1 are no such pair.
    if (type >= 2 && (type % 2) == 1) {
      EXPECT_EQ(store.GetBufferKind(type - 1)->GetStride(), kind->GetStride());
    }
  }
  EXPECT_EQ(store.GetBufferKind(kBufferKindCount), nullptr);
  store.ReleaseAll();
  EXPECT_EQ(store.GetEntryCount(), 0u);
}

TEST(VertexFormatTest, DeclarationsOfThePackedKindsOnly) {
  CBufferManager store;
  store.CreateBufferKinds(nullptr);
  std::vector<uint32_t> tokens;
  // Kinds 0 to 7 are fully described by their vertex format and add no tokens.
  for (uint32_t type = 0; type < 8; ++type) store.GetBufferKind(type)->BuildDeclaration(tokens, 0);
  EXPECT_TRUE(tokens.empty());
  // The stream number goes into the first token, 2 giving 0x20000002, and 0xFFFFFFFF ends the
  // list. The eight tokens between them describe one four-byte word each, which makes up the
  // stride of 32.
  store.GetBufferKind(9)->BuildDeclaration(tokens, 2);
  EXPECT_EQ(tokens, std::vector<uint32_t>({0x20000002u, 0x40040000u, 0x40040001u, 0x40040002u, 0x40040003u,
                                           0x40040004u, 0x4004000Bu, 0x4004000Cu, 0x4004000Fu, 0xFFFFFFFFu}));
  // Cleared so that the list compared below holds the tokens of kind 10 alone.
  tokens.clear();
  store.GetBufferKind(10)->BuildDeclaration(tokens, 0);
  EXPECT_EQ(tokens,
            std::vector<uint32_t>({0x20000000u, 0x40020000u, 0x40040003u, 0x40040002u, 0x4004000Eu, 0xFFFFFFFFu}));
}

// Weights are divided by their sum, scaled to 255 and truncated, and the last one used takes the
// remainder. Four times 0.25 gives 63.75, cut to 63, three times; the last gets 255 - 189 = 66.
// For 1 and 3 the bytes are 63 and 192. A zero sum or an empty list gives four zero bytes.
TEST(VertexFormatTest, BoneWeightBytesAlwaysSumTo255) {
  struct Case {
    std::vector<float> weights;
    std::vector<uint8_t> bytes;
  };
  const Case cases[] = {
      {{0.25f, 0.25f, 0.25f, 0.25f}, {63, 63, 63, 66}},
      {{0.5f, 0.5f}, {127, 128, 0, 0}},
      {{2.0f}, {255, 0, 0, 0}},
      {{1.0f, 3.0f}, {63, 192, 0, 0}},
      {{0.0f, 0.0f}, {0, 0, 0, 0}},
      {{}, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    // Left uninitialised: all four bytes have to be written, the unused ones too.
    uint8_t out[4];
    PackBoneWeights(c.weights.data(), static_cast<uint32_t>(c.weights.size()), out);
    EXPECT_EQ(std::vector<uint8_t>(out, out + 4), c.bytes) << c.weights.size();
  }
}

// The QuantizeUnit results fit (value + offset) * scale * 32767.5 + 0.5 with the fraction cut off:
// 1 gives 32768, and 2 gives 65535.5, cut to 65535. Values outside the range wrap in 16 bits, so 3
// gives 98303 - 65536 = 32767. QuantizeNormal clamps instead: 3.0 stays at 255.
TEST(VertexFormatTest, QuantizationTruncatesAfterTheHalf) {
  EXPECT_EQ(QuantizeUnit(0.0f, 0.0f, 1.0f), 0u);
  EXPECT_EQ(QuantizeUnit(1.0f, 0.0f, 1.0f), 32768u);
  EXPECT_EQ(QuantizeUnit(0.5f, 0.5f, 2.0f), 65535u);
  EXPECT_EQ(QuantizeUnit(3.0f, 0.0f, 1.0f), 32767u) << "98303 keeps only its low 16 bits";
  EXPECT_EQ(QuantizeUnit(-1.0f, 0.0f, 1.0f), static_cast<uint16_t>(-32767));
  // Converting a float to an integer type that cannot hold it is undefined in C++. The comparison
  // pins no value, only that two calls return and agree.
  EXPECT_EQ(QuantizeUnit(1e30f, 0.0f, 1.0f), QuantizeUnit(1e30f, 0.0f, 1.0f)) << "far outside: defined, not a crash";
  EXPECT_EQ(QuantizeNormal(-1.0f), 0u);
  EXPECT_EQ(QuantizeNormal(0.0f), 128u);
  EXPECT_EQ(QuantizeNormal(1.0f), 255u);
  EXPECT_EQ(QuantizeNormal(3.0f), 255u);
  EXPECT_EQ(QuantizeLightmapCoord(1.0f), 65535u);
  EXPECT_EQ(QuantizeLightmapCoord(0.5f), 32768u);
}

TEST(VertexFormatTest, ClassicKindsCopyTheCorner) {
  FakeMesh mesh;
  CSourceVCBufferT2 t2;
  SourceVertexT2 lit{};
  // Set to a value the mesh never supplies, so the zeros checked below must have been written by
  // the fill.
  lit.lu = lit.lv = 7.0f;
  t2.FillVertices(mesh, 0, 1, &lit);
  EXPECT_EQ(lit.x, 0.25f);
  EXPECT_EQ(lit.z, 1.0f);
  EXPECT_EQ(lit.nz, -1.0f);
  EXPECT_EQ(lit.v, 1.0f);
  EXPECT_EQ(lit.lu, 0.0f) << "no lightmap records: (0, 0)";
  EXPECT_EQ(lit.lv, 0.0f);
  mesh.hasLightmap = true;
  mesh.lightmapUv[0] = 0.125f;
  t2.FillVertices(mesh, 0, 1, &lit);
  EXPECT_EQ(lit.lu, 0.125f);

  CSourceVCBufferSoftware vc;
  SourceVertexVC coloured;
  vc.FillVertices(mesh, 0, 1, &coloured);
  EXPECT_EQ(coloured.diffuse, 0xAABBCCDDu);
  EXPECT_EQ(coloured.u, 0.5f);

  uint8_t untouched[40];
  // A marker pattern: these two kinds take nothing from a mesh and must leave the destination as
  // it was.
  std::memset(untouched, 0x5A, sizeof untouched);
  CTLBuffer().FillVertices(mesh, 0, 1, untouched);
  CLineBuffer().FillVertices(mesh, 0, 1, untouched);
  for (uint8_t byte : untouched) EXPECT_EQ(byte, 0x5A);
}

TEST(VertexFormatTest, Packed32OfAnUnskinnedMesh) {
  FakeMesh mesh;
  // Uninitialised on purpose, as the fill must write all eight words, including those an unskinned
  // mesh has no data for.
  uint8_t vertex[32];
  CPackedBuffer32().FillVertices(mesh, 0, 1, vertex);
  // The position packs to 8192, -16383 (49153 in 16 bits) and 32768. x and y share the first word,
  // and z has the next one with its upper half zero.
  const uint32_t qx = QuantizeUnit(0.25f, 0, 1), qy = QuantizeUnit(-0.5f, 0, 1), qz = QuantizeUnit(1.0f, 0, 1);
  EXPECT_EQ(AsShaderSees(WordAt(vertex, 0)), qx | (qy << 16));
  EXPECT_EQ(AsShaderSees(WordAt(vertex, 4)), qz);
  const uint32_t qu = QuantizeUnit(0.5f, 0, 0.5f), qv = QuantizeUnit(1.0f, 0, 0.5f);
  EXPECT_EQ(AsShaderSees(WordAt(vertex, 8)), qu | (qv << 16));
  EXPECT_EQ(AsShaderSees(WordAt(vertex, 12)), 0x8000FF80u) << "normal bytes 128, 255, 0 then 0x80";
  EXPECT_EQ(WordAt(vertex, 16), 0x80808080u);
  // Without a skeleton the fourth weight byte holds the full 255 and the bone word after it is 0.
  EXPECT_EQ(WordAt(vertex, 20), 0xFF000000u);
  EXPECT_EQ(WordAt(vertex, 24), 0u);
  EXPECT_EQ(WordAt(vertex, 28), 0u) << "no warp block";
}

TEST(VertexFormatTest, Packed32WeightsInShaderOrderOverTheFirstFour) {
  FakeMesh mesh;
  // The fifth weight must be dropped before the division. Counted in, it would raise the sum to 4
  // and the first byte would be 15 instead of 63.
  mesh.weights = {0.25f, 0.25f, 0.25f, 0.25f, 3.0f};
  mesh.warp = true;
  uint8_t vertex[32];
  CPackedBuffer32Soft().FillVertices(mesh, 0, 1, vertex);
  // Element i sits at byte 2, 1, 0, 3; the shader sees elements 0..3 in order.
  EXPECT_EQ(vertex[22], 63);
  EXPECT_EQ(vertex[21], 63);
  EXPECT_EQ(vertex[20], 63);
  EXPECT_EQ(vertex[23], 66);
  // Bones are stored as palette position times three, so positions 0 to 3 become 0, 3, 6 and 9, in
  // the same byte order as the weights.
  EXPECT_EQ(vertex[26], 0);
  EXPECT_EQ(vertex[25], 3);
  EXPECT_EQ(vertex[24], 6);
  EXPECT_EQ(vertex[27], 9);
  EXPECT_EQ(WordAt(vertex, 28), 0x11223345u) << "warp word copied unchanged";
}

TEST(VertexFormatTest, Packed24ColourOrLightmapWord) {
  FakeMesh mesh;
  uint8_t vertex[24];
  CPackedBuffer24().FillVertices(mesh, 0, 1, vertex);
  float position[3];
  // This kind keeps the position as three plain floats; quantized words begin at byte 12.
  std::memcpy(position, vertex, 12);
  EXPECT_EQ(position[1], -0.5f);
  EXPECT_EQ(AsShaderSees(WordAt(vertex, 12)), 0x8000FF80u);
  EXPECT_EQ(AsShaderSees(WordAt(vertex, 16)), QuantizeUnit(0.5f, 0, 0.5f) | (QuantizeUnit(1.0f, 0, 0.5f) << 16));
  EXPECT_EQ(WordAt(vertex, 20), 0xAABBCCDDu) << "a colour word stays as it is";
  // The last word has two uses, chosen by HasLightmapRecords. A colour is stored unchanged, while
  // lightmap coordinates are quantized over the full 16 bits, 0.5 to 32768 and 1 to 65535, and put
  // into shader byte order.
  mesh.hasLightmap = true;
  CPackedBuffer24Soft().FillVertices(mesh, 0, 1, vertex);
  EXPECT_EQ(AsShaderSees(WordAt(vertex, 20)), 32768u | (65535u << 16));
}

}  // namespace

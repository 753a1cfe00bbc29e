// The loader checks every face's indices, several records at a time: an
// index at its limit passes and one past it is refused (or, for a UV index,
// mended), wherever the face lies among the records checked together, in the
// leftover records after them, or in a later part of the block.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "mesh/MeshData.h"
#include "platform/DebugSink.h"
#include "tools/MeshWriter.h"

namespace {

// 3199 faces on 41 x 41 vertices, more than the loader checks in one piece
// (16 KiB of a block) and in counts that leave records over after the ones
// it checks together.
constexpr uint32_t kFaces = 3199;
// Faces at the start, on either side of a pair, at either side of the ends of
// the first piece of the face-texture block (409 records) and of the face
// block (2730 faces), and the last.
const uint32_t kPlaces[] = {0, 1, 2, 408, 409, 410, 2729, 2730, kFaces - 1};

// Slot 0 of one slot, UVs numbered as the vertices, and one light normal
// that every corner may name.
MeshFileSpec LitGrid() {
  MeshFileSpec s = MakeGridMesh(40, 40);
  s.faces.resize(kFaces);
  s.faceTextures.resize(kFaces);
  s.lightNormalForm = MeshLightNormalForm::kCurrent;
  s.lightNormals = {{0, 0, 3 * kFaces}};
  for (uint32_t f = 0; f < kFaces; ++f) {
    for (uint32_t c = 0; c < 3; ++c) s.cornerList.push_back(4 * f + c);
  }
  s.lightNormalCodes = {0};
  return s;
}

enum class Outcome { kKept, kMended, kRefused };

struct IndexCase {
  const char* field;
  uint32_t FaceTextureRecord::*slot;  // or, when null, corner `corner`'s
  uint32_t CornerTexture::*cornerField;
  int corner;
  uint32_t value;
  Outcome outcome;
  const char* message;
};

constexpr uint32_t kSlots = 1, kLightNormals = 1, kUvs = 41 * 41;
const char* const kSlotBeyond = " uses a texture slot beyond the slot count";
const char* const kLightNormalBeyond = " uses a light normal beyond the light-normal count";

const IndexCase kIndexCases[] = {
    {"slot at the limit", &FaceTextureRecord::textureSlot, nullptr, 0, kSlots - 1, Outcome::kKept, ""},
    {"slot one past", &FaceTextureRecord::textureSlot, nullptr, 0, kSlots, Outcome::kRefused, kSlotBeyond},
    {"no slot", &FaceTextureRecord::textureSlot, nullptr, 0, kMeshNone, Outcome::kKept, ""},
    {"slot none less one", &FaceTextureRecord::textureSlot, nullptr, 0, kMeshNone - 1, Outcome::kRefused, kSlotBeyond},
    {"light normal at the limit", nullptr, &CornerTexture::lightNormalIndex, 0, kLightNormals - 1, Outcome::kKept, ""},
    {"light normal one past", nullptr, &CornerTexture::lightNormalIndex, 0, kLightNormals, Outcome::kRefused,
     kLightNormalBeyond},
    {"second corner's light normal one past", nullptr, &CornerTexture::lightNormalIndex, 1, kLightNormals,
     Outcome::kRefused, kLightNormalBeyond},
    {"third corner's light normal one past", nullptr, &CornerTexture::lightNormalIndex, 2, kLightNormals,
     Outcome::kRefused, kLightNormalBeyond},
    {"no light normal", nullptr, &CornerTexture::lightNormalIndex, 2, kMeshNone, Outcome::kKept, ""},
    {"UV at the limit", nullptr, &CornerTexture::uvIndex, 0, kUvs - 1, Outcome::kKept, ""},
    {"UV one past", nullptr, &CornerTexture::uvIndex, 1, kUvs, Outcome::kMended, ""},
    {"UV all ones", nullptr, &CornerTexture::uvIndex, 2, kMeshNone, Outcome::kMended, ""},
};

TEST(MeshRecordRangeTest, FaceTextureIndicesAtTheirLimitPassAndOnePastAreRefusedOrMended) {
  for (const IndexCase& c : kIndexCases) {
    for (const uint32_t face : kPlaces) {
      SCOPED_TRACE(std::string(c.field) + " at face " + std::to_string(face));
      MeshFileSpec meshSpec = LitGrid();
      FaceTextureRecord& record = meshSpec.faceTextures[face];
      uint32_t& index = c.slot ? record.*c.slot : record.corners[c.corner].*c.cornerField;
      index = c.value;
      const std::vector<uint8_t> bytes = WriteMeshFile(meshSpec);
      platform::DebugCapture capture;
      MeshData mesh;
      const bool loaded = mesh.Parse(bytes.data(), bytes.size(), false);
      if (c.outcome == Outcome::kRefused) {
        EXPECT_FALSE(loaded);
        EXPECT_TRUE(capture.Contains("face " + std::to_string(face) + c.message)) << capture.Text();
        continue;
      }
      ASSERT_TRUE(loaded) << capture.Text();
      const FaceTextureRecord& read = mesh.faceTextures[face];
      EXPECT_EQ(c.slot ? read.*c.slot : read.corners[c.corner].*c.cornerField, c.outcome == Outcome::kMended ? 0 : c.value);
      // Every other record reads back as written.
      for (uint32_t f = 0; f < kFaces; ++f) {
        if (f != face) ASSERT_EQ(std::memcmp(&mesh.faceTextures[f], &meshSpec.faceTextures[f], sizeof(FaceTextureRecord)), 0) << f;
      }
    }
  }
}

TEST(MeshRecordRangeTest, FaceVerticesAtTheLastVertexPassAndOnePastAreRefused) {
  constexpr uint32_t kVertices = 41 * 41;
  for (const uint32_t face : kPlaces) {
    for (int corner = 0; corner < 3; ++corner) {
      for (const uint32_t vertex : {kVertices - 1, kVertices}) {
        SCOPED_TRACE("face " + std::to_string(face) + " corner " + std::to_string(corner) + " vertex " +
                     std::to_string(vertex));
        MeshFileSpec meshSpec = LitGrid();
        meshSpec.faces[face].v[corner] = static_cast<uint16_t>(vertex);
        const std::vector<uint8_t> bytes = WriteMeshFile(meshSpec);
        platform::DebugCapture capture;
        MeshData mesh;
        const bool loaded = mesh.Parse(bytes.data(), bytes.size(), false);
        if (vertex < kVertices) {
          ASSERT_TRUE(loaded) << capture.Text();
          EXPECT_EQ(mesh.faces[face].v[corner], vertex);
        } else {
          EXPECT_FALSE(loaded);
          EXPECT_TRUE(capture.Contains("face " + std::to_string(face) + " uses a vertex beyond the vertex count"))
              << capture.Text();
        }
      }
    }
  }
}

}  // namespace

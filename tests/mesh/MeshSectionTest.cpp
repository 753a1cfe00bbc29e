/*
 * Checks how the faces of a mesh are sorted by texture slot into sections, each with its own run
 * of render vertices and indices. Most tests parse a small mesh, section it and then compare
 * faces, indices and per-slot data with what went in. The last fixture goes through Load with the
 * section hooks installed, to see that a stored table is read back and a damaged one refused.
 * Those load hooks are global, so the base fixture resets them after each test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>

#include "framework/ByteWriter.h"
#include "mesh/MeshData.h"
#include "mesh/MeshSectionTable.h"
#include "mesh/Skeleton.h"
#include "mesh/VertexGroupTable.h"
#include "platform/DebugSink.h"
#include "render/Texture.h"
#include "support/TempDir.h"
#include "tests/mesh/MeshFileFixtures.h"
#include "tests/mesh/MeshSectionFixtures.h"
#include "tools/MeshWriter.h"

namespace {

using section_fixtures::ParseSpec;
using section_fixtures::StoredSections;
using section_fixtures::Triangle;
using section_fixtures::TriangleSpec;
using section_fixtures::VertexOfIndex;

const TVector kFar(3.4028235e38f, 3.4028235e38f, 3.4028235e38f);

// Covers all faces with both flags on; tests that need them off call BuildSections themselves.
void BuildLikeTheLoader(MeshData& mesh) { mesh.BuildSections(mesh.faceCount, true, true, kFar, 12); }

// Every face's index triple names, through its render vertices, that face's
// own vertices in the same turning order, and stays inside its section.
void ExpectIndicesDrawTheFaces(const MeshData& mesh) {
  const MeshSectionTable& t = *mesh.sectionTable;
  // Face f owns the indices 3f, 3f + 1 and 3f + 2, so the index list has to follow the order of
  // the faces.
  ASSERT_EQ(t.indices.size(), size_t{mesh.faceCount} * 3);
  for (uint32_t s = 0; s < t.SectionCount(); ++s) {
    // firstFace holds one entry more than there are sections, which makes s + 1 valid for the last
    // one too. With {0, 1, 2, 4}, section 2 covers faces 2 and 3.
    for (uint32_t f = t.firstFace[s]; f < t.firstFace[s + 1]; ++f) {
      const MeshFace& face = mesh.faces[f];
      const uint16_t a = VertexOfIndex(mesh, 3 * f), b = VertexOfIndex(mesh, 3 * f + 1), c = VertexOfIndex(mesh, 3 * f + 2);
      // Starting at another corner keeps the turning order, so three arrangements are accepted;
      // swapping two corners would turn the triangle over and fails.
      const bool rotation = (a == face.v[0] && b == face.v[1] && c == face.v[2]) ||
                            (a == face.v[1] && b == face.v[2] && c == face.v[0]) ||
                            (a == face.v[2] && b == face.v[0] && c == face.v[1]);
      EXPECT_TRUE(rotation) << "face " << f;
      for (int k = 0; k < 3; ++k) {
        EXPECT_GE(t.indices[3 * f + k], t.firstVertex[s]);
        EXPECT_LT(t.indices[3 * f + k], t.firstVertex[s + 1]);
      }
    }
  }
}

// A multiset counts equal triangles separately, and the corners stay in stored order. Equal sets
// before and after sectioning therefore show that faces were only moved: none lost, doubled or
// turned.
std::multiset<std::array<uint16_t, 3>> FaceSet(const MeshData& mesh) {
  std::multiset<std::array<uint16_t, 3>> set;
  for (const MeshFace& f : mesh.faces) set.insert({f.v[0], f.v[1], f.v[2]});
  return set;
}

class MeshSectionTest : public ::testing::Test {
 protected:
  void TearDown() override { GetMeshLoadHooks() = MeshLoadHooks(); }
};

TEST_F(MeshSectionTest, GridBecomesOneSectionWithSharedRenderVertices) {
  MeshFileSpec meshSpec = MakeGridMesh(4, 4);
  // With no stored table, the sections can only come from BuildSections.
  meshSpec.sections.reset();
  MeshData mesh;
  ASSERT_TRUE(ParseSpec(mesh, meshSpec));
  const auto before = FaceSet(mesh);
  platform::DebugCapture capture;
  BuildLikeTheLoader(mesh);
  EXPECT_EQ(capture.Text(), "1 Mesh Sections.\n");
  ASSERT_NE(mesh.sectionTable, nullptr);
  EXPECT_NE(mesh.flags & kMeshHasSections, 0u);
  const MeshSectionTable& t = *mesh.sectionTable;
  // A 4 x 4 grid has 16 cells of two triangles, so 32 faces, over 5 x 5 = 25 vertices.
  EXPECT_EQ(t.firstFace, (std::vector<uint32_t>{0, 32}));
  EXPECT_EQ(t.firstVertex, (std::vector<uint32_t>{0, 25}));  // one render vertex per grid vertex
  EXPECT_EQ(FaceSet(mesh), before);
  ExpectIndicesDrawTheFaces(mesh);
  for (uint32_t f = 0; f < mesh.faceCount; ++f) EXPECT_EQ(mesh.FindSectionByFace(f), 0);
  // Face 32 is one past the last and belongs to no section.
  EXPECT_EQ(mesh.FindSectionByFace(32), -1);
}

TEST_F(MeshSectionTest, SectionsFollowSlotOrderWithUntexturedFirst) {
  // Slot 2 is used by no face; faces of each slot sit far apart from the others.
  MeshData mesh;
  ASSERT_TRUE(ParseSpec(mesh, TriangleSpec({{{0, 0, 0}, 1}, {{0, 0, 0}, kMeshNone}, {{0, 0, 0}, 0}, {{0, 0.5f, 0}, 1}}, 3)));
  platform::DebugCapture capture;
  mesh.BuildSections(mesh.faceCount, false, false, kFar, 12);
  EXPECT_EQ(capture.Text(), "3 Mesh Sections.\n");
  const MeshSectionTable& t = *mesh.sectionTable;
  // One untextured face, one in slot 0 and two in slot 1 give starts 0, 1 and 2 and the end 4. The
  // unused slot adds no empty section.
  EXPECT_EQ(t.firstFace, (std::vector<uint32_t>{0, 1, 2, 4}));
  EXPECT_EQ(mesh.faceTextures[0].textureSlot, kMeshNone);
  EXPECT_EQ(mesh.faceTextures[1].textureSlot, 0u);
  EXPECT_EQ(mesh.faceTextures[2].textureSlot, 1u);
  EXPECT_EQ(mesh.faceTextures[3].textureSlot, 1u);
  ExpectIndicesDrawTheFaces(mesh);
}

TEST_F(MeshSectionTest, UntexturedMeshHasOnlyTheLeadingGroup) {
  MeshData mesh;
  // The mesh has two slots, but no face names one, so both faces share the untextured section.
  ASSERT_TRUE(ParseSpec(mesh, TriangleSpec({{{0, 0, 0}}, {{0.5f, 0, 0}}}, 2)));
  BuildLikeTheLoader(mesh);
  EXPECT_EQ(mesh.sectionTable->firstFace, (std::vector<uint32_t>{0, 2}));
}

TEST_F(MeshSectionTest, CornerDataSplitsRenderVerticesOfOneVertex) {
  MeshFileSpec meshSpec = MakeGridMesh(1, 1);  // two faces sharing vertices 0 and 3
  meshSpec.sections.reset();
  // A render vertex is a mesh vertex together with its corner data. The changed colour means the
  // two faces can no longer share one for vertex 0, while they still share vertex 3.
  meshSpec.faceTextures[1].corners[0].colour[0] = 7;  // vertex 0 of face 1 differs from face 0's
  MeshData mesh;
  ASSERT_TRUE(ParseSpec(mesh, meshSpec));
  BuildLikeTheLoader(mesh);
  EXPECT_EQ(mesh.sectionTable->vertexCorners.size(), 5u);  // 4 vertices, one of them twice
  ExpectIndicesDrawTheFaces(mesh);
}

TEST_F(MeshSectionTest, DuplicateTrianglesAreEachPlacedOnce) {
  MeshFileSpec meshSpec = MakeGridMesh(1, 1);
  meshSpec.sections.reset();
  // Four faces result: the two of the grid, an exact copy of the first and a turned copy of the
  // second. Code that finds a face by its vertices has to use up each copy once, or one would be
  // placed twice and another lost.
  meshSpec.faces.push_back(meshSpec.faces[0]);
  meshSpec.faceTextures.push_back(meshSpec.faceTextures[0]);
  meshSpec.faces.push_back({{meshSpec.faces[1].v[1], meshSpec.faces[1].v[2], meshSpec.faces[1].v[0]}});  // a rotation
  meshSpec.faceTextures.push_back(meshSpec.faceTextures[1]);
  // Two swaps turn the corners (a, b, c) into (b, c, a), the same turn as the vertices above, so
  // each vertex keeps its own corner data.
  std::swap(meshSpec.faceTextures.back().corners[0], meshSpec.faceTextures.back().corners[1]);
  std::swap(meshSpec.faceTextures.back().corners[1], meshSpec.faceTextures.back().corners[2]);
  MeshData mesh;
  ASSERT_TRUE(ParseSpec(mesh, meshSpec));
  const auto before = FaceSet(mesh);
  BuildLikeTheLoader(mesh);
  ASSERT_NE(mesh.sectionTable, nullptr);
  EXPECT_EQ(FaceSet(mesh), before);
  ExpectIndicesDrawTheFaces(mesh);
}

TEST_F(MeshSectionTest, MeshWithEveryBlockIsSectionedConsistently) {
  MeshFileSpec meshSpec = mesh_fixtures::FullMesh();  // two frames, skeleton, swap set, vertex groups
  meshSpec.sections.reset();
  MeshData mesh;
  ASSERT_TRUE(ParseSpec(mesh, meshSpec));
  const auto before = FaceSet(mesh);
  BuildLikeTheLoader(mesh);
  ASSERT_NE(mesh.sectionTable, nullptr);
  EXPECT_EQ(FaceSet(mesh), before);
  ExpectIndicesDrawTheFaces(mesh);
  for (uint32_t s = 0; s < mesh.sectionTable->SectionCount(); ++s) {
    const uint32_t first = mesh.sectionTable->firstFace[s];
    // A section is drawn with one texture, so every face in it must have the slot of its first
    // face.
    for (uint32_t f = first; f < mesh.sectionTable->firstFace[s + 1]; ++f)
      EXPECT_EQ(mesh.faceTextures[f].textureSlot, mesh.faceTextures[first].textureSlot);
  }
  mesh.BuildBonePalettes(12);
  ASSERT_NE(mesh.skeleton, nullptr);
  EXPECT_EQ(mesh.skeleton->GetPaletteSize(), 2u);
}

TEST_F(MeshSectionTest, FindSectionByFaceBisects) {
  MeshData mesh;
  EXPECT_EQ(mesh.FindSectionByFace(0), -1);  // no table
  auto table = std::make_unique<MeshSectionTable>();
  // Four entries describe three sections: faces 0 to 2, 3 to 4 and 5 to 8. The closing 9 is the
  // face count, so face 9 and those above it give -1.
  table->firstFace = {0, 3, 5, 9};
  mesh.SetSectionTable(std::move(table));
  EXPECT_NE(mesh.flags & kMeshHasSections, 0u);
  const std::pair<uint32_t, int32_t> cases[] = {{0, 0}, {2, 0}, {3, 1}, {4, 1}, {5, 2}, {8, 2}, {9, -1}, {1000, -1}};
  for (const auto& [face, section] : cases) EXPECT_EQ(mesh.FindSectionByFace(face), section) << face;
  // The flag follows the table both ways: setting one raises it, and taking it away clears it.
  mesh.SetSectionTable(nullptr);
  EXPECT_EQ(mesh.flags & kMeshHasSections, 0u);
}

TEST_F(MeshSectionTest, SortedSlotsCarryTexturesCoverageSwapSetsAndLinkedMeshes) {
  // The blended texture starts in slot 0 and the plain one in slot 1. Sorting swaps them, and
  // everything that names a slot or is stored per slot has to be changed in the same way, or it
  // would refer to the wrong texture.
  MeshFileSpec meshSpec = TriangleSpec({{{0, 0, 0}, 0}, {{5, 0, 0}, 1}}, 2);
  meshSpec.coverage = std::vector<float>{10.0f, 20.0f};
  MeshWriterNode swap;
  swap.type = kNodeTextureSwapSet;
  ByteWriter w;
  w.FixedString("swap", 64);
  w.U32(2);  // variants
  w.U32(1);  // the slot it replaces
  w.U32(0);
  // The last two words are the slots of the variants, 0 for the first and 1 for the second.
  w.U32(0);
  w.U32(1);
  swap.data = w.Take();
  meshSpec.nodes.push_back(swap);
  meshSpec.extraFlags = kMeshSharedTextures;  // the textures below belong to the test
  MeshData mesh;
  ASSERT_TRUE(ParseSpec(mesh, meshSpec));
  CTexture plain, blended;
  blended.material = kMaterialHasAlpha | (4u << 8);  // sort class 2, after the plain class 1
  mesh.textures = {&blended, &plain};
  mesh.slotTextures = mesh.textures;
  auto linked = std::make_unique<MeshData>();
  ASSERT_TRUE(ParseSpec(*linked, TriangleSpec({{{0, 0, 0}, 0}}, 2)));
  linked->owner = &mesh;
  // The linked mesh draws with its parent's textures, so its face slots must be renumbered
  // whenever the parent's slots are sorted.
  linked->textureOwner = &mesh;
  // Ownership moves to the parent here, and the local pointer is null from now on; the child is
  // reached through linkedMeshes below.
  mesh.linkedMeshes.push_back(std::move(linked));
  mesh.linkedMeshNodes.push_back(0);

  BuildLikeTheLoader(mesh);
  EXPECT_EQ(mesh.textures, (std::vector<CTexture*>{&plain, &blended}));
  EXPECT_EQ(mesh.slotTextures, mesh.textures);
  // The coverage values move with their textures: 10 belonged to the blended one, which is now
  // second.
  EXPECT_EQ(mesh.coverage, (std::vector<float>{20.0f, 10.0f}));
  EXPECT_EQ(mesh.textureNames, (std::vector<std::string>{"t1.tga", "t0.tga"}));
  // The plain texture's face now comes first and uses slot 0.
  EXPECT_EQ(mesh.faceTextures[0].textureSlot, 0u);
  // Vertices 3 to 5 belong to the second triangle given, the one with the plain texture.
  EXPECT_EQ(mesh.faces[0].v[0], 3u);
  uint32_t swapWords[5];
  // The words start after the 64-byte name. They are copied out because the byte buffer need not
  // be aligned for 32-bit reads.
  std::memcpy(swapWords, mesh.nodes[0].data.data() + 64, sizeof(swapWords));
  EXPECT_EQ(swapWords[1], 0u);  // replaced slot 1 -> 0
  EXPECT_EQ(swapWords[3], 1u);  // variant slots 0, 1 -> 1, 0
  EXPECT_EQ(swapWords[4], 0u);
  const MeshData& child = *mesh.linkedMeshes[0];
  // The child's only face used slot 0, the blended texture, which now sits in slot 1.
  EXPECT_EQ(child.faceTextures[0].textureSlot, 1u);
  ASSERT_NE(child.sectionTable, nullptr);  // linked meshes are sectioned too
}

TEST_F(MeshSectionTest, ReorderFacesCarriesEveryPerFaceArray) {
  MeshFileSpec meshSpec = TriangleSpec({{{0, 0, 0}, 0}, {{5, 0, 0}, 1}, {{9, 0, 0}, kMeshNone}}, 2);
  meshSpec.frameCount = 2;
  const std::vector<TVector> frame0 = meshSpec.positions;
  // The second frame repeats the positions of the first, so per-frame data exists twice while the
  // faces are stored once.
  meshSpec.positions.insert(meshSpec.positions.end(), frame0.begin(), frame0.end());
  // The x values number the normals: 1 to 3 for the faces in frame 0 and 4 to 6 for the same faces
  // in frame 1.
  meshSpec.faceNormals = std::vector<TVector>{{1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}, {5, 0, 0}, {6, 0, 0}};
  meshSpec.smoothingGroups = std::vector<uint32_t>{1, 2, 4};
  meshSpec.vertexGroups = std::vector<uint32_t>{0, 1, 2};
  meshSpec.lightNormalForm = MeshLightNormalForm::kCurrent;
  for (uint32_t i = 0; i < 9; ++i) {
    meshSpec.lightNormals.push_back({i, i, i + 1});
    // An entry is four times the face number plus the corner, so i = 4 gives face 1, corner 1 and
    // the value 5.
    meshSpec.cornerList.push_back((i / 3) * 4 + i % 3);
  }
  // Nine codes for each of the two frames.
  meshSpec.lightNormalCodes.assign(18, 0);
  meshSpec.vertexNormalCodes = std::vector<uint16_t>(18, 0);
  MeshData mesh;
  ASSERT_TRUE(ParseSpec(mesh, meshSpec));
  ASSERT_NE(mesh.vertexGroups, nullptr);
  const VertexGroupTable* storedGroups = mesh.vertexGroups.get();

  // The argument lists old face numbers in their new order: new face 0 is old face 2, new face 1
  // is old face 0 and new face 2 is old face 1.
  mesh.ReorderFaces({2, 0, 1});
  EXPECT_EQ(mesh.faces[0].v[0], 6u);
  EXPECT_EQ(mesh.faceTextures[0].textureSlot, kMeshNone);
  EXPECT_EQ(mesh.faceTextures[1].textureSlot, 0u);
  EXPECT_EQ(mesh.smoothingGroups, (std::vector<uint32_t>{4, 1, 2}));
  const float normals[] = {3, 1, 2, 6, 4, 5};  // both frames follow
  for (int i = 0; i < 6; ++i) EXPECT_EQ(mesh.allFaceNormals[i].x, normals[i]) << i;
  // The list keeps its order; its entries name the faces' new numbers.
  EXPECT_EQ(mesh.cornerList, (std::vector<uint32_t>{4, 5, 6, 8, 9, 10, 0, 1, 2}));
  EXPECT_NE(mesh.vertexGroups.get(), storedGroups);  // rebuilt for the new order
  EXPECT_EQ(mesh.vertexGroups->faceCount, 3u);

  mesh.ReorderFaces({0, 0, 1});  // not a permutation: nothing changes
  EXPECT_EQ(mesh.faces[0].v[0], 6u);
  EXPECT_EQ(mesh.faces[1].v[0], 0u);
}

TEST_F(MeshSectionTest, TooManyRenderVerticesLeaveTheMeshUnsectioned) {
  // 21,846 faces over three vertices, every corner with its own UV: 65,538 render vertices.
  MeshFileSpec meshSpec = TriangleSpec({{{0, 0, 0}}}, 0);
  // All UV values are equal and only the indices differ, which is enough to keep the corners from
  // sharing a render vertex. The 65,538 needed are two more than the limit.
  meshSpec.uvs.assign(3 * 21846, {0.0f, 0.0f});
  meshSpec.faces.assign(21846, meshSpec.faces[0]);
  meshSpec.faceTextures.assign(21846, meshSpec.faceTextures[0]);
  for (uint32_t f = 0; f < 21846; ++f) {
    for (uint32_t c = 0; c < 3; ++c) meshSpec.faceTextures[f].corners[c].uvIndex = 3 * f + c;
  }
  MeshData mesh;
  ASSERT_TRUE(ParseSpec(mesh, meshSpec));
  platform::DebugCapture capture;
  mesh.BuildSections(mesh.faceCount, false, false, kFar, 12);
  EXPECT_EQ(capture.Text(), "MeshData: 'triangles' needs more than 65536 render vertices and is not sectioned\n");
  // Giving up must leave neither a partial table nor the flag, so the mesh still counts as
  // unsectioned.
  EXPECT_EQ(mesh.sectionTable, nullptr);
  EXPECT_EQ(mesh.flags & kMeshHasSections, 0u);
}

TEST_F(MeshSectionTest, NodeTextByTypeAndKeywordSearch) {
  MeshData mesh;
  // Adds a node whose text starts at the given offset, after zero bytes. The offset differs by
  // type, so a reader using the wrong one would meet a zero and see an empty text.
  auto node = [&](uint32_t type, size_t offset, const char* text) {
    MeshNode n;
    n.type = type;
    std::vector<uint8_t> data(offset, 0);
    // One byte more than the length takes the terminator along, which the text needs to be read as
    // a C string.
    data.insert(data.end(), text, text + std::strlen(text) + 1);
    n.data = data;
    mesh.nodes.push_back(n);
  };
  node(kNodeProperties, 0, "sectionSplit");
  node(kNodeBoxVolume, 24, "a sectionSplit b");
  node(kNodeSphereVolume, 4, "sectionSplitter");
  node(kNodeCylinderVolume, 8, "sectionSplit");
  node(kNodeValues12, 12, "sectionSplit");
  node(kNodeValues8, 8, "other");
  node(kNodeLight, 0, "sectionSplit");  // a type without text
  mesh.nodes.emplace_back();            // no data at all
  mesh.nodes.back().type = kNodeBoxVolume;
  EXPECT_STREQ(mesh.GetNodeText(1), "a sectionSplit b");
  EXPECT_STREQ(mesh.GetNodeText(5), "other");
  EXPECT_EQ(mesh.GetNodeText(6), nullptr);
  EXPECT_EQ(mesh.GetNodeText(7), nullptr);
  // There are nodes 0 to 7; a number beyond them gives null, as do a type without text and a node
  // without data.
  EXPECT_EQ(mesh.GetNodeText(99), nullptr);
  std::vector<uint32_t> found;
  mesh.FindNodesByText("sectionSplit", found);
  // The keyword may stand among other words, as in node 1, but must be a whole word: the longer
  // word in node 2 does not match, and node 6 has no text to search.
  EXPECT_EQ(found, (std::vector<uint32_t>{0, 1, 3, 4}));
}

TEST_F(MeshSectionTest, UvRangeFollowsTheLargestCoordinate) {
  MeshData mesh;
  mesh.radius = 257.0f;
  mesh.uvs = {{0.5f, -3.0f}, {2.0f, 1.0f}};
  mesh.ComputeUvRange();
  // The sign is ignored: -3 is the coordinate farthest from zero, so the range is 3.
  EXPECT_EQ(mesh.uvMax, 3.0f);
  EXPECT_FLOAT_EQ(mesh.uvScale, 1.0f / 3.0f);
  // Both steps are twice the range divided by 257: 2 x 257 / 257 for positions and 2 x 3 / 257 for
  // UVs.
  EXPECT_FLOAT_EQ(mesh.positionStep, 2.0f);
  EXPECT_EQ(mesh.positionRange, 257.0f);
  EXPECT_FLOAT_EQ(mesh.uvStep, 6.0f / 257.0f);
  EXPECT_EQ(mesh.uvRange, 3.0f);
  mesh.uvs = {{0.25f, 0.5f}};
  mesh.ComputeUvRange();
  // The largest coordinate is only 0.5, but the range does not fall below 1.
  EXPECT_EQ(mesh.uvMax, 1.0f);
}

class MeshSectionLoadTest : public MeshSectionTest {
 protected:
  // With these hooks installed, Load itself sections a mesh that has no table. The inherited
  // TearDown takes them out again.
  void SetUp() override { InstallMeshSectionHooks(); }
  // Each call writes to the same file name, so a returned path has to be loaded before the next
  // Save replaces its contents.
  std::string Save(const MeshFileSpec& meshSpec) {
    const std::string path = (dir_.Path() / "m.mesh").string();
    EXPECT_TRUE(SaveBytes(path, WriteMeshFile(meshSpec)));
    return path;
  }
  testing_support::TempDir dir_;
};

TEST_F(MeshSectionLoadTest, LoaderSectionsOnceAndReadsTheStoredTableBack) {
  MeshFileSpec meshSpec = MakeGridMesh(3, 2);
  meshSpec.sections.reset();
  MeshData mesh;
  {
    // This capture ends with the block, so the second load below is measured by a capture of its
    // own.
    platform::DebugCapture capture;
    ASSERT_TRUE(mesh.Load(Save(meshSpec).c_str(), nullptr, 0, false, false, false));
    EXPECT_EQ(capture.Text(), "Optimizing Mesh: grid for Vertex Buffers\n1 Mesh Sections.\n");
  }
  EXPECT_EQ(mesh.flags & (kMeshHasSections | kMeshUpdated), kMeshHasSections | kMeshUpdated);
  EXPECT_FLOAT_EQ(mesh.uvStep, 2.0f / 257.0f);

  // The same mesh stored with its table loads without being sectioned again.
  meshSpec.faces = mesh.faces;
  meshSpec.faceTextures = mesh.faceTextures;
  meshSpec.sections = StoredSections(*mesh.sectionTable);
  MeshData stored;
  platform::DebugCapture capture;
  ASSERT_TRUE(stored.Load(Save(meshSpec).c_str(), nullptr, 0, false, false, false));
  // Silence shows that the table was accepted and no sectioning ran.
  EXPECT_EQ(capture.Text(), "");
  ASSERT_NE(stored.sectionTable, nullptr);
  EXPECT_EQ(stored.sectionTable->indices, mesh.sectionTable->indices);
  EXPECT_EQ(stored.sectionTable->vertexCorners, mesh.sectionTable->vertexCorners);
  // Once the table has been read, the raw block is not kept.
  EXPECT_TRUE(stored.sectionBlock.empty());
}

TEST_F(MeshSectionLoadTest, InconsistentStoredTablesAreRefused) {
  MeshFileSpec meshSpec = MakeGridMesh(2, 1);  // 4 faces
  // Two sections of two faces and four render vertices each. A corner is numbered three times the
  // face plus the corner, so 5 is the last corner of face 1 and 12 would already lie beyond the
  // four faces.
  meshSpec.sections = MeshWriterSections{{0, 2, 4}, {0, 4, 8}, {0, 1, 2, 5, 6, 7, 8, 11}, {}};
  for (uint16_t i : {0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7}) meshSpec.sections->d.push_back(i);
  {
    // The undamaged table has to load first; otherwise the refusals below would prove nothing.
    MeshData good;
    ASSERT_TRUE(good.Load(Save(meshSpec).c_str(), nullptr, 0, false, false, false));
    EXPECT_EQ(good.FindSectionByFace(3), 1);
  }
  struct Case {
    const char* what;
    void (*spoil)(MeshWriterSections&);
  };
  // Each entry breaks one rule. In the first, a face of section 0, which may use render vertices 0
  // to 3, names vertex 5 of section 1; in the second, vertex 8 is one past the last.
  const Case cases[] = {
      {"index outside its section", [](MeshWriterSections& s) { s.d[1] = 5; }},
      {"index past the vertices", [](MeshWriterSections& s) { s.d[11] = 8; }},
      {"faces not all covered", [](MeshWriterSections& s) { s.a.back() = 3; }},
      {"first face not 0", [](MeshWriterSections& s) { s.a.front() = 1; }},
      {"falling first faces", [](MeshWriterSections& s) { s.a[1] = 5; }},
      {"vertex entries do not match", [](MeshWriterSections& s) { s.b.pop_back(); }},
      {"vertex total wrong", [](MeshWriterSections& s) { s.c.pop_back(); }},
      {"corner of another section", [](MeshWriterSections& s) { s.c[0] = 9; }},
      {"corner past the faces", [](MeshWriterSections& s) { s.c[7] = 12; }},
      {"index count", [](MeshWriterSections& s) { s.d.pop_back(); }},
      {"no entries", [](MeshWriterSections& s) { s = MeshWriterSections{}; }},
  };
  for (const Case& c : cases) {
    // Every case spoils a fresh copy, so damage does not add up from one case to the next.
    MeshFileSpec bad = meshSpec;
    c.spoil(*bad.sections);
    MeshData mesh;
    platform::DebugCapture capture;
    EXPECT_FALSE(mesh.Load(Save(bad).c_str(), nullptr, 0, false, false, false)) << c.what;
    EXPECT_TRUE(capture.Contains("refused: section table does not match the mesh")) << c.what;
    // A refused table fails the whole load, and the mesh is left empty instead of half filled.
    EXPECT_EQ(mesh.sectionTable, nullptr);
    EXPECT_EQ(mesh.faceCount, 0u);
  }
}

}  // namespace

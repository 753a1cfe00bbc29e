/*
 * Checks the mesh loader from a file on disk to a filled MeshData. Tests build a spec, write it
 * into a temporary folder and load it, or parse the bytes directly, and then compare the result
 * with the spec. Replaceable load hooks stand in for the costly or device-bound steps and record
 * how they were called; they are global, so each test must put them back. Debug output is
 * captured, because the exact messages are part of the behaviour. The cases cover the full format,
 * conversion of older forms, linked meshes, read buffers, damaged files and textures.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>

#include "framework/ResourceFileData.h"
#include "framework/ResourceRegistry.h"
#include "mesh/KeyTrack.h"
#include "mesh/MeshData.h"
#include "mesh/NormalTable.h"
#include "mesh/MeshFileFixtures.h"
#include "platform/DebugSink.h"
#include "render/Texture.h"
#include "support/TempDir.h"
#include "tools/MeshWriter.h"

namespace {

using mesh_fixtures::FullMesh;

// Distinct texture handles the fake texture services hand out; never dereferenced.
CTexture* FakeTexture(size_t i) {
  // Static storage keeps the addresses distinct and the same on every call, so a handle can be
  // compared by index. Only indices 0 to 7 are valid.
  static std::max_align_t storage[8];
  return reinterpret_cast<CTexture*>(&storage[i]);
}

class MeshFileTest : public ::testing::Test {
 protected:
  // The hooks outlive a test, and the lambdas set by tests refer to its local variables. Without
  // the reset the next load would call into variables that are gone.
  void TearDown() override { GetMeshLoadHooks() = MeshLoadHooks(); }

  std::string Save(const std::string& name, const MeshFileSpec& meshSpec) {
    // The name may contain a subfolder, but that folder must exist already.
    const std::string path = (dir_.Path() / name).string();
    EXPECT_TRUE(SaveBytes(path, WriteMeshFile(meshSpec)));
    return path;
  }
  std::string SaveRaw(const std::string& name, const std::vector<uint8_t>& bytes) {
    const std::string path = (dir_.Path() / name).string();
    EXPECT_TRUE(SaveBytes(path, bytes));
    return path;
  }

  testing_support::TempDir dir_;
};

TEST_F(MeshFileTest, EveryBlockAndNodeTypeRoundTrips) {
  const MeshFileSpec meshSpec = FullMesh();
  platform::DebugCapture capture;
  MeshData mesh;
  // The 1 is the level-of-detail bias checked below. The three flags are mapped reading, texture
  // loading and the texture load flag, all off here.
  ASSERT_TRUE(mesh.Load(Save("full.mesh", meshSpec).c_str(), nullptr, 1, false, false, false));
  // A current file with every block present needs no conversion, so nothing is printed and the
  // updated flag stays clear.
  EXPECT_EQ(capture.Text(), "");

  EXPECT_EQ(mesh.version, 52u);
  EXPECT_EQ(mesh.flags & kMeshUpdated, 0u);
  EXPECT_EQ(mesh.name, "full");
  EXPECT_EQ(mesh.lodBias, 1u);
  ASSERT_EQ(mesh.faceCount, 2u);
  ASSERT_EQ(mesh.vertexCount, 4u);
  ASSERT_EQ(mesh.frameCount, 2u);
  EXPECT_EQ(mesh.currentFrame, 0u);
  // Two faces of three 16-bit vertex indices, 12 bytes.
  EXPECT_EQ(0, std::memcmp(mesh.faces.data(), meshSpec.faces.data(), 12));
  ASSERT_EQ(mesh.allPositions.size(), 8u);
  EXPECT_EQ(mesh.allPositions[5].z, 1.0f);
  // Frame 0 is current after a load, so its positions are the start of the array for all frames.
  EXPECT_EQ(mesh.CurrentPositions(), mesh.allPositions.data());
  // The box spans both frames: only the second one reaches z = 1.
  EXPECT_EQ(mesh.box.max.z, 1.0f);
  EXPECT_FLOAT_EQ(mesh.centre.z, 0.5f);
  // The square root of 3 is the whole diagonal of the 1 x 1 x 1 box.
  EXPECT_FLOAT_EQ(mesh.radius, std::sqrt(3.0f));
  EXPECT_FLOAT_EQ(mesh.inverseRadius, 1.0f / std::sqrt(3.0f));
  // A record is 40 bytes, the slot and three corners of 12 bytes each.
  EXPECT_EQ(0, std::memcmp(mesh.faceTextures.data(), meshSpec.faceTextures.data(), 80));
  ASSERT_EQ(mesh.UvCount(), 4u);
  EXPECT_EQ(mesh.uvs[2].v, 1.0f);
  ASSERT_EQ(mesh.allFaceNormals.size(), 4u);
  EXPECT_EQ(mesh.CurrentFaceNormals()[1].z, 1.0f);

  EXPECT_EQ(mesh.lightNormalCount, 4u);
  EXPECT_EQ(0, std::memcmp(mesh.lightNormals.data(), meshSpec.lightNormals.data(), 48));
  EXPECT_EQ(mesh.cornerList, meshSpec.cornerList);
  EXPECT_EQ(mesh.allLightNormalCodes, meshSpec.lightNormalCodes);
  EXPECT_NE(mesh.flags & kMeshPackedCorners, 0u);
  // Eight words for two faces and two groups. The block is kept as raw bytes, so its size is the
  // proof that the loader measured it correctly and the next block starts in the right place.
  EXPECT_EQ(mesh.vertexGroupBlock.size(), (2u + 2 * 2 + 2) * 4);
  EXPECT_EQ(mesh.smoothingGroups, *meshSpec.smoothingGroups);

  ASSERT_EQ(mesh.NodeCount(), meshSpec.nodes.size());
  for (size_t i = 0; i < meshSpec.nodes.size(); ++i) {
    EXPECT_EQ(mesh.nodes[i].type, meshSpec.nodes[i].type);
    EXPECT_EQ(mesh.nodes[i].data, meshSpec.nodes[i].data) << "node type " << meshSpec.nodes[i].type;
    EXPECT_EQ(mesh.nodes[i].position.x, meshSpec.nodes[i].position.x);
    EXPECT_EQ(mesh.nodes[i].rotation[1], 0.25f);
    // Only node 3 was given frames in the spec.
    EXPECT_EQ(mesh.nodeFrames[i].size(), i == 3 ? 2u : 0u);
  }
  EXPECT_EQ(mesh.nodeFrames[3][1].rotation[0], -1.0f);
  EXPECT_EQ(mesh.nodeFrames[3][1].position.y, 5.0f);

  EXPECT_EQ(mesh.textureCount, 3u);
  EXPECT_EQ(mesh.textureNames, meshSpec.textureNames);  // a 32-character name fills its field
  EXPECT_EQ(mesh.textures.size(), 3u);
  EXPECT_EQ(mesh.slotTextures.size(), 2u);
  EXPECT_EQ(mesh.allVertexNormalCodes, *meshSpec.vertexNormalCodes);
  EXPECT_EQ(mesh.coverage, *meshSpec.coverage);
  // The sum is the patch header, 16 control points of 20 bytes, one patch, one material, one group
  // and its two items of 36 bytes. Like the other raw blocks it has no stored size to compare
  // with.
  EXPECT_EQ(mesh.patchBlock.size(), 44u + 20 * 16 + 28 + 8 + 52 + 2 * 36);
  ASSERT_TRUE(mesh.HasKeyTracks());
  ASSERT_EQ(mesh.keyTracks->Tracks().size(), 1u);
  EXPECT_STREQ(mesh.keyTracks->Tracks()[0].GetName(), "bone0");
  EXPECT_EQ(mesh.keyTracks->Tracks()[0].PositionKeys().size(), 2u);
  // The list head, the track head, two position keys with their count (44), two empty arrays of 4
  // bytes each and one weight key with its count (20).
  EXPECT_EQ(mesh.keyTracks->GetSerializedSize(), 8u + 76 + 44 + 4 + 4 + 20);
  EXPECT_EQ(mesh.fadeMode, 0u);  // the weight key runs from 1 to 0
  EXPECT_EQ(mesh.skeletonBlock.size(), 22u + 116 * 2 + 2 * 4 + 32 * 4);
  EXPECT_EQ(mesh.SkeletonBoneCount(), 2u);
  EXPECT_EQ(mesh.sectionBlock.size(), 16u + 4 * 3 + 2 * 3);
  EXPECT_EQ(mesh.nodeBones, *meshSpec.nodeBones);
  EXPECT_TRUE(mesh.linkedMeshes.empty());
  EXPECT_EQ(mesh.textureOwner, &mesh);
}

TEST_F(MeshFileTest, OldSkeletonFormIsMeasuredByItsOwnRule) {
  MeshFileSpec meshSpec = FullMesh();
  meshSpec.skeleton->oldForm = true;
  MeshData mesh;
  ASSERT_TRUE(mesh.Load(Save("oldskel.mesh", meshSpec).c_str(), nullptr, 0, false, false, false));
  // The older form has a shorter header and weights of 20 bytes where the current one has 32.
  // Measuring it by the current rule would put the reader out of step, which the intact node bones
  // below rule out.
  EXPECT_EQ(mesh.skeletonBlock.size(), 18u + 116 * 2 + 2 * 4 + 20 * 4);
  EXPECT_EQ(mesh.SkeletonBoneCount(), 2u);
  EXPECT_EQ(mesh.nodeBones, *meshSpec.nodeBones);
}

TEST_F(MeshFileTest, FileFixesUvsAndDecodesEveryNormalCode) {
  MeshFileSpec meshSpec = FullMesh();
  meshSpec.uvs[1].u = std::numeric_limits<float>::quiet_NaN();
  // Bad UV data is mended, unlike most bad indices, which refuse the file. The index falls back to
  // 0, a pair that exists.
  meshSpec.faceTextures[0].corners[2].uvIndex = 4;  // one past the table
  MeshData mesh;
  ASSERT_TRUE(mesh.Load(Save("uv.mesh", meshSpec).c_str(), nullptr, 0, false, false, false));
  EXPECT_EQ(mesh.uvs[1].u, 0.0f);
  EXPECT_EQ(mesh.uvs[1].v, 0.0f);
  EXPECT_EQ(mesh.faceTextures[0].corners[2].uvIndex, 0u);
  // Codes beyond the table are kept as stored and decode to a fixed entry.
  const uint16_t* codes = mesh.CurrentVertexNormalCodes();
  // Addresses are compared, not values, so the test knows which table entry was picked. 5119
  // selects its own entry, and 6000 and 0xFFFF both select entry 0.
  EXPECT_EQ(&DecodeUnitNormal(codes[3]), &UnitNormalTable()[5119]);
  EXPECT_EQ(&DecodeUnitNormal(mesh.allVertexNormalCodes[4]), &UnitNormalTable()[0]);
  EXPECT_EQ(&DecodeUnitNormal(mesh.allVertexNormalCodes[5]), &UnitNormalTable()[0]);
}

TEST_F(MeshFileTest, FacesWithoutUvsGetOnePairAndEmptyMeshesLoad) {
  MeshFileSpec meshSpec = MakeGridMesh(1, 1);
  // The corners still hold UV indices, so the loader supplies one pair at (0, 0) for them to point
  // at.
  meshSpec.uvs.clear();
  MeshData mesh;
  ASSERT_TRUE(mesh.Load(Save("nouv.mesh", meshSpec).c_str(), nullptr, 0, false, false, false));
  ASSERT_EQ(mesh.UvCount(), 1u);
  EXPECT_EQ(mesh.uvs[0].u, 0.0f);

  MeshFileSpec empty;
  empty.name = "empty";
  empty.sections = MeshWriterSections{};
  empty.lightNormalForm = MeshLightNormalForm::kOld;
  empty.lightNormals.resize(2);  // skipped by its count even without faces
  empty.nodes.resize(1);
  platform::DebugCapture capture;
  MeshData none;
  // No faces, vertices or UVs, yet the light normals, the section table and the single node must
  // still be stepped over correctly.
  ASSERT_TRUE(none.Load(Save("empty.mesh", empty).c_str(), nullptr, 0, false, false, false));
  EXPECT_EQ(none.UvCount(), 0u);
  EXPECT_EQ(none.NodeCount(), 1u);
  EXPECT_EQ(none.CurrentPositions(), nullptr);
}

TEST_F(MeshFileTest, TextureFileFormKeepsItsName) {
  MeshFileSpec meshSpec = MakeGridMesh(2, 2);
  meshSpec.textureNames.clear();
  meshSpec.textureFile = "shared\\textures.mob";
  // The file form stores a single name and an entry count. The count sizes the texture array,
  // while the list of names stays empty.
  meshSpec.textureFileEntries = 3;
  MeshData mesh;
  ASSERT_TRUE(mesh.Load(Save("file.mesh", meshSpec).c_str(), nullptr, 0, false, false, false));
  EXPECT_NE(mesh.flags & kMeshTextureFile, 0u);
  EXPECT_EQ(mesh.textureFileName, "shared\\textures.mob");
  EXPECT_EQ(mesh.textures.size(), 3u);
  EXPECT_TRUE(mesh.textureNames.empty());
}

// One change to a valid mesh and the messages it must cause. The change is a plain function
// pointer, so the lambdas in the table cannot capture anything.
struct ConversionCase {
  const char* label;
  void (*change)(MeshFileSpec&);
  const char* expected;  // the debug output of the load
};

// The expected text serves twice: it is compared exactly, and its dots are counted to find how
// many hooks must run. New messages that end in three dots are therefore counted as a step. An
// empty text also means that the updated flag must stay clear, as for unpacked corners.
const ConversionCase kConversions[] = {
    {"older version", [](MeshFileSpec& s) { s.version = 51; }, "Updating Mesh Version from 51 to 52\n"},
    {"much older version", [](MeshFileSpec& s) { s.version = 7; }, "Updating Mesh Version from 7 to 52\n"},
    {"no coverage", [](MeshFileSpec& s) { s.coverage.reset(); }, "Updating Mesh: Computing Texture Coverage...\n"},
    {"no vertex normals", [](MeshFileSpec& s) { s.vertexNormalCodes.reset(); },
     "Updating Mesh: Computing Vertex Normals...\n"},
    {"old light normals", [](MeshFileSpec& s) { s.lightNormalForm = MeshLightNormalForm::kOld; },
     "Updating Mesh: Computing Light Normals...\n"},
    {"everything at once",
     [](MeshFileSpec& s) {
       s.version = 51;
       s.coverage.reset();
       s.vertexNormalCodes.reset();
       s.lightNormalForm = MeshLightNormalForm::kOld;
     },
     "Updating Mesh Version from 51 to 52\n"
     "Updating Mesh: Computing Texture Coverage...\n"
     "Updating Mesh: Computing Vertex Normals...\n"
     "Updating Mesh: Computing Light Normals...\n"},
    {"unpacked corners", [](MeshFileSpec& s) { s.lightNormalForm = MeshLightNormalForm::kCurrentUnpacked; }, ""},
};

TEST_F(MeshFileTest, OlderFormsAreConvertedWithTheirMessages) {
  for (const ConversionCase& c : kConversions) {
    SCOPED_TRACE(c.label);
    MeshFileSpec meshSpec = FullMesh();
    c.change(meshSpec);
    // Made anew for each case, as the hooks below append to it.
    std::vector<std::string> steps;
    MeshLoadHooks& hooks = GetMeshLoadHooks();
    hooks.checkTextureCoverage = [&](MeshData&) { steps.push_back("coverage"); };
    hooks.computeVertexNormals = [&](MeshData&) { steps.push_back("normals"); };
    // The hook only records its call, so no light normals come out of it. That explains the empty
    // corner list expected for the old form.
    hooks.buildLightNormals = [&](MeshData& m, float angle) {
      steps.push_back("light");
      EXPECT_EQ(m.frameCount, 2u);
      EXPECT_FLOAT_EQ(angle, 3.1415927f);  // animated: 180 degrees
    };
    platform::DebugCapture capture;
    MeshData mesh;
    ASSERT_TRUE(mesh.Load(Save("conv.mesh", meshSpec).c_str(), nullptr, 0, false, false, false));
    EXPECT_EQ(capture.Text(), c.expected);
    EXPECT_EQ(mesh.version, 52u);
    EXPECT_EQ((mesh.flags & kMeshUpdated) != 0, std::string(c.expected) != "");
    // Every computing message ends in "..." and stands for one hook call, while the version line
    // has no dots. "Everything at once" has nine dots and so three steps.
    EXPECT_EQ(steps.size(), std::count(c.expected, c.expected + std::strlen(c.expected), '.') / 3);
    // Either way the skeleton, the last blocks, still line up.
    EXPECT_EQ(mesh.nodeBones, *meshSpec.nodeBones);
    // For unpacked files the list must equal the packed one of FullMesh, as the loader converts
    // it. For the old form it is empty, since the stored light normals are dropped and the hook
    // builds none.
    EXPECT_EQ(mesh.cornerList, meshSpec.lightNormalForm == MeshLightNormalForm::kOld ? std::vector<uint32_t>{}
                                                                                  : FullMesh().cornerList);
    // TearDown would come too late here, since the lambdas refer to variables of this loop pass.
    GetMeshLoadHooks() = MeshLoadHooks();
  }
}

TEST_F(MeshFileTest, UnpackedCornerSevenBecomesNine) {
  MeshFileSpec meshSpec = MakeGridMesh(2, 1);  // four faces
  meshSpec.lightNormalForm = MeshLightNormalForm::kCurrentUnpacked;
  // One light normal for vertex 0 that owns all twelve corners, three for each of the four faces.
  meshSpec.lightNormals = {{0, 0, 12}};
  meshSpec.cornerList = {9, 1, 2, 4, 5, 6, 8, 0, 10, 12, 13, 14};  // written as face x 3 + corner: 9 -> 7
  meshSpec.lightNormalCodes = {3};
  MeshData mesh;
  ASSERT_TRUE(mesh.Load(Save("corners.mesh", meshSpec).c_str(), nullptr, 0, false, false, false));
  // Packed 9 is face 2, corner 1. The unpacked file stores 2 x 3 + 1 = 7, and the loader turns
  // that back into 2 x 4 + 1 = 9.
  EXPECT_EQ(mesh.cornerList[0], 9u);
  EXPECT_NE(mesh.flags & kMeshPackedCorners, 0u);
}

TEST_F(MeshFileTest, OldLightNormalsAreFollowedDirectlyByVertexGroups) {
  MeshFileSpec meshSpec = FullMesh();
  meshSpec.lightNormalForm = MeshLightNormalForm::kOld;
  platform::DebugCapture capture;
  MeshData mesh;
  ASSERT_TRUE(mesh.Load(Save("old.mesh", meshSpec).c_str(), nullptr, 0, false, false, false));
  EXPECT_EQ(mesh.lightNormalCount, 0u);
  EXPECT_TRUE(mesh.lightNormals.empty());
  // The same 32 bytes as in the current form, so the old light normals were skipped by exactly
  // their length. A wrong length would make the loader read the groups from the middle of another
  // block.
  EXPECT_EQ(mesh.vertexGroupBlock.size(), 32u);
  // Corners no longer point at the skipped light normals.
  for (const FaceTextureRecord& record : mesh.faceTextures) {
    for (const CornerTexture& corner : record.corners) EXPECT_EQ(corner.lightNormalIndex, kMeshNone);
  }
}

TEST_F(MeshFileTest, StillMeshRebuildsLightNormalsAtSixtyDegrees) {
  MeshFileSpec meshSpec = MakeGridMesh(1, 1);
  meshSpec.lightNormalForm = MeshLightNormalForm::kOld;
  meshSpec.lightNormals.resize(4);
  float angle = 0;
  GetMeshLoadHooks().buildLightNormals = [&](MeshData&, float a) { angle = a; };
  platform::DebugCapture capture;
  MeshData mesh;
  ASSERT_TRUE(mesh.Load(Save("still.mesh", meshSpec).c_str(), nullptr, 0, false, false, false));
  // A third of pi, or 60 degrees. A mesh with a single frame keeps edges sharper than this,
  // whereas an animated one gets 180 degrees.
  EXPECT_FLOAT_EQ(angle, 1.0471976f);
}

TEST_F(MeshFileTest, WithoutSectionTableTheMeshIsOptimised) {
  MeshFileSpec meshSpec = MakeGridMesh(3, 2);
  // Without the table the loader has to build the sections itself, once, and mark the mesh as
  // updated.
  meshSpec.sections.reset();
  int calls = 0;
  GetMeshLoadHooks().buildSections = [&](MeshData& m, uint32_t faceLimit, bool includeLinked, bool sortSlots,
                                         const TVector& extent, uint32_t bones) {
    ++calls;
    // A limit equal to the face count, together with the largest float as extent, means that
    // neither size nor face count cuts a section. The bone limit of 12 still applies.
    EXPECT_EQ(faceLimit, m.faceCount);
    EXPECT_TRUE(includeLinked);
    EXPECT_TRUE(sortSlots);
    EXPECT_EQ(extent.x, 3.4028235e38f);
    EXPECT_EQ(bones, 12u);
  };
  platform::DebugCapture capture;
  MeshData mesh;
  ASSERT_TRUE(mesh.Load(Save("grid.mesh", meshSpec).c_str(), nullptr, 0, false, false, false));
  EXPECT_EQ(capture.Text(), "Optimizing Mesh: grid for Vertex Buffers\n");
  EXPECT_EQ(calls, 1);
  EXPECT_NE(mesh.flags & kMeshUpdated, 0u);
}

TEST_F(MeshFileTest, LinkedMeshesLoadThroughTheirOwner) {
  MeshFileSpec owner = FullMesh();
  // Two links, so two files are expected. The position in this list chooses the letter, a and then
  // b, and the value is the node the linked mesh hangs on, 3 and 0.
  owner.linkedMeshNodes = {3, 0};
  MeshFileSpec first = MakeGridMesh(1, 1);
  first.name = "arm";
  // These names are in the linked file but must be skipped, as the textures belong to the owner.
  // The coverage check below fails if they are measured wrongly.
  first.textureNames = owner.textureNames;  // the owner's texture block
  first.textureSlotCount = 2;
  first.coverage = std::vector<float>{1.0f, 2.0f};
  MeshFileSpec second = MakeGridMesh(2, 1);
  second.name = "leg";
  second.textureNames.clear();
  second.textureFile = "whatever.mob";  // a 64-byte block, skipped
  second.textureSlotCount = 1;
  // The owner is saved first but loaded only after both linked files exist, as loading it opens
  // them by name.
  const std::string path = Save("door.mesh", owner);
  Save("door-a.mesh", first);
  Save("door-b.mesh", second);

  platform::DebugCapture capture;
  MeshData mesh;
  ASSERT_TRUE(mesh.Load(path.c_str(), nullptr, 2, false, false, false));
  ASSERT_EQ(mesh.LinkedMeshCount(), 2u);
  EXPECT_EQ(mesh.linkedMeshNodes, (std::vector<uint32_t>{3, 0}));
  // Stops the test before the references below would be bound to null.
  ASSERT_TRUE(mesh.linkedMeshes[0] && mesh.linkedMeshes[1]);
  const MeshData& arm = *mesh.linkedMeshes[0];
  const MeshData& leg = *mesh.linkedMeshes[1];
  EXPECT_EQ(arm.name, "arm");
  EXPECT_EQ(leg.name, "leg");
  EXPECT_EQ(arm.owner, &mesh);
  EXPECT_EQ(arm.textureOwner, &mesh);
  EXPECT_EQ(arm.lodBias, 2u);
  EXPECT_TRUE(arm.textures.empty());
  EXPECT_TRUE(arm.textureNames.empty());
  EXPECT_EQ(arm.faceCount, 2u);
  EXPECT_EQ(leg.faceCount, 4u);
  EXPECT_EQ(arm.coverage.size(), 2u);  // the blocks after the skipped names line up
  // The search covers the linked meshes as well as the mesh it is called on, and gives null for an
  // unknown name.
  EXPECT_EQ(mesh.FindMeshByName("leg"), &leg);
  EXPECT_EQ(mesh.FindMeshByName("nobody"), nullptr);
  // Linked meshes are neither optimised nor reported.
  EXPECT_EQ(capture.Text(), "");
}

TEST_F(MeshFileTest, LinkedMeshNamesAndRefusalWithoutOwner) {
  EXPECT_EQ(MeshData::LinkedMeshFileName("data/door.mesh", 0), "data/door-a.mesh");
  EXPECT_EQ(MeshData::LinkedMeshFileName("data/door.mesh", 1), "data/door-b.mesh");
  EXPECT_EQ(MeshData::LinkedMeshFileName("data/door.mesh", 25), "data/door-z.mesh");
  // The suffix is the number in base 26 with a as 0, so 26 is 1 x 26 + 0 and becomes "ba", not
  // "aa".
  EXPECT_EQ(MeshData::LinkedMeshFileName("data/door.mesh", 26), "data/door-ba.mesh");
  EXPECT_EQ(MeshData::LinkedMeshFileName("data/door.mesh", 27), "data/door-bb.mesh");

  const std::string path = Save("door-a.mesh", MakeGridMesh(1, 1));
  platform::DebugCapture capture;
  MeshData mesh;
  // A linked mesh takes its textures from an owner, so loading it alone fails. It is an expected
  // case and prints nothing.
  EXPECT_FALSE(mesh.Load(path.c_str(), nullptr, 0, false, false, false));
  EXPECT_EQ(capture.Text(), "");
  // The test looks for a hyphen and one lower-case letter just before the last five characters,
  // whatever those five are. "x-zabcde" therefore matches, while "x-ba.mesh" does not, as the
  // character before its last letter is "b".
  for (const char* name : {"x-b.mesh", "x-zabcde", "x-q.MESH"}) EXPECT_TRUE(MeshData::IsLinkedMeshFileName(name));
  for (const char* name : {"x-B.mesh", "x_b.mesh", "x-ba.mesh", "b.mesh"})
    EXPECT_FALSE(MeshData::IsLinkedMeshFileName(name)) << name;
}

TEST_F(MeshFileTest, MissingFilesReportPathAndWorkingDirectory) {
  // Taken before the loads because both messages end with it.
  std::string cwd = std::filesystem::current_path().string();
  {
    platform::DebugCapture capture;
    MeshData mesh;
    EXPECT_FALSE(mesh.Load("nowhere/none.mesh", nullptr, 0, false, false, false));
    EXPECT_EQ(capture.Text(), "Error Loading File: 'nowhere/none.mesh' - Check Path and File Exists!\n"
                              "Current Working Directory: " + cwd + "\n");
  }
  {
    platform::DebugCapture capture;
    MeshData mesh;
    // Mapped reading has its own wording, with other quotes and tabs, so the two texts are
    // compared separately.
    EXPECT_FALSE(mesh.Load("nowhere/none.mesh", nullptr, 0, true, false, false));
    EXPECT_EQ(capture.Text(), "Error Loading File: \"nowhere/none.mesh\" - Check path and file name!\n"
                              "\t\t\t\tCurrent Working Directory: " + cwd + "\n");
  }
  MeshData mesh;
  // A null path is refused and not dereferenced.
  EXPECT_FALSE(mesh.Load(nullptr, nullptr, 0, false, false, false));
}

TEST_F(MeshFileTest, SmallFilesUseTheSharedBufferLargeOnesTheirOwn) {
  // A read through the shared buffer leaves the file's bytes in it.
  auto mark = [] {
    // Each acquire needs its release. If the buffer stayed taken, the next load could not use it
    // and the comparison below would say nothing.
    uint8_t* buffer = AcquireSharedReadBuffer();
    ASSERT_NE(buffer, nullptr);
    // Wipes what earlier loads left, so a matching header afterwards can only come from this load.
    std::memset(buffer, 0xAB, kResourceReadBufferSize);
    ReleaseSharedReadBuffer();
  };
  // The two sizes lie on either side of the limit: 999998 bytes still go through the shared
  // buffer, 999999 do not.
  for (size_t size : {size_t{999998}, size_t{999999}}) {
    std::vector<uint8_t> bytes = WriteMeshFile(MakeGridMesh(4, 4));
    bytes.resize(size, 0);  // trailing bytes after the last block are ignored
    mark();
    MeshData mesh;
    ASSERT_TRUE(mesh.Load(SaveRaw("big.mesh", bytes).c_str(), nullptr, 0, false, false, false));
    EXPECT_EQ(mesh.faceCount, 32u);
    EXPECT_FALSE(SharedReadBufferInUse());
    uint8_t* buffer = AcquireSharedReadBuffer();
    ASSERT_NE(buffer, nullptr);
    // Comparing the header alone is enough, as the buffer held only 0xAB bytes before the load.
    const bool shared = std::memcmp(buffer, bytes.data(), kMeshHeaderSize) == 0;
    ReleaseSharedReadBuffer();
    EXPECT_EQ(shared, size < 999999) << size;
  }
}

TEST_F(MeshFileTest, LargeFilesAreReadFromTheirMappingWithEveryCheck) {
  // A grid big enough to pass the shared buffer's limit on its own.
  const std::vector<uint8_t> bytes = WriteMeshFile(MakeGridMesh(160, 160));
  ASSERT_GE(bytes.size(), size_t{kResourceReadBufferLimit});
  // Parsing from memory gives the reference that both ways of reading from disk must match byte
  // for byte.
  MeshData fromMemory;
  ASSERT_TRUE(fromMemory.Parse(bytes.data(), bytes.size(), false));
  for (bool mapped : {false, true}) {
    SCOPED_TRACE(mapped);
    MeshData mesh;
    ASSERT_TRUE(mesh.Load(SaveRaw("large.mesh", bytes).c_str(), nullptr, 0, mapped, false, false));
    // 160 x 160 squares of two triangles each.
    EXPECT_EQ(mesh.faceCount, 51200u);
    EXPECT_EQ(std::memcmp(mesh.faceTextures.data(), fromMemory.faceTextures.data(),
                          fromMemory.faceTextures.size() * sizeof(FaceTextureRecord)),
              0);
    EXPECT_EQ(std::memcmp(mesh.allPositions.data(), fromMemory.allPositions.data(),
                          fromMemory.allPositions.size() * sizeof(TVector)),
              0);
  }
  // Cut at the limit, one past it and one byte short of the whole: each is refused.
  for (size_t size : {size_t{kResourceReadBufferLimit}, size_t{kResourceReadBufferLimit} + 1, bytes.size() - 1}) {
    SCOPED_TRACE(size);
    platform::DebugCapture capture;
    MeshData mesh;
    // Every cut is still long enough to avoid the shared buffer, so the bounds checks are
    // exercised on the large-file path and not only on small ones.
    const std::string path = SaveRaw("cut.mesh", std::vector<uint8_t>(bytes.begin(), bytes.begin() + size));
    EXPECT_FALSE(mesh.Load(path.c_str(), nullptr, 0, false, false, false));
    EXPECT_TRUE(capture.Contains("MeshData: '" + path + "' refused: ")) << capture.Text();
    EXPECT_TRUE(mesh.faces.empty() && mesh.faceTextures.empty());
  }
  // An empty file cannot be mapped; the whole-file read refuses it as before.
  platform::DebugCapture capture;
  MeshData mesh;
  const std::string empty = (dir_.Path() / "empty.mesh").string();
  // The temporary creates the file and closes it at once. The braces are needed, as parentheses
  // would declare a new variable called empty.
  std::ofstream{empty};
  EXPECT_FALSE(mesh.Load(empty.c_str(), nullptr, 0, true, false, false));
  EXPECT_TRUE(capture.Contains("refused: file is shorter than its header")) << capture.Text();
}

TEST_F(MeshFileTest, ImagesAtAnyAlignmentGiveTheSameRecords) {
  // The records are copied whole when they sit at their own alignment and
  // through room made first when not; both ways end equal, and both check.
  MeshFileSpec meshSpec = FullMesh();
  meshSpec.faceTextures[1].corners[2].uvIndex = 99;  // beyond the UVs: mended to 0
  const std::vector<uint8_t> bytes = WriteMeshFile(meshSpec);
  MeshData aligned;
  ASSERT_TRUE(aligned.Parse(bytes.data(), bytes.size(), false));
  EXPECT_EQ(aligned.faceTextures[1].corners[2].uvIndex, 0u);
  // Shifts of 1 to 3 bytes cover every way a 4-byte record can be misaligned; a shift of 4 would
  // be aligned again.
  for (size_t shift : {size_t{1}, size_t{2}, size_t{3}}) {
    SCOPED_TRACE(shift);
    std::vector<uint8_t> shifted(shift, 0);
    shifted.insert(shifted.end(), bytes.begin(), bytes.end());
    MeshData mesh;
    // The length is that of the image alone, without the padding in front, so the bounds are the
    // same as in the aligned case.
    ASSERT_TRUE(mesh.Parse(shifted.data() + shift, bytes.size(), false));
    ASSERT_EQ(mesh.faceTextures.size(), aligned.faceTextures.size());
    EXPECT_EQ(std::memcmp(mesh.faceTextures.data(), aligned.faceTextures.data(),
                          aligned.faceTextures.size() * sizeof(FaceTextureRecord)),
              0);
    ASSERT_EQ(mesh.allPositions.size(), aligned.allPositions.size());
    EXPECT_EQ(std::memcmp(mesh.allPositions.data(), aligned.allPositions.data(),
                          aligned.allPositions.size() * sizeof(TVector)),
              0);
    EXPECT_EQ(mesh.cornerList, aligned.cornerList);
    EXPECT_EQ(mesh.allLightNormalCodes, aligned.allLightNormalCodes);
    // A damaged record is refused at every alignment.
    MeshFileSpec damaged = meshSpec;
    // There are two slots, so 2 is the first invalid one. Slots are not mended as UV indices are,
    // and the whole file is refused.
    damaged.faceTextures[0].textureSlot = 2;
    std::vector<uint8_t> bad(shift, 0);
    const std::vector<uint8_t> badBytes = WriteMeshFile(damaged);
    bad.insert(bad.end(), badBytes.begin(), badBytes.end());
    platform::DebugCapture capture;
    MeshData refused;
    EXPECT_FALSE(refused.Parse(bad.data() + shift, badBytes.size(), false));
    EXPECT_TRUE(capture.Contains("face 0 uses a texture slot beyond the slot count")) << capture.Text();
  }
}

TEST_F(MeshFileTest, NestedLoadsFindTheBufferFree) {
  // A linked mesh loads only after its owner's read has given the buffer back.
  MeshFileSpec owner = MakeGridMesh(1, 1);
  // The link below points at node 0, which must exist or the owner would be refused.
  owner.nodes.resize(1);
  owner.linkedMeshNodes = {0};
  MeshFileSpec linked = MakeGridMesh(1, 1);
  linked.textureNames = owner.textureNames;
  const std::string path = Save("crate.mesh", owner);
  Save("crate-a.mesh", linked);
  MeshData mesh;
  ASSERT_TRUE(mesh.Load(path.c_str(), nullptr, 0, false, false, false));
  ASSERT_TRUE(mesh.linkedMeshes[0]);
  EXPECT_EQ(mesh.linkedMeshes[0]->faceCount, 2u);
  // Both loads have finished, so neither may still hold the buffer.
  EXPECT_FALSE(SharedReadBufferInUse());
}

// A single fault put into an otherwise valid mesh, so that a refusal can only come from that
// fault.
struct DamageCase {
  const char* label;
  void (*damage)(MeshFileSpec&);
};

// Several entries use the first value out of range: vertex 4 of 4, slot 2 of 2, corner-list end 7
// of 6, node 24 of 24. Others break agreement between fields, such as 3 swap variants with 2
// textures, a weight table that runs backwards, or bones 0 and 1 as each other's parent. The
// skeleton with 3 vertices also shortens its own table, so that only the mismatch with the mesh is
// wrong.
const DamageCase kDamage[] = {
    {"face vertex", [](MeshFileSpec& s) { s.faces[1].v[2] = 4; }},
    {"texture slot", [](MeshFileSpec& s) { s.faceTextures[0].textureSlot = 2; }},
    {"corner light normal", [](MeshFileSpec& s) { s.faceTextures[1].corners[0].lightNormalIndex = 4; }},
    {"light-normal vertex", [](MeshFileSpec& s) { s.lightNormals[0].vertexIndex = 4; }},
    {"light-normal range", [](MeshFileSpec& s) { s.lightNormals[3].end = 7; }},
    {"reversed light-normal range", [](MeshFileSpec& s) { s.lightNormals[1] = {1, 3, 2}; }},
    {"packed corner beyond faces", [](MeshFileSpec& s) { s.cornerList[1] = 8; }},
    {"packed corner 3", [](MeshFileSpec& s) { s.cornerList[1] = 3; }},
    {"unpacked corner beyond faces",
     [](MeshFileSpec& s) {
       s.lightNormalForm = MeshLightNormalForm::kCurrentUnpacked;
       s.cornerList[1] = 8;  // written as 6: face 2 of 2
     }},
    {"vertex groups of another face count", [](MeshFileSpec& s) { s.vertexGroups->push_back(0); }},
    {"linked-mesh node", [](MeshFileSpec& s) { s.linkedMeshNodes = {24}; }},
    {"node bone", [](MeshFileSpec& s) { (*s.nodeBones)[0] = 2; }},
    {"sequence count", [](MeshFileSpec& s) { s.nodes[0].data[0] = 3; }},
    {"swap-set variants", [](MeshFileSpec& s) { s.nodes[3].data = mesh_fixtures::SwapSetData(3, 1, {0, 1}); }},
    {"swap-set texture", [](MeshFileSpec& s) { s.nodes[3].data = mesh_fixtures::SwapSetData(2, 1, {0, 3}); }},
    {"swap-set slot", [](MeshFileSpec& s) { s.nodes[3].data = mesh_fixtures::SwapSetData(1, 2, {0}); }},
    {"short swap set", [](MeshFileSpec& s) { s.nodes[3].data.resize(70); }},
    {"text without NUL", [](MeshFileSpec& s) { s.nodes[2].data.pop_back(); }},
    {"box volume without text", [](MeshFileSpec& s) { s.nodes[18].data.resize(24); }},
    {"short bake box", [](MeshFileSpec& s) { s.nodes[4].data.resize(20); }},
    {"patch control point", [](MeshFileSpec& s) { s.patchSet->patches[0].firstPoint = 1; }},
    {"patch material", [](MeshFileSpec& s) { s.patchSet->patches[0].material = 1; }},
    {"patch neighbour", [](MeshFileSpec& s) { s.patchSet->patches[0].neighbours[2] = 1; }},
    {"patch group range", [](MeshFileSpec& s) { s.patchSet->groups[0].endPatch = 2; }},
    {"flagged block missing", [](MeshFileSpec& s) { s.nodeBones.reset(), s.extraFlags |= kMeshHasNodeBones; }},
    {"bone parent", [](MeshFileSpec& s) { s.skeleton->bones[0].parent = 1; }},
    {"weight bone", [](MeshFileSpec& s) { s.skeleton->weights[0].bone = 2; }},
    {"first-weight table", [](MeshFileSpec& s) { s.skeleton->firstWeight = {0, 2, 1, 3, 4}; }},
    {"skeleton vertices", [](MeshFileSpec& s) { s.skeleton->vertexCount = 3, s.skeleton->firstWeight.pop_back(); }},
    {"frame count", [](MeshFileSpec& s) { s.frameCount = 0; }},
    {"texture count", [](MeshFileSpec& s) {
       s.textureNames.clear();
       s.textureFile = "huge.mob";
       // The texture-file form carries a bare count, so a huge one costs only a few bytes in the
       // file. It must be refused before memory is set aside for it.
       s.textureFileEntries = 70000;
     }},
};

TEST_F(MeshFileTest, DamagedFilesAreRefusedAndLeaveNothingBehind) {
  for (const DamageCase& c : kDamage) {
    SCOPED_TRACE(c.label);
    MeshFileSpec meshSpec = FullMesh();
    c.damage(meshSpec);
    platform::DebugCapture capture;
    MeshData mesh;
    const std::string path = Save("bad.mesh", meshSpec);
    EXPECT_FALSE(mesh.Load(path.c_str(), nullptr, 0, false, false, false));
    // The message must name the file, but the reason after it is left open, so the checks may run
    // in another order.
    EXPECT_TRUE(capture.Contains("MeshData: '" + path + "' refused: ")) << capture.Text();
    EXPECT_EQ(mesh.faceCount, 0u);
    // Several arrays are already filled when a late fault such as a bad node bone is found, so the
    // loader has to clear them before it returns.
    EXPECT_TRUE(mesh.faces.empty() && mesh.nodes.empty() && mesh.allPositions.empty() && mesh.textures.empty());
  }
}

TEST_F(MeshFileTest, EveryTruncationIsRefused) {
  const std::vector<uint8_t> bytes = WriteMeshFile(FullMesh());
  // Every prefix is tried, from nothing to one byte short. Each read in the loader is thereby cut
  // off at least once, including the last block.
  for (size_t size = 0; size < bytes.size(); ++size) {
    MeshData mesh;
    platform::DebugCapture capture;
    // ASSERT stops at the first failing size, where EXPECT would repeat the failure for thousands
    // of them.
    ASSERT_FALSE(mesh.Parse(bytes.data(), size, false)) << size;
    ASSERT_TRUE(capture.Contains("refused")) << size;
    ASSERT_TRUE(mesh.faces.empty() && mesh.nodes.empty() && mesh.skeletonBlock.empty());
  }
  MeshData mesh;
  EXPECT_TRUE(mesh.Parse(bytes.data(), bytes.size(), false));
}

TEST_F(MeshFileTest, TexturesResolveBesideTheMeshAndStayInsideTheDataFolder) {
  MeshFileSpec meshSpec = MakeGridMesh(1, 1);
  // Of six names only three may lead to a request. The two that leave the data folder and the
  // empty one leave null entries but keep their places, so slot numbers still match.
  meshSpec.textureNames = {"wood.tga", "../../etc/passwd", "/etc/shadow", "", "bad.tga", "big.tga"};
  meshSpec.textureSlotCount = 3;
  meshSpec.coverage = std::vector<float>{1, 1, 1};
  std::vector<std::pair<std::string, int32_t>> requests;
  int deleted = 0;
  std::vector<std::string> converted;
  MeshLoadHooks& hooks = GetMeshLoadHooks();
  hooks.loadTexture = [&](const std::string& path, int32_t entry, bool loadFlag) -> CTexture* {
    requests.emplace_back(path, entry);
    EXPECT_TRUE(loadFlag);  // texture load flag false: textures are loaded
    // A handle is numbered by its request, not by its place in the list: "wood.tga" gets 1,
    // "bad.tga" uses up 2 and fails, and "big.tga" gets 3.
    return path.find("bad") != std::string::npos ? nullptr : FakeTexture(requests.size());
  };
  // Only the third request, "big.tga", asks for conversion, which is why one conversion is
  // expected.
  hooks.needsDxt3 = [&](const CTexture& t) { return &t == FakeTexture(3); };
  hooks.textureName = [](const CTexture&) { return std::string("big"); };
  hooks.convertToDxt3 = [&](CTexture&) { converted.push_back("big"); };
  hooks.deleteTexture = [&](CTexture*) { ++deleted; };
  const std::filesystem::path folder = dir_.Path() / "meshes";
  std::filesystem::create_directories(folder);
  const std::string path = (folder / "crate.mesh").string();
  ASSERT_TRUE(SaveBytes(path, WriteMeshFile(meshSpec)));

  platform::DebugCapture capture;
  {
    MeshData mesh;
    ASSERT_TRUE(mesh.Load(path.c_str(), nullptr, 0, false, true, false));
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0].first, (folder / "wood.tga").string());
    // -1 asks for the file itself; entries inside a texture file are numbered from 0.
    EXPECT_EQ(requests[0].second, -1);
    EXPECT_EQ(requests[1].first, (folder / "bad.tga").string());
    EXPECT_EQ(requests[2].first, (folder / "big.tga").string());
    EXPECT_EQ(mesh.textures[0], FakeTexture(1));
    EXPECT_EQ(mesh.textures[1], nullptr);
    EXPECT_EQ(mesh.textures[2], nullptr);
    EXPECT_EQ(mesh.textures[3], nullptr);
    EXPECT_EQ(mesh.textures[4], nullptr);  // failed to load
    EXPECT_EQ(mesh.textures[5], FakeTexture(3));
    // Three slots take the first three textures, and the two refused names leave theirs null.
    EXPECT_EQ(mesh.slotTextures, (std::vector<CTexture*>{FakeTexture(1), nullptr, nullptr}));
    EXPECT_EQ(converted.size(), 1u);
    EXPECT_TRUE(capture.Contains("Compressing Texture big to DXT3!\n"));
    EXPECT_TRUE(capture.Contains("names texture '../../etc/passwd' outside the data folder"));
    EXPECT_TRUE(capture.Contains("names texture '/etc/shadow' outside the data folder"));
    EXPECT_TRUE(capture.Contains("Updating Mesh: Putting Textures into Mobfiles...\n"));
    EXPECT_NE(mesh.flags & kMeshUpdated, 0u);
    // Textures are prepared once for each mesh. A second pass would load them again and lose the
    // first handles.
    mesh.PrepareTextures(true);  // only once
    EXPECT_EQ(requests.size(), 3u);
  }
  // The mesh ends with the inner block, and its destructor returns the two textures that did load.
  // Null entries are not passed to the hook.
  EXPECT_EQ(deleted, 2);
}

TEST_F(MeshFileTest, TextureFileEntriesAndSharedTextures) {
  MeshFileSpec meshSpec = MakeGridMesh(1, 1);
  meshSpec.textureNames.clear();
  meshSpec.textureFile = "pack.mob";
  meshSpec.textureFileEntries = 2;
  // This flag says that the mesh does not own its textures, so its destructor must leave them
  // alone.
  meshSpec.extraFlags = kMeshSharedTextures;
  std::vector<int32_t> entries;
  int deleted = 0;
  GetMeshLoadHooks().loadTexture = [&](const std::string& path, int32_t entry, bool loadFlag) {
    EXPECT_EQ(path, (dir_.Path() / "pack.mob").string());
    // The last argument of Load reaches the hook inverted: true there arrives as false here, the
    // opposite of the previous test.
    EXPECT_FALSE(loadFlag);
    entries.push_back(entry);
    return FakeTexture(0);
  };
  GetMeshLoadHooks().deleteTexture = [&](CTexture*) { ++deleted; };
  {
    MeshData mesh;
    ASSERT_TRUE(mesh.Load(Save("packed.mesh", meshSpec).c_str(), nullptr, 0, false, true, true));
    // One request for each entry of the same file, told apart by the entry number alone.
    EXPECT_EQ(entries, (std::vector<int32_t>{0, 1}));
  }
  EXPECT_EQ(deleted, 0);  // they belong to somebody else
}

TEST_F(MeshFileTest, TexturesLoadThroughCTextureByDefault) {
  // A 32-bit texture file beside the mesh: loaded, then sent to DXT3, which
  // needs the rasterizer's device.
  testing_support::ScopedWorkingDirectory cwd(dir_.Path());
  std::filesystem::create_directories("data");
  // Sixteen pixels for a 4 x 4 texture. With the masks below each one is full red with an alpha of
  // 0x80.
  std::vector<uint32_t> pixels(16, 0x80FF0000u);
  CTexture source;
  source.Create(pixels.data(), 4, 4, 4, 0xFF0000, 0xFF00, 0xFF, 0xFF000000u, 0, "red", true);
  ASSERT_TRUE(source.Save("data/red.tex", 0));
  MeshFileSpec meshSpec = MakeGridMesh(1, 1);
  meshSpec.textureNames = {"red.tex", "missing.tex"};
  // Save writes below the temporary folder, which is also the working directory, so the relative
  // path given to Load finds the mesh and its texture.
  Save("data/red.mesh", meshSpec);
  platform::DebugCapture capture;
  MeshData mesh;
  ASSERT_TRUE(mesh.Load("data/red.mesh", nullptr, 0, false, true, false));
  // The conversion fails for want of a device, but the loaded texture is kept and used as it is.
  ASSERT_NE(mesh.textures[0], nullptr);
  EXPECT_EQ(mesh.textures[1], nullptr);
  EXPECT_EQ(mesh.slotTextures[0], mesh.textures[0]);
  EXPECT_TRUE(capture.Contains("Compressing Texture red to DXT3!\nConvertToDXT3: Error - NULL Device!\n"))
      << capture.Text();
}

TEST_F(MeshFileTest, TheRegistryLoadsMeshesThroughTheLoader) {
  MeshFileSpec meshSpec = MakeGridMesh(1, 1);
  meshSpec.nodes.resize(1);
  meshSpec.nodes[0].type = 777;
  std::filesystem::create_directories(dir_.Path() / "data");
  // Stored with a capital letter and asked for below in lower case with a backslash, so the
  // registry has to match paths regardless of case and slash.
  Save("data/Crate.mesh", meshSpec);
  Save("data/crate-a.mesh", meshSpec);
  testing_support::ScopedWorkingDirectory cwd(dir_.Path());
  CResourceRegistry registry;
  RegisterMeshLoader(registry);
  platform::DebugCapture capture;
  auto* mesh = static_cast<MeshData*>(registry.GetObjectByPath("data\\crate.mesh"));
  ASSERT_NE(mesh, nullptr);
  EXPECT_EQ(mesh->faceCount, 2u);
  EXPECT_EQ(registry.GetObjectByPath("data/crate-a.mesh"), nullptr);  // linked meshes only load through an owner
  // A missing texture is reported but does not stop the mesh from loading.
  EXPECT_TRUE(capture.Contains("Error Loading File: 'data/grid.tga'"));  // its texture is not there
}

}  // namespace

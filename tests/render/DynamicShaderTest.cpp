// Dynamic shaders: the fragment list and bone palette of a key, linking with
// the fragment files, the compiled cache file, and the constants loaded.
#include <cstring>
#include <fstream>
#include <iterator>

#include "RasterizerTestSupport.h"
#include "framework/ByteReader.h"
#include "render/DynamicShader.h"
#include "render/RasterizerLight.h"
#include "render/ShaderLinker.h"
#include "render/ShaderManager.h"
#include "support/ShaderFragments.h"
#include "support/TempDir.h"

using namespace platform::gfx;
using rasterizer_test::RasterizerFixture;

namespace {

// Turns table indices into names so a failed comparison prints readable fragments. Each index is
// used unchecked, so it must come from the same link name table.
std::vector<std::string> Names(const std::vector<uint32_t>& indices) {
  std::vector<std::string> names;
  for (uint32_t index : indices) names.push_back(GetLinkNameTable()[index].name);
  return names;
}

// The link tests below depend on these exact fields: they give the cache file number 2124 and a
// palette of 22 bones. Changing a field here means changing those numbers as well.
ShaderKey SkinnedKey() {
  ShaderKey key;
  key.boneWeights = 4;
  key.pointLights = key.directionalLights = 2;
  key.fogMode = 2;
  return key;
}

// The key has no bone weights, so position and normal go through the two "fixed" moves. The full
// list is 9 opening fragments, 2 x 3 for directional lights, 2 x 4 for point lights and 2 writes
// at the end, 25 in all.
TEST(DynamicShaderChoiceTest, AnimatedTextureKeyLinksTheFragmentsInOrder) {
  ShaderKey key;
  key.pointLights = key.directionalLights = 2;
  key.fogMode = 2;
  key.animatedTexture = 1;
  const std::vector<std::string> light = {"f_calculate_objectspace_directionallight_diffuse_intensity",
                                          "f_clamp_diffuse_exponentiate_specular", "f_dirlight_accumulate_diffuse"};
  const std::vector<std::string> point = {"f_calculate_objectspace_pointlight_vector",
                                          "f_calculate_objectspace_pointlight_diffuse_intensity",
                                          "f_clamp_diffuse_exponentiate_specular", "f_pointlight_accumulate_diffuse"};
  std::vector<std::string> expected = {"f_move_uncompressed_position", "f_decompress_texture0", "f_decompress_normal",
                                       "f_move_fixed_localposition",   "f_move_fixed_localnormal",
                                       "f_outputobjectpos_clipspace",  "f_set_ambient",
                                       "f_create_objectspace_eyevector_local_viewer", "f_calculate_height_fog"};
  // The whole group is repeated per light, not each fragment twice in a row, and the directional
  // groups come before the point ones.
  for (int i = 0; i < 2; ++i) expected.insert(expected.end(), light.begin(), light.end());
  for (int i = 0; i < 2; ++i) expected.insert(expected.end(), point.begin(), point.end());
  expected.push_back("f_write_diffuse_result");
  expected.push_back("f_write_default_texture_uv_xform");
  EXPECT_EQ(Names(CDynamicShader::ChooseFragments(key)), expected);
}

TEST(DynamicShaderChoiceTest, BonePaletteSizes) {
  struct Case {
    uint32_t bones, lights;
    bool warp;
    uint32_t palette;
  };
  // With four weights and one light of each kind 24 bones fit. Either the warp or a second light
  // of each kind brings that down to 22. Without bone weights the palette is 0, whatever the other
  // fields say.
  const Case cases[] = {{4, 1, false, 24}, {4, 1, true, 22}, {4, 2, false, 22}, {0, 2, true, 0}};
  for (const Case& c : cases) {
    ShaderKey key;
    key.boneWeights = c.bones;
    key.pointLights = key.directionalLights = c.lights;
    key.waveWarp = c.warp ? 1 : 0;
    EXPECT_EQ(CDynamicShader::PaletteSizeFor(key), c.palette) << c.bones << " bones, " << c.lights << " lights";
  }
}

// A constant used by a repeated fragment gets a fresh register at each repetition, which is how
// one light fragment serves several lights.
TEST(ShaderLinkerTest, RepeatedFragmentsAddressOneElementEach) {
  CShaderLinker linker;
  const std::string text =
      "# two fragments\nfragment f_a\n  x = $c_one;\nend\nfragment f_light\n  y += $c_many.xyz;\nend\n";
  ASSERT_TRUE(linker.AddFragments(text.data(), text.size()));
  uint32_t a = 0, light = 0, one = 0, many = 0;
  ASSERT_TRUE(linker.GetFragmentId("f_a", a));
  ASSERT_TRUE(linker.GetFragmentId("f_light", light));
  linker.GetConstantId("c_one", one);
  linker.GetConstantId("c_many", many);
  // Registers are handed out from 10 upwards in order of use: c_one gets 10, then the two copies
  // of f_light get 11 and 12 for c_many.
  linker.ReserveConstantRegisters(10);
  // The closing 0 adds no code to the program.
  const uint32_t ids[] = {a, light, light, 0};
  std::string code;
  ASSERT_TRUE(linker.GetProgramCode(ids, code));
  EXPECT_EQ(code, "  x = c[10];\n  y += c[11].xyz;\n  y += c[12].xyz;\n");
  // The second argument counts uses from zero, so 1 asks for the second use of c_many. c_one is
  // used once, and asking for its second use gives -1.
  EXPECT_EQ(linker.GetConstantRegister(many, 1), 12);
  EXPECT_EQ(linker.GetConstantRegister(one, 1), -1);
}

TEST(ShaderLinkerTest, MalformedFragmentTextIsRefusedWhole) {
  // In order: a fragment without its end line, a line outside a fragment, a name with a hyphen,
  // and a $ with no constant name behind it.
  const char* texts[] = {"fragment f_open\n  x = 1;\n", "stray line\n", "fragment bad-name\nend\n",
                         "fragment f_x\n  $;\nend\n"};
  for (const char* text : texts) {
    CShaderLinker linker;
    EXPECT_FALSE(linker.AddFragments(text, std::strlen(text))) << text;
    EXPECT_EQ(linker.GetFragmentCount(), 0u);
  }
}

// A game folder with the fragment files and an empty cache folder.
class DynamicShaderLinkTest : public RasterizerFixture {
 protected:
  // The fragment files have to be in place before Start, since the tests link without calling
  // InitShaderLinker themselves.
  void SetUp() override {
    testing_support::CopyShaderFragments(folder.Path());
    ASSERT_TRUE(Start());
  }
  // Members of this class are destroyed before those of the base. Resetting the rasterizer here
  // lets it shut down while the folder, the working directory and the debug capture still exist.
  void TearDown() override { rasterizer_.reset(); }
  std::filesystem::path CacheFile(uint32_t value) {
    char name[64];
    // The number is padded to twelve digits, so 2124 gives VShader003-000000002124.bin. This has
    // to stay in step with GetCachePath.
    std::snprintf(name, sizeof(name), "VShader003-%012u.bin", value);
    return folder.Path() / "data/quillcore/dx8/compiled_pc" / name;
  }
  // A missing file reads as an empty vector, so callers check the size or use at() before they
  // trust a byte.
  std::vector<uint8_t> ReadCache(uint32_t value) {
    std::ifstream in(CacheFile(value), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  // Must be declared before inFolder, whose initialiser uses its path. Destruction runs the other
  // way round, so the working directory object goes before the folder does.
  testing_support::TempDir folder;
  testing_support::ScopedWorkingDirectory inFolder{folder.Path()};
  platform::DebugCapture output;
};

TEST_F(DynamicShaderLinkTest, SkinnedKeyLinksInHardwareAndIsCached) {
  CDynamicShader shader(Rasterizer(), SkinnedKey());
  shader.Initialise();
  ASSERT_TRUE(shader.valid);
  EXPECT_EQ(shader.linkedHere, 1);
  EXPECT_EQ(shader.hardware, 1);
  // 8 is the buffer type of a hardware program; the software test below gets 9 for the same key.
  EXPECT_EQ(shader.bufferType, 8u);
  EXPECT_EQ(shader.paletteSize, 22u);
  // A bone is read as three rows of four floats, so 22 bones make 66 rows, which stay under this
  // bound.
  EXPECT_GE(shader.constantRegisters[kConstWorldViewProjection], 68u) << "named constants sit above the bones";
  EXPECT_EQ(shader.constantRegisters[kConstScreen], 0xFFFFFFFFu) << "not used by these fragments";
  // The second directional light has its own register because its fragments are linked a second
  // time.
  EXPECT_NE(shader.directionalLightRegisters[1][1], shader.directionalLightRegisters[0][1]);
  EXPECT_NE(output.Text().find("CDynamicShader: Linking of Shader in Hardware!\n"), std::string::npos);
  EXPECT_EQ(shader.GetCachePath(), "data/quillcore/dx8/compiled_pc/VShader003-000000002124.bin");
  // The file opens with five 32-bit words: the version, the buffer type, the palette size and two
  // more. The last two differ by the declaration's size, 10 tokens of 4 bytes, so 508 is followed
  // by 548.
  const std::vector<uint8_t> file = ReadCache(2124);
  ByteReader in(file.data(), file.size());
  EXPECT_EQ(in.U32(), 3u);
  EXPECT_EQ(in.U32(), 8u);
  EXPECT_EQ(in.U32(), 22u);
  EXPECT_EQ(in.U32(), 508u);
  EXPECT_EQ(in.U32(), 508u + 10u * 4u) << "the packed-32 declaration has ten tokens";
  ASSERT_EQ(Device().vertexShaders.size(), 1u);
}

TEST_F(DynamicShaderLinkTest, SoftwareLinkIsCachedWithTheHardwareKindAndLoadsBack) {
  // Makes the device refuse the program, which forces the software path. The shader must still end
  // up valid.
  Device().createVertexShaderResult = kErrNotAvailable;
  {
    CDynamicShader shader(Rasterizer(), SkinnedKey());
    shader.Initialise();
    ASSERT_TRUE(shader.valid);
    EXPECT_EQ(shader.hardware, 0);
    EXPECT_EQ(shader.bufferType, 9u);
    // Byte 4 is the low byte of the second word, the buffer type. The file says 8 although this
    // shader runs as 9, so a later start can load the same file in hardware.
    EXPECT_EQ(ReadCache(2124).at(4), 8u);
  }
  EXPECT_TRUE(Device().vertexShaders.empty()) << "the program goes with its shader";
  // The device accepts programs again, so the second shader has to come from the cache file and
  // not from a new link: linkedHere is 0.
  Device().createVertexShaderResult = kOk;
  CDynamicShader loaded(Rasterizer(), SkinnedKey());
  loaded.Initialise();
  ASSERT_TRUE(loaded.valid);
  EXPECT_EQ(loaded.linkedHere, 0);
  EXPECT_EQ(loaded.hardware, 1);
  EXPECT_EQ(loaded.bufferType, 8u);
  EXPECT_EQ(loaded.paletteSize, 22u);
  EXPECT_NE(output.Text().find("CDynamicShader: Loading Shader in Hardware!\n"), std::string::npos);
}

TEST_F(DynamicShaderLinkTest, CorruptCacheFileIsRefusedAndLinkedAgain) {
  CDynamicShader first(Rasterizer(), SkinnedKey());
  first.Initialise();
  std::vector<uint8_t> file = ReadCache(2124);
  // 300 bytes end well before the 508 that the header itself names. The temporary stream on the
  // next line closes at the end of its statement, so the short file is complete on disk before the
  // second shader reads it.
  file.resize(300);
  std::ofstream(CacheFile(2124), std::ios::binary).write(reinterpret_cast<const char*>(file.data()), 300);
  CDynamicShader second(Rasterizer(), SkinnedKey());
  second.Initialise();
  EXPECT_TRUE(second.valid);
  EXPECT_EQ(second.linkedHere, 1);
  EXPECT_NE(output.Text().find("CDynamicShader: Corrupt Compiled Shader File"), std::string::npos);
}

TEST_F(DynamicShaderLinkTest, WithoutFragmentFilesOnlyTheCacheServes) {
  // One missing fragment file is enough to make InitShaderLinker fail. The linker is released
  // first because it was set up while the file still existed.
  std::filesystem::remove(folder.Path() / "data/quillcore/dx8/spacewarps.nvo");
  ReleaseShaderLinker();
  EXPECT_FALSE(InitShaderLinker());
  CDynamicShader shader(Rasterizer(), SkinnedKey());
  shader.Initialise();
  EXPECT_FALSE(shader.valid);
  EXPECT_NE(output.Text().find("CDynamicShader: ERROR! Shader Linker Is Not Available!\n"), std::string::npos);
  // The path is worked out from the key without linking anything. A default key has the value 0,
  // hence the twelve zeros.
  EXPECT_EQ(CDynamicShader(Rasterizer(), ShaderKey{}).GetCachePath(),
            "data/quillcore/dx8/compiled_pc/VShader003-000000000000.bin");
}

TEST_F(DynamicShaderLinkTest, CacheFileOfAnotherVersionKeyOrFragmentSetIsLinkedAgain) {
  CDynamicShader first(Rasterizer(), SkinnedKey());
  first.Initialise();
  const std::vector<uint8_t> written = ReadCache(2124);
  // Guards the loop below, which flips bytes at fixed places and at size minus one.
  ASSERT_GT(written.size(), 512u);
  struct Case {
    const char* what;
    size_t byte;
  };
  // The five header words fill bytes 0 to 19, so the key runs from byte 20 to byte 43. The
  // fragment hash ends the file.
  for (const Case& test : {Case{"version", 0}, Case{"key", 20}, Case{"key end", 43},
                           Case{"fragment hash", written.size() - 1}}) {
    // Each round starts from the good bytes, so exactly one thing is wrong at a time.
    std::vector<uint8_t> file = written;
    // One flipped bit is enough: the version 3 becomes 2.
    file[test.byte] ^= 1;
    std::ofstream(CacheFile(2124), std::ios::binary)
        .write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
    CDynamicShader stale(Rasterizer(), SkinnedKey());
    stale.Initialise();
    EXPECT_TRUE(stale.valid) << test.what;
    EXPECT_EQ(stale.linkedHere, 1) << test.what;
    // Linking the same key from the same fragments has to give the same bytes again, or this
    // comparison fails.
    EXPECT_EQ(ReadCache(2124), written) << test.what << ": the file is written again";
  }
  EXPECT_NE(output.Text().find("CDynamicShader: Stale Compiled Shader File"), std::string::npos);
  CDynamicShader current(Rasterizer(), SkinnedKey());
  current.Initialise();
  EXPECT_EQ(current.linkedHere, 0) << "the rewritten file serves";
}

TEST_F(DynamicShaderLinkTest, ChangedFragmentFileReplacesTheCachedProgram) {
  CDynamicShader first(Rasterizer(), SkinnedKey());
  first.Initialise();
  ASSERT_EQ(first.linkedHere, 1);
  // The added line is only a comment and changes no fragment, yet the cached program must count as
  // out of date. The check is on the text of the files, not on the code they produce.
  std::ofstream(folder.Path() / "data/quillcore/dx8/spacewarps.nvo", std::ios::app) << "# edited\n";
  // The linker has to be set up again to take in the edited file.
  ReleaseShaderLinker();
  ASSERT_TRUE(InitShaderLinker());
  CDynamicShader second(Rasterizer(), SkinnedKey());
  second.Initialise();
  EXPECT_EQ(second.linkedHere, 1) << "other fragment texts: linked again";
  CDynamicShader third(Rasterizer(), SkinnedKey());
  third.Initialise();
  EXPECT_EQ(third.linkedHere, 0) << "the new file serves";
}

// One unskinned instance at the origin, lit by one directional light.
class FakeDynamicServices : public CDynamicShaderServices {
 public:
  bool WantsLights(CXFormNode*) override { return true; }
  // Hands out the address of the member, so a test can change the light between two calls and the
  // shader sees it.
  void CollectLights(CXFormNode*, std::vector<const RasterizerLight*>& out) override { out.push_back(&light); }
  Matrix GetWorldMatrix(CXFormNode*) override { return Matrix{}; }
  void GetColour(CXFormNode*, float rgb[3]) override { rgb[0] = rgb[1] = rgb[2] = 1.0f; }
  // This 0.5 is the fourth component expected in the ambient and light registers below.
  float GetAlpha(CXFormNode*) override { return 0.5f; }
  float GetWorldHeight(CXFormNode*) override { return 0.0f; }
  bool RootHasNoFog(CXFormNode*) override { return false; }
  bool GetFogState(ShaderFogState& out) override {
    out = fog;
    return true;
  }
  CTexture* GetGroupTexture(CXFormNode*, int32_t) override { return nullptr; }
  CTexture* GetGroupLightmap(CXFormNode*, int32_t) override { return nullptr; }
  TextureHandle GetReflectionTexture(CXFormNode*, CTexture*) override { return 0; }
  COrientation GetWorldFrame(CXFormNode*) override {
    COrientation frame;
    frame.SetIdentity();
    return frame;
  }
  float GetInstanceScale(CXFormNode*) override { return 1.0f; }
  bool HasLightmapRecords(CXFormNode*) override { return lightmapped; }
  void GetDecompressionFactors(CXFormNode*, float out[4]) override { out[0] = out[1] = out[2] = out[3] = 1.0f; }
  // Returns the member itself and not a copy, so the time and phases the shader stores are kept
  // for its next call and can be read by the test.
  ShaderWarpBlock* GetWarpBlock(CXFormNode*) override { return warp ? &block : nullptr; }
  bool SceneHasWeather() override { return true; }
  bool GetWindChannel(uint32_t, ShaderWindChannel& out) override {
    out.frame.SetIdentity();
    out.strength = 1.0f;
    out.reciprocalStrength = 1.0f;
    return true;
  }
  int32_t GetGroupTextureIndex(CXFormNode*, int32_t) override { return -1; }
  void GetTextureTransform(CXFormNode*, uint32_t, float[2][4]) override {}
  bool HasSkeleton(CXFormNode*) override { return true; }
  // Every section names palette 0, so changing the material does not change the palette.
  uint32_t GetSectionPalette(CXFormNode*, int32_t) override { return 0; }
  // More than the 22 bones of the program, so that the cut is exercised.
  uint32_t GetPaletteSize(CXFormNode*) override { return 40; }
  bool GetPaletteBoneMatrix(CXFormNode*, uint32_t, uint32_t, float rows[3][4]) override {
    // Counts single bones, not palettes: one load of a 22-bone palette adds 22.
    ++boneReads;
    for (int r = 0; r < 3; ++r) {
      for (int c = 0; c < 4; ++c) rows[r][c] = 2.0f;
    }
    return true;
  }
  CTexture* GetRefractionTexture() override { return nullptr; }

  RasterizerLight light;
  ShaderFogState fog;
  bool lightmapped = false;
  bool warp = false;
  ShaderWarpBlock block;
  int boneReads = 0;
};

class DynamicShaderConstantsTest : public DynamicShaderLinkTest {
 protected:
  // An address that only tells one instance from another. The fake services ignore it, and nothing
  // may read a node through it.
  CXFormNode* Instance() { return reinterpret_cast<CXFormNode*>(&instanceStorage); }
  // Throws when the device has no such entry, so a constant that got no register fails the test
  // instead of reading as zero.
  const std::array<float, 4>& Register(uint32_t reg) { return Device().shaderConstants.at(reg); }
  int instanceStorage = 0;
  // One test gives its address to the rasterizer. That is fine because TearDown resets the
  // rasterizer before this member is destroyed.
  FakeDynamicServices services;
};

TEST_F(DynamicShaderConstantsTest, LightmappedMeshGetsUnlitConstantsAndFogOffZeroes) {
  CDynamicShader shader(Rasterizer(), SkinnedKey());
  shader.SetServices(&services);
  shader.Initialise();
  ASSERT_TRUE(shader.valid);
  services.lightmapped = true;
  services.fog.enabled = false;
  // Filled with a value the shader would not write, so the zeroes checked below prove a write and
  // not an untouched register.
  Device().shaderConstants[shader.constantRegisters[kConstHeightFog]].fill(9.0f);
  shader.SetObjectConstants(Instance());
  const float scale = GetLightingModulation().lightingScale;
  // With a white instance colour the ambient is the lighting scale itself, and the instance's
  // alpha of 0.5 goes into the fourth component.
  EXPECT_EQ(Register(shader.constantRegisters[kConstAmbientLight]), (std::array<float, 4>{scale, scale, scale, 0.5f}));
  EXPECT_EQ(Register(shader.directionalLightRegisters[0][1]), (std::array<float, 4>{}));
  EXPECT_EQ(Register(shader.constantRegisters[kConstHeightFog]), (std::array<float, 4>{}));
  EXPECT_EQ(shader.lightsLoaded, 0);

  // The same shader and instance again, now without lightmaps: the light registers zeroed by the
  // first call have to be filled.
  services.lightmapped = false;
  services.light.direction = TVector(1.0f, 0.0f, 0.0f);
  shader.SetObjectConstants(Instance());
  EXPECT_EQ(shader.lightsLoaded, 1);
  EXPECT_EQ(Register(shader.directionalLightRegisters[0][1]), (std::array<float, 4>{scale, scale, scale, 0.5f}))
      << "the light's colour times the instance's colour and alpha";
  EXPECT_EQ(Register(shader.directionalLightRegisters[0][0])[0], -1.0f) << "towards the light";
}

TEST_F(DynamicShaderConstantsTest, BonePaletteLoadsOncePerObjectAndStaysBelowTheConstants) {
  CDynamicShader shader(Rasterizer(), SkinnedKey());
  shader.SetServices(&services);
  shader.Initialise();
  ASSERT_TRUE(shader.valid);
  shader.SetObjectConstants(Instance());
  shader.SetMaterial(Instance(), 0);
  shader.SetMaterial(Instance(), 1);
  // Both materials use palette 0, so the second finds it loaded. 40 bones are offered and 22 are
  // read.
  EXPECT_EQ(services.boneReads, 22) << "one palette, read once, cut at the program's 22 bones";
  // Setting the object constants again starts a new object, so the palette is read once more even
  // though the instance is the same: 22 + 22 = 44.
  shader.SetObjectConstants(Instance());
  shader.SetMaterial(Instance(), 0);
  EXPECT_EQ(services.boneReads, 44);
}

TEST_F(DynamicShaderConstantsTest, WarpPhasesAdvanceOncePerWorldTime) {
  ShaderKey key = SkinnedKey();
  key.waveWarp = 1;
  CDynamicShader shader(Rasterizer(), key);
  shader.SetServices(&services);
  shader.Initialise();
  ASSERT_TRUE(shader.valid);
  services.warp = true;
  services.block.phaseFactor = services.block.amount = 1.0f;
  services.block.lastTime = -0.25;  // the world's time is 0 without a world
  shader.SetObjectConstants(Instance());
  // The time moved from -0.25 to 0 and the factor is 1, so the phase advances by 0.25 x 1.
  EXPECT_FLOAT_EQ(services.block.phase[0], 0.25f);
  shader.SetObjectConstants(Instance());
  EXPECT_FLOAT_EQ(services.block.phase[0], 0.25f) << "the same time does not advance twice";
}

}  // namespace

namespace {

TEST_F(DynamicShaderConstantsTest, ChoiceCutsSkinnedMeshesIntoTheProgramsPalettes) {
  ShaderChoiceSubject subject;
  subject.meshName = "crew";
  subject.hasSkeleton = true;
  uint32_t askedPalette = 0;
  // The manager passes in the palette size of the program it picked, and the mesh answers with the
  // size it really needs. 30 is over the limit of 22 on purpose, to bring out the two messages
  // checked below.
  subject.buildRenderData = [&](uint32_t palette) {
    askedPalette = palette;
    return 30u;
  };
  CShaderManager& shaders = Rasterizer().GetShaderManager();
  EXPECT_EQ(shaders.ChooseShader(subject), nullptr) << "no dynamic shader before its services exist";
  Rasterizer().SetDynamicShaderServices(&services);
  CShaderInterface* shader = shaders.ChooseShader(subject);
  // A palette that is too large is reported but does not stop the choice: the shader is still
  // returned.
  ASSERT_NE(shader, nullptr);
  // A dynamic shader's type is its key's value plus 6. The match also shows that a skinned subject
  // gets the same key as SkinnedKey.
  EXPECT_EQ(shader->GetShaderType(), SkinnedKey().Value() + 6);
  EXPECT_EQ(askedPalette, 22u);
  EXPECT_TRUE(output.Contains(
      "Incompatable Palette Sizes! Mesh uses 30 and shader uses 22. Re-export the mesh to reduce its size!\n"));
  EXPECT_TRUE(output.Contains("Mesh name: crew\n"));
  EXPECT_EQ(shaders.ChooseShader(subject), shader) << "an equal key shares the program";
}

}  // namespace

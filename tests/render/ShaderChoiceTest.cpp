// The shader store, the shader key and the choice of a shader for a mesh.
#include <memory>

#include "RasterizerTestSupport.h"
#include "render/FixedShaders.h"
#include "render/ShaderManager.h"
#include "render/Texture.h"
#include "render/TextureBitmap.h"

using namespace platform::gfx;
using rasterizer_test::RasterizerFixture;

namespace {

// Only the vertex shader version changes; the rest of the default adapter stays, so fixed shaders
// can still be chosen on this device.
NullSystemConfig WithoutVertexShaders() {
  NullSystemConfig config;
  config.adapters[0].caps.vertexShaderVersion = 0;
  return config;
}

// With a single blend stage, fixed shaders 1 and 5 come out invalid, as
// TwoStageShadersStayAsInvalid checks.
NullSystemConfig WithOneStage() {
  NullSystemConfig config;
  config.adapters[0].caps.maxTextureBlendStages = 1;
  return config;
}

// Stands in for a linked shader; counts how often one was made.
class FakeDynamicShader : public CShaderInterface {
 public:
  FakeDynamicShader(uint32_t type, bool linkable) : type_(type), linkable_(linkable) {}
  uint32_t GetShaderType() const override { return type_; }
  uint32_t GetVertexFormat() const override { return 0x1234; }
  uint32_t GetBufferType() const override { return 8; }
  // A failed link shows only as valid being 0. The unlinkable test relies on this to make the
  // manager turn the shader down.
  void Initialise() override { valid = linkable_ ? 1 : 0; }

 private:
  uint32_t type_;
  bool linkable_;
};

// A texture that needs no loading (its bitmap has pixels).
struct ReadyTexture {
  ReadyTexture() {
    bitmap.pixels = &pixel;
    texture.bitmap = &bitmap;
  }
  // Runs before the texture member's own destructor, which therefore finds no bitmap. The bitmap
  // is a member of this struct and is not the texture's to free.
  ~ReadyTexture() { texture.bitmap = nullptr; }
  uint8_t pixel = 0;
  CTextureBitmap bitmap;
  CTexture texture;
};

class ShaderChoiceTest : public RasterizerFixture {
 protected:
  explicit ShaderChoiceTest(NullSystemConfig config = NullSystemConfig()) : RasterizerFixture(std::move(config)) {}
  void SetUp() override {
    ASSERT_TRUE(Start());
    // The factory goes in after Start, since Start creates the rasterizer that holds the manager.
    // It captures the fixture, so a test can change linkable later and the next shader made
    // follows it.
    Manager().SetDynamicShaderFactory([this](const ShaderKey& key) {
      ++linked;
      lastKey = key;
      // Types 0 to 5 belong to the fixed shaders, so the key's value is moved up by 6: a key of
      // value 0 becomes type 6 and cannot collide with them.
      return std::make_unique<FakeDynamicShader>(key.Value() + 6, linkable);
    });
  }
  CShaderManager& Manager() { return Rasterizer().GetShaderManager(); }
  // Builds the key without choosing a shader, so the fields can be checked while linked and
  // lastKey stay as they were.
  ShaderKey KeyOf(const ShaderChoiceSubject& subject) {
    ShaderKey key;
    Manager().BuildShaderKey(key, subject);
    return key;
  }

  int linked = 0;
  bool linkable = true;
  ShaderKey lastKey;
};

// The config travels up through the constructors because the null system has to know its
// capabilities before SetUp starts the rasterizer.
class ShaderChoiceWithoutVertexShadersTest : public ShaderChoiceTest {
 protected:
  ShaderChoiceWithoutVertexShadersTest() : ShaderChoiceTest(WithoutVertexShaders()) {}
};

class ShaderChoiceOneStageTest : public ShaderChoiceTest {
 protected:
  ShaderChoiceOneStageTest() : ShaderChoiceTest(WithOneStage()) {}
};

TEST(ShaderKeyTest, ValueFoldsEveryField) {
  ShaderKey key;
  EXPECT_EQ(key.Value(), 0u);
  // The key is a mixed-radix number in which one step of pointLights weighs 4, of
  // directionalLights 32 and of fogMode 1024. The sum here is 4 + 2 * 4 + 2 * 32 + 2 * 1024 =
  // 2124.
  key.boneWeights = 4;
  key.pointLights = 2;
  key.directionalLights = 2;
  key.fogMode = 2;
  // 4 + 4 * (2 + 8 * (2 + 8 * (0 + 2 * (0 + 2 * (2 + 4 * 0)))))
  EXPECT_EQ(key.Value(), 4u + 4u * (2u + 8u * (2u + 8u * 8u)));
  // The last field has the product of all the radices before it as its weight: 4 * 8 * 8 * 2 * 2 *
  // 4 is 4096, and five more factors of 2 make 131072. A new field or a wider range in between
  // shifts this number.
  ShaderKey top;
  top.vertexColoured = 1;
  EXPECT_EQ(top.Value(), 4u * 8u * 8u * 2u * 2u * 4u * 2u * 2u * 2u * 2u * 2u);
}

TEST_F(ShaderChoiceTest, SixFixedShadersInTypeOrderAfterEveryRestore) {
  ASSERT_EQ(Manager().GetShaderCount(), 6u);
  const uint32_t formats[6] = {0x2C4, 0x2C4, 0xC2, 0x112, 0x152, 0x212};
  const uint32_t bufferTypes[6] = {0, 0, 1, 2, 4, 6};
  // For the fixed shaders the lookup type and the reported type must agree, so the loop index
  // serves as both and picks the expected format and buffer type.
  for (uint32_t type = 0; type < 6; ++type) {
    CShaderInterface* shader = Manager().GetShader(type);
    ASSERT_NE(shader, nullptr);
    EXPECT_EQ(shader->GetShaderType(), type);
    EXPECT_EQ(shader->GetVertexFormat(), formats[type]);
    EXPECT_EQ(shader->GetBufferType(), bufferTypes[type]);
    EXPECT_EQ(shader->Reserved3(), 0u);
    EXPECT_EQ(shader->valid, 1) << type;
  }
  EXPECT_EQ(Manager().GetShader(0)->hardware, 0);
  EXPECT_EQ(Manager().GetShader(3)->hardware, 1);
  // Type 6 is the first one past the fixed shaders. Nothing has been linked yet, so the lookup
  // answers nullptr.
  EXPECT_EQ(Manager().GetShader(6), nullptr);
  // Releasing empties the store and restoring fills it again. The shaders are looked up anew by
  // type here, not through pointers taken before the release.
  Rasterizer().ReleaseDeviceResources();
  EXPECT_EQ(Manager().GetShaderCount(), 0u);
  EXPECT_EQ(Manager().GetShader(0), nullptr);
  Rasterizer().RestoreDeviceResources();
  EXPECT_EQ(Manager().GetShaderCount(), 6u);
}

TEST_F(ShaderChoiceOneStageTest, TwoStageShadersStayAsInvalid) {
  // Shaders that cannot run on this device still count and keep their types. A caller that fetches
  // one by type has to look at valid before using it.
  ASSERT_EQ(Manager().GetShaderCount(), 6u);
  EXPECT_EQ(Manager().GetShader(1)->valid, 0);
  EXPECT_EQ(Manager().GetShader(5)->valid, 0);
  EXPECT_EQ(Manager().GetShader(0)->valid, 1);
  EXPECT_EQ(Manager().GetShader(4)->valid, 1);
}

TEST_F(ShaderChoiceTest, FixedChoiceByLightmapping) {
  // The subject is built up step by step: a plain root gives type 3, a lightmapped one type 4, and
  // lightmap records on top of that type 5.
  ShaderChoiceSubject subject;
  subject.rootExists = true;
  EXPECT_EQ(Manager().ChooseShader(subject), Manager().GetShader(3));
  subject.rootLightmapped = true;
  EXPECT_EQ(Manager().ChooseShader(subject), Manager().GetShader(4)) << "baked vertex colours";
  subject.rootMeshHasLightmapRecords = true;
  EXPECT_EQ(Manager().ChooseShader(subject), Manager().GetShader(5));
  subject.treeHasRefractive = subject.sceneHasReflectionManager = true;
  EXPECT_EQ(Manager().ChooseShader(subject), Manager().GetShader(5)) << "a lightmapped root clears refraction";
  // None of the choices above, the one with refraction flags included, reached the factory.
  EXPECT_EQ(linked, 0);
}

// The fixed shaders fog a whole object by one height: a sectioned root in the
// height fog is drawn by a linked program that fogs each vertex, or, on a
// device without vertex programs, in software.
TEST_F(ShaderChoiceTest, SectionedRootInHeightFogTakesALinkedProgram) {
  // This lightmapped root would get fixed shader 5; the height fog flag alone moves it to a linked
  // program. Clearing the flag at the end brings shader 5 back.
  ShaderChoiceSubject subject;
  subject.rootExists = subject.rootLightmapped = subject.rootMeshHasLightmapRecords = true;
  subject.rootInHeightFogWithSections = true;
  CShaderInterface* shader = Manager().ChooseShader(subject);
  ASSERT_NE(shader, nullptr);
  EXPECT_GE(shader->GetShaderType(), CShaderManager::kFixedShaderCount);
  EXPECT_EQ(linked, 1);
  // lastKey is what the factory received, so these checks cover the key the choice really used:
  // per-vertex height fog together with the lightmap coordinates.
  EXPECT_EQ(lastKey.fogMode, 2u);
  EXPECT_EQ(lastKey.lightmapUV, 1);
  EXPECT_EQ(Manager().ChooseShader(subject), shader) << "one program for every such root";
  EXPECT_EQ(linked, 1);
  subject.rootInHeightFogWithSections = false;
  EXPECT_EQ(Manager().ChooseShader(subject), Manager().GetShader(5));
}

TEST_F(ShaderChoiceWithoutVertexShadersTest, SectionedRootInHeightFogDrawsInSoftware) {
  ShaderChoiceSubject subject;
  subject.rootExists = subject.rootLightmapped = subject.rootMeshHasLightmapRecords = true;
  subject.rootInHeightFogWithSections = true;
  // Here nullptr is a regular answer that means drawing in software. The factory is not even
  // asked, as the count of 0 below shows.
  EXPECT_EQ(Manager().ChooseShader(subject), nullptr);
  subject.rootInHeightFogWithSections = false;
  EXPECT_EQ(Manager().ChooseShader(subject), Manager().GetShader(5));
  EXPECT_EQ(linked, 0);
}

TEST_F(ShaderChoiceTest, NoShaderWithoutHardwareTransformOrForText) {
  ShaderChoiceSubject subject;
  subject.meshName = "3d Text";
  EXPECT_EQ(Manager().ChooseShader(subject), nullptr);
  subject.meshName = "3d text";
  EXPECT_EQ(Manager().ChooseShader(subject), Manager().GetShader(3)) << "the name is matched exactly";
  // The subject is the one that has just received shader 3, so the nullptr that follows comes from
  // this switch alone.
  Rasterizer().DisableHardwareTnL(true);
  EXPECT_EQ(Manager().ChooseShader(subject), nullptr);
}

TEST_F(ShaderChoiceTest, KeyFromTexturesAndTree) {
  ReadyTexture reflective, animated;
  reflective.texture.material = 0x1000000;
  animated.texture.track = {1, 2, 3};
  ShaderChoiceSubject subject;
  // The list may hold null entries. One reflective texture and one with a track are enough to set
  // their fields for the whole mesh, even though they are different textures.
  subject.textures = {nullptr, &reflective.texture, &animated.texture};
  subject.hasSkeleton = true;
  subject.treeHasWarp = true;
  ShaderKey key = KeyOf(subject);
  EXPECT_EQ(key.reflective, 1);
  EXPECT_EQ(key.animatedTexture, 1);
  EXPECT_EQ(key.boneWeights, 4u);
  EXPECT_EQ(key.waveWarp, 1);
  EXPECT_EQ(key.fogMode, 2u);
  EXPECT_EQ(key.pointLights, 2u);
  EXPECT_EQ(key.refraction, 0) << "refraction needs a reflection manager";

  // Refraction also lowers the light counts in the key: point lights go from 2 to 1, and one
  // directional light remains.
  subject.treeHasRefractive = subject.sceneHasReflectionManager = true;
  key = KeyOf(subject);
  EXPECT_EQ(key.refraction, 1);
  EXPECT_EQ(key.pointLights, 1u);
  EXPECT_EQ(key.directionalLights, 1u);

  // The texture keeps its reflective material bit; without cube maps the key simply no longer
  // takes it up.
  Rasterizer().EnableCubeMaps(false);
  EXPECT_EQ(KeyOf(subject).reflective, 0);
}

TEST_F(ShaderChoiceTest, EqualKeysShareOneDynamicShader) {
  ShaderChoiceSubject subject;
  subject.hasSkeleton = true;
  CShaderInterface* first = Manager().ChooseShader(subject);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->GetShaderType(), lastKey.Value() + 6);
  EXPECT_EQ(Manager().ChooseShader(subject), first);
  EXPECT_EQ(linked, 1);
  // The store now has six fixed shaders and one linked one. The linked shader is found by its type
  // and not by its position: a key of value 4, for instance, gives type 10 although the shader is
  // the seventh.
  EXPECT_EQ(Manager().GetShaderCount(), 7u);
  EXPECT_EQ(Manager().GetShader(first->GetShaderType()), first);
}

TEST_F(ShaderChoiceTest, UnlinkableShaderIsNotKeptAndTriedAgain) {
  linkable = false;
  ShaderChoiceSubject subject;
  subject.treeHasWarp = true;
  EXPECT_EQ(Manager().ChooseShader(subject), nullptr);
  EXPECT_EQ(Manager().ChooseShader(subject), nullptr);
  // A failed link is not remembered, so each of the two choices ran the factory. The store stays
  // at the six fixed shaders.
  EXPECT_EQ(linked, 2);
  EXPECT_EQ(Manager().GetShaderCount(), 6u);
}

TEST_F(ShaderChoiceWithoutVertexShadersTest, SkinnedAndAnimatedMeshes) {
  ShaderChoiceSubject subject;
  subject.hasSkeleton = true;
  EXPECT_EQ(Manager().ChooseShader(subject), nullptr) << "skinning needs vertex shaders";
  subject.hasSkeleton = false;
  subject.treeHasWarp = true;
  EXPECT_EQ(Manager().ChooseShader(subject), Manager().GetShader(3)) << "warping alone stays fixed";
  ReadyTexture animated;
  // A track with a single entry already counts as an animated texture.
  animated.texture.track = {1};
  subject.textures = {&animated.texture};
  EXPECT_EQ(Manager().ChooseShader(subject), nullptr);
  // The subject holds a pointer to this texture, so changing the material changes the next choice
  // without rebuilding the list. Animated and reflective together get a factory-made shader, where
  // animated alone got none.
  animated.texture.material = 0x1000000;
  CShaderInterface* shader = Manager().ChooseShader(subject);
  ASSERT_NE(shader, nullptr);
  EXPECT_GE(shader->GetShaderType(), 6u);
  // treeHasWarp is still set, so this also shows that warping does not keep a lightmapped root
  // from fixed shader 5.
  subject.textures.clear();
  subject.rootLightmapped = subject.rootMeshHasLightmapRecords = true;
  EXPECT_EQ(Manager().ChooseShader(subject), Manager().GetShader(5));
}

}  // namespace

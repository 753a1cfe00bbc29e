// The mesh shaders of the fixed pipeline: fog per object, lights and the
// unlit switch per group, lightmap groups.
#include <bit>
#include <cfloat>

#include "RasterizerTestSupport.h"
#include "render/FixedShaders.h"
#include "render/ShaderManager.h"
#include "render/Texture.h"

using namespace platform::gfx;
using rasterizer_test::RasterizerFixture;

namespace {

// Only the address matters: FakeServices ignores the node it is given, so one non-null pointer
// stands for any instance.
CXFormNode* FakeInstance() {
  static int node;
  return reinterpret_cast<CXFormNode*>(&node);
}

// Answers the same for every node, straight from its public fields, so a test changes a field and
// binds again to see the effect.
class FakeServices : public CFixedShaderServices {
 public:
  bool WantsLights(CXFormNode*) override { return true; }
  void CollectLights(CXFormNode*, std::vector<const RasterizerLight*>& out) override {
    // Hands out pointers into the lights vector. They stop being valid if the vector is resized or
    // assigned anew.
    for (const RasterizerLight& light : lights) out.push_back(&light);
  }
  Matrix GetWorldMatrix(CXFormNode*) override { return world; }
  void GetColour(CXFormNode*, float rgb[3]) override { rgb[0] = rgb[1] = rgb[2] = 1.0f; }
  float GetAlpha(CXFormNode*) override { return 1.0f; }
  float GetWorldHeight(CXFormNode*) override { return height; }
  bool RootHasNoFog(CXFormNode*) override { return false; }
  // The state is copied out even when the result is false, so the return value decides whether
  // there is fog. By default there is none.
  bool GetFogState(ShaderFogState& out) override {
    out = fog;
    return hasFog;
  }
  CTexture* GetGroupTexture(CXFormNode*, int32_t group) override {
    // Group -1, which binds an object without a section, fails the first test and gives nullptr
    // before the vector is indexed.
    return group >= 0 && group < static_cast<int32_t>(textures.size()) ? textures[group] : nullptr;
  }
  CTexture* GetGroupLightmap(CXFormNode*, int32_t) override { return lightmap; }
  TextureHandle GetReflectionTexture(CXFormNode*, CTexture*) override { return 0; }

  std::vector<RasterizerLight> lights;
  Matrix world;
  float height = 0.0f;
  ShaderFogState fog;
  bool hasFog = false;
  std::vector<CTexture*> textures;
  CTexture* lightmap = nullptr;
};

// The device keeps render states as 32-bit words, and a float state holds the float's bit pattern.
// The bits are reinterpreted here, not converted as an integer.
float StateFloat(NullDevice& device, RenderState state) { return std::bit_cast<float>(device.RenderStateValue(state)); }

TEST(ShaderFogTest, StartAndEndPerObject) {
  float start = 0, end = 0;
  ComputeObjectFog(nullptr, false, 0.0f, start, end);
  EXPECT_EQ(start, 500000.0f);
  EXPECT_EQ(end, 1000000.0f);
  ShaderFogState fog;
  ComputeObjectFog(&fog, false, 0.0f, start, end);
  EXPECT_EQ(end, 1000000.0f) << "a disabled fog state is no fog";
  fog.enabled = true;
  fog.fogEndElevation = 50.0f;
  fog.invHeightBand = 0.1f;
  fog.zeroVisibilityDistance = 100.0f;
  // The fog strength f is (fogEndElevation - height) * invHeightBand. At height 50 that is (50 -
  // 50) * 0.1 = 0, which pushes the end out to FLT_MAX.
  ComputeObjectFog(&fog, false, 50.0f, start, end);
  EXPECT_EQ(end, FLT_MAX) << "at the fog end elevation: no fog";
  // Here f is (50 + 100) * 0.1 = 15, cut to 1, so the end stays at the zero visibility distance of
  // 100.
  ComputeObjectFog(&fog, false, -100.0f, start, end);
  EXPECT_EQ(end, 100.0f) << "deep in the band f is held at 1";
  EXPECT_EQ(start, 0.0f);
  // The floor moves the start behind the viewer. With start -100 and end 100, linear fog at
  // distance 0 gives (100 - 0) / 200 = 0.5, so half the visibility is gone from the beginning.
  fog.fogFloor = 0.5f;
  ComputeObjectFog(&fog, false, -100.0f, start, end);
  EXPECT_EQ(start, -100.0f);
  fog.constant = true;
  ComputeObjectFog(&fog, false, 50.0f, start, end);
  EXPECT_EQ(end, 100.0f) << "constant fog ignores the height";
  // The second argument overrides the constant fog set above: with the range 0 to 1, anything one
  // unit away or farther is fully fogged.
  ComputeObjectFog(&fog, true, 50.0f, start, end);
  EXPECT_EQ(start, 0.0f);
  EXPECT_EQ(end, 1.0f);
}

class ShaderFixedTest : public RasterizerFixture {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Start());
    // The manager gets the address of the fixture's services, so fields a test sets after SetUp
    // still reach its next BindShader.
    Manager().SetFixedShaderServices(&services);
    ASSERT_TRUE(Rasterizer().BeginFrame());
  }
  CShaderManager& Manager() { return Rasterizer().GetShaderManager(); }
  FakeServices services;
};

TEST_F(ShaderFixedTest, ObjectConstantsSetWorldAndFog) {
  // Element 12 holds the x translation in Direct3D's matrix layout; the odd value shows that this
  // matrix reached the device.
  services.world.m[12] = 7.0f;
  RasterizerLight light;
  light.kind = RasterizerLightKind::Directional;
  services.lights = {light, light};
  CShaderInterface* shader = Manager().GetShader(3);
  Rasterizer().BindShader(shader, 0, 0, FakeInstance(), nullptr, -1);
  EXPECT_EQ(Device().transforms[static_cast<size_t>(TransformKind::World)].m[12], 7.0f);
  EXPECT_EQ(Device().RenderStateValue(RenderState::FogVertexMode), kFogLinear);
  EXPECT_EQ(Device().RenderStateValue(RenderState::RangeFogEnable), 1u);
  EXPECT_EQ(StateFloat(Device(), RenderState::FogStart), 500000.0f);
  EXPECT_EQ(StateFloat(Device(), RenderState::FogEnd), 1000000.0f);
  EXPECT_EQ(Rasterizer().GetDeviceLightCount(), 2u);
  // The instance is the same and the services still offer two lights, so the drop to 0 comes from
  // the shader change.
  Rasterizer().BindShader(Manager().GetShader(4), 0, 0, FakeInstance(), nullptr, -1);
  EXPECT_EQ(Rasterizer().GetDeviceLightCount(), 0u) << "baked colours: no device lights";
  EXPECT_EQ(Device().RenderStateValue(RenderState::ColorVertex), 1u);
  EXPECT_EQ(Device().RenderStateValue(RenderState::EmissiveMaterialSource), kMaterialSourceColor1);
}

TEST_F(ShaderFixedTest, UnlitGroupsSwitchLightsOffOnce) {
  RasterizerLight light;
  light.kind = RasterizerLightKind::Directional;
  services.lights = {light};
  CTexture unlitA, unlitB, lit;
  unlitA.flags |= 0x200;
  unlitB.flags |= 0x200;
  // Flag 0x200 marks a texture as unlit. Groups 0 to 3 thus run lit, unlit, unlit, lit, which
  // covers switching off, staying off and switching back on.
  services.textures = {&lit, &unlitA, &unlitB, &lit};
  CShaderInterface* shader = Manager().GetShader(3);
  Rasterizer().BindShader(shader, 0, 0, FakeInstance(), nullptr, 0);
  const uint32_t ambient = Device().RenderStateValue(RenderState::Ambient);
  // If the lit ambient were already white, the later checks could not tell a switched state from a
  // restored one.
  ASSERT_NE(ambient, 0xFFFFFFFFu);
  EXPECT_TRUE(Device().lightEnabled[0]);
  Rasterizer().BindShader(shader, 0, 0, FakeInstance(), nullptr, 1);
  EXPECT_FALSE(Device().lightEnabled[0]);
  EXPECT_EQ(Device().RenderStateValue(RenderState::Ambient), 0xFFFFFFFFu) << "unlit: white ambient";
  // The counts below start here. Group 2 adds no LightEnable call and group 3 adds one, so the
  // total at the end is 1.
  ForgetCalls();
  Rasterizer().BindShader(shader, 0, 0, FakeInstance(), nullptr, 2);
  EXPECT_EQ(Device().CountCalls("LightEnable"), 0u) << "already off";
  Rasterizer().BindShader(shader, 0, 0, FakeInstance(), nullptr, 3);
  EXPECT_TRUE(Device().lightEnabled[0]);
  EXPECT_EQ(Device().RenderStateValue(RenderState::Ambient), ambient) << "the saved ambient comes back";
  EXPECT_EQ(Device().CountCalls("LightEnable"), 1u);
}

TEST_F(ShaderFixedTest, LightmapGroupsBindTextureAndLightmap) {
  CTexture texture, lightmap;
  services.textures = {&texture};
  services.lightmap = &lightmap;
  CShaderInterface* shader = Manager().GetShader(5);
  Rasterizer().BindShader(shader, 0, 0, FakeInstance(), nullptr, 0);
  EXPECT_EQ(Device().StageStateValue(1, StageState::TexCoordIndex), 1u);
  EXPECT_EQ(Device().StageStateValue(2, StageState::ColorOp), kTopDisable);
  // For group -1 the fake has no texture but would still hand out the lightmap. Stage 0 being off
  // shows that the lightmap is not drawn by itself.
  Rasterizer().BindShader(shader, 0, 0, FakeInstance(), nullptr, -1);
  EXPECT_EQ(Device().StageStateValue(0, StageState::ColorOp), kTopDisable) << "group -1: nothing bound";
}

}  // namespace

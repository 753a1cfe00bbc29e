// Shader, stream and texture-stage binding and their caches.
#include <vector>

#include "RasterizerTestSupport.h"
#include "framework/Camera.h"
#include "framework/Orientation.h"
#include "render/ShaderManager.h"
#include "render/Texture.h"

using namespace platform::gfx;
using rasterizer_test::RasterizerFixture;

namespace {

// Counts the operations the binding calls.
class CountingShader : public CShaderInterface {
 public:
  explicit CountingShader(uint32_t type = 3) : type_(type) { hardware = 1; }
  uint32_t GetShaderType() const override { return type_; }
  uint32_t GetVertexFormat() const override { return 0x112; }
  // Buffer kind 2 has a stride of 32 bytes: position, normal and one coordinate pair are 3 + 3 + 2
  // floats of 4 bytes. RepeatedBindingTouchesTheDeviceOnce looks for that 32 in the recorded call.
  uint32_t GetBufferType() const override { return 2; }
  void Activate() override { ++activations; }
  void SetObjectConstants(CXFormNode* /*instance*/) override { ++objectCalls; }
  void SetTexture(CTexture* /*texture*/) override { ++textureCalls; }
  // Keeps the sequence and not just a count, so a test can see a group being set again after a
  // change further up.
  void SetMaterial(CXFormNode* /*instance*/, int32_t group) override { groups.push_back(group); }
  void Initialise() override { valid = 1; }

  int activations = 0;
  int objectCalls = 0;
  int textureCalls = 0;
  std::vector<int32_t> groups;

 private:
  uint32_t type_;
};

// Reports one frame and one set of flags for whatever object is asked about; tests set both before
// binding.
class FakeObjects : public CRasterizerObjectSource {
 public:
  void GetObjectFrame(CXFormNode* /*object*/, COrientation& world, uint32_t& objectFlags) override {
    world = frame;
    objectFlags = flags;
  }
  COrientation frame;
  uint32_t flags = 0;
};

// Gives up to four distinct addresses, index 0 to 3. Different indices make the binding see
// different objects.
CXFormNode* FakeNode(int index) {
  static int nodes[4];
  return reinterpret_cast<CXFormNode*>(&nodes[index]);
}

class StageBindingTest : public RasterizerFixture {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Start());
    ASSERT_TRUE(Rasterizer().BeginFrame());
    // Comes last, so that the calls of Init and BeginFrame do not count in the tests.
    ForgetCalls();
  }
  const float white[3] = {1.0f, 1.0f, 1.0f};
};

TEST_F(StageBindingTest, RepeatedBindingTouchesTheDeviceOnce) {
  CountingShader shader;
  CTexture texture;
  Rasterizer().BindShader(&shader, 7, 0, FakeNode(0), &texture, 2);
  const size_t first = Device().calls.size();
  EXPECT_GT(first, 0u);
  EXPECT_EQ(Device().vertexFormat, 0x112u);
  EXPECT_EQ(Device().CountCalls("SetStreamSource 7 32"), 1u) << "stride of the shader's buffer kind";
  // Every argument matches the binding before, so neither the device nor the shader hears of it:
  // the call list keeps its length and each counter stays at 1.
  Rasterizer().BindShader(&shader, 7, 0, FakeNode(0), &texture, 2);
  EXPECT_EQ(Device().calls.size(), first);
  EXPECT_EQ(shader.activations, 1);
  EXPECT_EQ(shader.objectCalls, 1);
  EXPECT_EQ(shader.textureCalls, 1);
  EXPECT_EQ(shader.groups, std::vector<int32_t>({2}));
}

TEST_F(StageBindingTest, ChangesCascadeDownwards) {
  // The levels run shader, object, texture, section, and a change at one level sets the ones below
  // it again. The steps start with the section and work upwards to the shader. The fourth group
  // entry comes from the object change, although the section is still 1.
  CountingShader shader;
  CTexture a, b;
  Rasterizer().BindShader(&shader, 0, 0, FakeNode(0), &a, 0);
  Rasterizer().BindShader(&shader, 0, 0, FakeNode(0), &a, 1);
  EXPECT_EQ(shader.textureCalls, 1) << "a new section alone";
  Rasterizer().BindShader(&shader, 0, 0, FakeNode(0), &b, 1);
  EXPECT_EQ(shader.textureCalls, 2);
  EXPECT_EQ(shader.groups, std::vector<int32_t>({0, 1, 1})) << "a new texture sets the section again";
  Rasterizer().BindShader(&shader, 0, 0, FakeNode(1), &b, 1);
  EXPECT_EQ(shader.objectCalls, 2);
  EXPECT_EQ(shader.textureCalls, 3);
  EXPECT_EQ(shader.groups.size(), 4u);
  // This shader reports the same type 3 as the first one and is still treated as new, so two
  // shaders of equal type are told apart.
  CountingShader other;
  Rasterizer().BindShader(&other, 0, 0, FakeNode(1), &b, 1);
  EXPECT_EQ(other.activations, 1);
  EXPECT_EQ(other.objectCalls, 1) << "a new shader gets object, texture and section";
  EXPECT_EQ(other.textureCalls, 1);
  EXPECT_EQ(other.groups.size(), 1u);
  EXPECT_EQ(Device().CountCalls("SetVertexFormat"), 1u) << "same vertex format: not given again";
}

TEST_F(StageBindingTest, UnbindingSetsTheMeshFormatAndForgetsTheCaches) {
  CountingShader shader;
  Rasterizer().BindShader(&shader, 3, 0, nullptr, nullptr, -1);
  Rasterizer().BindShader(nullptr, 0, 0, nullptr, nullptr, -1);
  EXPECT_EQ(Rasterizer().GetBoundShader(), FixedShaderType::None);
  EXPECT_EQ(Device().vertexFormat, kFvfXyz | kFvfNormal | kFvfTex1);
  // Unbinding ends by clearing the stream: buffer 0 with stride 0.
  EXPECT_EQ(Device().calls.back(), "SetStreamSource 0 0");
  ForgetCalls();
  // The shader is the one bound before, and the mesh format set by the unbinding equals its 0x112,
  // which is 274 in decimal. Both are set again all the same, because unbinding has dropped the
  // cached values.
  Rasterizer().BindShader(&shader, 3, 0, nullptr, nullptr, -1);
  EXPECT_EQ(Device().CountCalls("SetVertexFormat 274"), 1u);
  EXPECT_EQ(Device().CountCalls("SetPixelShader 0"), 1u);
  EXPECT_EQ(shader.activations, 2);
}

TEST_F(StageBindingTest, MixedProcessingFollowsTheHardwareFlag) {
  if (!Rasterizer().GetDisplay()->HasMixedVertexProcessing()) GTEST_SKIP() << "device is not mixed";
  CountingShader shader;
  // The constructor sets hardware to 1. It is cleared before binding, since the switch to software
  // processing follows the flag of the shader being bound.
  shader.hardware = 0;
  Rasterizer().BindShader(&shader, 0, 0, nullptr, nullptr, -1);
  EXPECT_EQ(Device().RenderStateValue(RenderState::SoftwareVertexProcessing), 1u);
}

TEST_F(StageBindingTest, NothingBoundDisablesStageZero) {
  Rasterizer().SetTextures(nullptr, nullptr, 0);
  EXPECT_EQ(Device().StageStateValue(0, StageState::ColorOp), kTopDisable);
  EXPECT_EQ(Device().RenderStateValue(RenderState::ZWriteEnable), 1u);
  EXPECT_EQ(Device().RenderStateValue(RenderState::AlphaBlendEnable), 0u);
  ForgetCalls();
  // The stage and render states are cached as well, so an identical request sends nothing.
  Rasterizer().SetTextures(nullptr, nullptr, 0);
  EXPECT_TRUE(Device().calls.empty()) << "nothing changed";
}

TEST_F(StageBindingTest, TextureAndLightmapThenThirdStageOff) {
  CTexture texture, lightmap;
  Rasterizer().SetTextures(&texture, &lightmap, 0);
  EXPECT_EQ(Device().StageStateValue(1, StageState::TexCoordIndex), 1u);
  EXPECT_EQ(Device().StageStateValue(1, StageState::AlphaOp), kTopSelectArg2);
  EXPECT_EQ(Device().StageStateValue(2, StageState::ColorOp), kTopDisable);
  ForgetCalls();
  // The lightmap was bound with a texture just before. Without one the result is the same as with
  // nothing bound: stage 0 is switched off.
  Rasterizer().SetTextures(nullptr, &lightmap, 0);
  EXPECT_EQ(Device().CountCalls("SetTexture 1"), 0u) << "a lightmap without a texture is ignored";
  EXPECT_EQ(Device().StageStateValue(0, StageState::ColorOp), kTopDisable);
}

TEST_F(StageBindingTest, TranslucentDrawWritesNoDepth) {
  CTexture texture;
  texture.material = 0x800000 | 0x40;
  // Alpha and the material bits are both in place before SetTextures. The states then turn out
  // opposite to those with nothing bound: depth writes off, blending on.
  Rasterizer().SetMaterialColour(white, 0.5f);
  Rasterizer().SetTextures(&texture, nullptr, 0);
  EXPECT_EQ(Device().RenderStateValue(RenderState::ZWriteEnable), 0u);
  EXPECT_EQ(Device().RenderStateValue(RenderState::AlphaBlendEnable), 1u);
  EXPECT_EQ(Device().RenderStateValue(RenderState::AlphaRef), 0u);
  EXPECT_EQ(Device().RenderStateValue(RenderState::CullMode), kCullNone);
}

TEST_F(StageBindingTest, PositiveReflectivityWeightsTheEnvironmentByTheFactor) {
  CTexture texture;
  texture.reflectivity = 0.5f;
  // The environment is reflected in camera space only with the device-lit mesh shader, so type 3
  // has to be bound before the textures are set.
  Rasterizer().BindShader(Rasterizer().GetShaderManager().GetShader(3), 0, 0, nullptr, nullptr, -1);
  Rasterizer().SetTextures(&texture, nullptr, 99);
  // The weight goes into the alpha byte of the factor: 0.5 * 255 = 127.5, cut to 127, with the
  // colour bytes left white.
  EXPECT_EQ(Device().RenderStateValue(RenderState::TextureFactor), (127u << 24) | 0xFFFFFFu);
  EXPECT_EQ(Device().StageStateValue(0, StageState::AlphaArg2), kTaTFactor);
  EXPECT_EQ(Device().StageStateValue(0, StageState::AlphaOp), kTopSelectArg2);
  EXPECT_EQ(Device().StageStateValue(1, StageState::ColorOp), kTopModulateAlphaAddColor);
  EXPECT_EQ(Device().StageStateValue(1, StageState::TexCoordIndex), kTexCoordCameraSpaceReflection);
  EXPECT_EQ(Device().StageStateValue(1, StageState::TextureTransformFlags), kTextureTransformCount3);
  EXPECT_EQ(Device().StageStateValue(2, StageState::ColorOp), kTopDisable);
  EXPECT_EQ(Device().textures[1], 99u);
  EXPECT_EQ(Device().RenderStateValue(RenderState::AlphaBlendEnable), 0u);
  ForgetCalls();
  Rasterizer().SetTextures(&texture, nullptr, 99);
  EXPECT_TRUE(Device().calls.empty());
  // 3.0 * 255 would be 765, which does not fit in the alpha byte and would spill over without the
  // limit. The handle changes from 99 to 98 in the same call, and both changes arrive.
  texture.reflectivity = 3.0f;
  Rasterizer().SetTextures(&texture, nullptr, 98);
  EXPECT_EQ(Device().RenderStateValue(RenderState::TextureFactor), 0xFFFFFFFFu) << "weight held at 255";
  EXPECT_EQ(Device().textures[1], 98u);
}

TEST_F(StageBindingTest, NegativeAndBlendFactorReflections) {
  CTexture texture;
  texture.reflectivity = -1.0f;
  // No shader is bound in this test, which is why the camera-space coordinates must be absent
  // here.
  Rasterizer().SetTextures(&texture, nullptr, 5);
  EXPECT_EQ(Device().StageStateValue(1, StageState::ColorArg1), kTaCurrent);
  EXPECT_EQ(Device().StageStateValue(1, StageState::ColorOp), kTopModulateAlphaAddColor);
  EXPECT_NE(Device().StageStateValue(1, StageState::TexCoordIndex), kTexCoordCameraSpaceReflection)
      << "only the device-lit mesh shader reflects in camera space";
  CTexture blended;
  blended.reflectivity = 0.25f;
  blended.material = 0x100000 | 0x200000;
  Rasterizer().SetTextures(&blended, nullptr, 5);
  EXPECT_EQ(Device().StageStateValue(1, StageState::ColorOp), kTopBlendFactorAlpha);
  EXPECT_EQ(Device().StageStateValue(1, StageState::AlphaOp), kTopSelectArg2);
  EXPECT_EQ(Device().RenderStateValue(RenderState::AlphaBlendEnable), 1u) << "blend factor keeps alpha blending";
  // The texture still has its reflectivity and blend bits; an environment handle of 0 is enough to
  // switch stage 1 off.
  Rasterizer().SetTextures(&blended, nullptr, 0);
  EXPECT_EQ(Device().StageStateValue(1, StageState::ColorOp), kTopDisable) << "no environment: nothing reflected";
}

TEST_F(StageBindingTest, ObjectFrameGivesMirroringAndCameraData) {
  FakeObjects objects;
  Rasterizer().SetObjectSource(&objects);
  TCamera camera;
  camera.frame.position = TVector(10, 0, 0);
  Rasterizer().SetCamera(&camera, nullptr);
  objects.frame.SetIdentity();
  // The object sits at x = 4 and the camera at x = 10, without rotation. The camera is therefore
  // at 10 - 4 = 6 in the object's space, and its forward axis is the same in both spaces.
  objects.frame.position = TVector(4, 0, 0);
  // This flag marks the object as mirrored, which changes the cull mode that SetTextures picks.
  objects.flags = 0x10;
  CountingShader shader;
  Rasterizer().BindShader(&shader, 0, 0, FakeNode(2), nullptr, -1);
  const TVector forward = Rasterizer().GetCameraForwardInObject();
  EXPECT_EQ(forward.x, camera.frame.GetAxis(0).x);
  EXPECT_FLOAT_EQ(Rasterizer().GetCameraDepthInObject(), forward.Dot(TVector(6, 0, 0)));
  Rasterizer().SetTextures(nullptr, nullptr, 0);
  const uint32_t mirroredCull = Device().RenderStateValue(RenderState::CullMode);
  // Binding without an object must drop the mirroring of the previous one; otherwise later draws
  // would keep culling the wrong side.
  Rasterizer().BindShader(&shader, 0, 0, nullptr, nullptr, -1);
  ForgetCalls();
  CTexture texture;
  // This call passes a texture where the earlier one passed none, and the cull mode is compared
  // with the value saved while the mirrored object was bound.
  Rasterizer().SetTextures(&texture, nullptr, 0);
  EXPECT_NE(Device().RenderStateValue(RenderState::CullMode), mirroredCull) << "no object: unmirrored";
}

}  // namespace

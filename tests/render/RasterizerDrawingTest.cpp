// Screen triangles, screen lines and queued world lines.
#include <cstring>
#include <memory>
#include <vector>

#include "RasterizerTestSupport.h"
#include "render/RasterizerEnvironment.h"
#include "render/Texture.h"
#include "render/TextureBitmap.h"

using namespace platform::gfx;
using rasterizer_test::RasterizerFixture;

namespace {

class RasterizerDrawingTest : public RasterizerFixture {
 protected:
  // The frame is already open and the call log empty when a test starts, so the draws and calls it
  // counts are its own.
  void SetUp() override {
    ASSERT_TRUE(Start());
    ASSERT_TRUE(Rasterizer().BeginFrame());
    ForgetCalls();
  }

  void DrawTriangle(uint32_t alphaOfLast, CTexture* texture = nullptr, CTexture* lightmap = nullptr) {
    TLVertex v[3];
    v[0].x = 10, v[0].y = 10;
    v[1].x = 50, v[1].y = 10;
    v[2].x = 10, v[2].y = 50;
    // Only the last vertex carries the varying alpha, so a check that looked at the first vertex
    // alone would miss it.
    v[2].diffuse = (alphaOfLast << 24) | 0x00FFFFFFu;
    const uint16_t indices[3] = {0, 1, 2};
    Rasterizer().DrawTLTriangles(v, 3, indices, 1, texture, lightmap, 1.0f);
  }
};

// The material's diffuse alpha serves as a marker: 1 for an opaque draw and 0.5 for a translucent
// one, whatever the actual vertex alpha. One vertex at 0xFE is enough to set it, and the next
// opaque draw has to put it back.
TEST_F(RasterizerDrawingTest, TranslucencyMarkerFollowsVertexAlpha) {
  DrawTriangle(0xFF);
  EXPECT_EQ(Rasterizer().GetMaterial().diffuse.a, 1.0f);
  DrawTriangle(0xFE);
  EXPECT_EQ(Rasterizer().GetMaterial().diffuse.a, 0.5f);
  DrawTriangle(0xFF);
  EXPECT_EQ(Rasterizer().GetMaterial().diffuse.a, 1.0f);
  ASSERT_EQ(Device().draws.size(), 3u);
  const NullDraw& draw = Device().draws[0];
  EXPECT_EQ(draw.type, PrimitiveType::TriangleList);
  EXPECT_EQ(draw.stride, 40u);
  EXPECT_EQ(draw.vertexFormat, kFvfTL);
  EXPECT_EQ(draw.indices, std::vector<uint16_t>({0, 1, 2}));
}

TEST_F(RasterizerDrawingTest, UntexturedTrianglesShowVertexColour) {
  DrawTriangle(0xFF);
  EXPECT_EQ(Rasterizer().GetBoundShader(), FixedShaderType::TL);
  // With no texture the first stage is switched off and lighting is disabled, so the vertex colour
  // reaches the screen unchanged.
  EXPECT_EQ(Device().StageStateValue(0, StageState::ColorOp), kTopDisable);
  EXPECT_EQ(Device().RenderStateValue(RenderState::Lighting), 0u);
  EXPECT_EQ(Device().RenderStateValue(RenderState::DiffuseMaterialSource), kMaterialSourceColor1);
  EXPECT_EQ(Device().RenderStateValue(RenderState::AlphaBlendEnable), 0u);
}

TEST_F(RasterizerDrawingTest, LightmappedTrianglesUseTwoStagesAndDisableTheThird) {
  CTexture texture, lightmap;
  texture.flags = 0x10000 | 0x800;  // clamp U, two-sided
  texture.material = 0x200000 | 0x800000 | 0x20;
  DrawTriangle(0xFF, &texture, &lightmap);
  EXPECT_EQ(Rasterizer().GetBoundShader(), FixedShaderType::TLLightmap);
  EXPECT_EQ(Device().StageStateValue(0, StageState::ColorOp), kTopModulate);
  // The clamp flag covers U alone, so V keeps wrapping.
  EXPECT_EQ(Device().StageStateValue(0, StageState::AddressU), kTaddressClamp);
  EXPECT_EQ(Device().StageStateValue(0, StageState::AddressV), kTaddressWrap);
  // The lightmap stage reads the second set of texture coordinates, and stage 2 is disabled to end
  // the chain after it.
  EXPECT_EQ(Device().StageStateValue(1, StageState::TexCoordIndex), 1u);
  EXPECT_EQ(Device().StageStateValue(1, StageState::AlphaOp), kTopSelectArg2);
  EXPECT_EQ(Device().StageStateValue(2, StageState::ColorOp), kTopDisable);
  EXPECT_EQ(Device().RenderStateValue(RenderState::CullMode), kCullNone);
  EXPECT_EQ(Device().RenderStateValue(RenderState::AlphaRef), 0x20u);
  // Blending is on here even though the vertices are opaque, while depth writes stay on; the
  // translucent draw below turns the depth writes off.
  EXPECT_EQ(Device().RenderStateValue(RenderState::AlphaBlendEnable), 1u);
  EXPECT_EQ(Device().RenderStateValue(RenderState::ZWriteEnable), 1u);

  // Translucent: no depth writes, blending on, no alpha reference. The same
  // texture again does not touch the stage.
  const size_t stageCalls = Device().CountCalls("SetTexture 0");
  DrawTriangle(0x80, &texture, &lightmap);
  EXPECT_EQ(Device().CountCalls("SetTexture 0"), stageCalls);
  // A different texture makes the stage be set up again, this time with translucent vertices.
  CTexture other;
  other.material = 0x800000 | 0x20;
  DrawTriangle(0x80, &other, &lightmap);
  EXPECT_EQ(Device().RenderStateValue(RenderState::ZWriteEnable), 0u);
  EXPECT_EQ(Device().RenderStateValue(RenderState::AlphaRef), 0u);
  EXPECT_EQ(Device().RenderStateValue(RenderState::AlphaBlendEnable), 1u);
}

// A cube-mapped texture of 8 x 8 texels, opaque or with alpha.
std::unique_ptr<CTexture> CubeMappedTexture(bool withAlpha) {
  const std::vector<uint32_t> pixels(8 * 8, withAlpha ? 0x80336699u : 0xFF336699u);
  auto texture = std::make_unique<CTexture>();
  texture->Create(pixels.data(), 4, 8, 8, 0xFF0000, 0xFF00, 0xFF, 0xFF000000, kTextureMipmaps, "glass", true);
  // The bit is added after Create with an or, so whatever Create put into `material` is kept.
  texture->material |= 0x20;  // alpha reference
  texture->cubemap = std::make_unique<CCubemap>();
  for (CTextureBitmap*& face : texture->cubemap->faces) {
    face = texture->bitmap;
    // The faces share the texture's own bitmap, so its count rises by one for each pointer added.
    ++face->refCount;
  }
  return texture;
}

// A reflective texture's CPU-transformed faces: its cube map on the stage
// after the texture, added weighted by the reflectivity (the texture
// factor's alpha, through stage zero's alpha) with the alpha test off, or by
// the texture's own alpha. A plain draw of the same texture after it gets
// the texture's own alpha states back.
TEST_F(RasterizerDrawingTest, ReflectingTrianglesAddTheirCubeMapWeightedByTheReflectivity) {
  struct Case {
    const char* name;
    bool withAlpha;
    bool cubeMaps;
    float reflectivity;
    uint32_t colourOp;  // of the stage after the texture
  };
  // The first two cases reflect and differ in where the weight comes from. The other two must end
  // after the texture stage, once because cube maps are off and once because the reflectivity is
  // 0.
  for (const Case& c : {Case{"opaque", false, true, 0.5f, kTopModulateAlphaAddColor},
                        Case{"with alpha", true, true, 0.5f, kTopBlendFactorAlpha},
                        Case{"cube maps off", false, false, 0.5f, kTopDisable},
                        Case{"not reflective", false, true, 0.0f, kTopDisable}}) {
    std::unique_ptr<CTexture> texture = CubeMappedTexture(c.withAlpha);
    ASSERT_TRUE(Rasterizer().UploadTexture(texture.get())) << c.name;
    // The switch stays as it was left, so each case sets it instead of relying on the one before.
    Rasterizer().EnableCubeMaps(c.cubeMaps);
    texture->SetReflectivity(c.reflectivity);
    const TextureHandle cube = Rasterizer().GetReflectionTexture(texture.get(), -1);
    // A zero handle means there is no reflection to draw, which is expected in exactly the cases
    // whose second stage stays disabled.
    EXPECT_EQ(cube != 0, c.colourOp != kTopDisable) << c.name;
    TLVertex v[3];
    v[1].x = 40;
    v[2].y = 40;
    const uint16_t indices[3] = {0, 1, 2};
    Rasterizer().DrawReflectingTLTriangles(v, 3, indices, 1, texture.get(), -1, 1.0f);
    EXPECT_EQ(Rasterizer().GetBoundShader(), FixedShaderType::TL) << c.name;
    EXPECT_EQ(Device().StageStateValue(1, StageState::ColorOp), c.colourOp) << c.name;
    if (c.colourOp != kTopDisable) {
      EXPECT_EQ(Device().GetTexture(1), cube) << c.name;
      EXPECT_EQ(Device().StageStateValue(2, StageState::ColorOp), kTopDisable) << c.name;
    }
    if (c.colourOp == kTopModulateAlphaAddColor) {
      EXPECT_EQ(Device().StageStateValue(0, StageState::AlphaArg2), kTaTFactor) << c.name;
      // The reflectivity goes into the alpha byte of the factor: 0.5 x 255 = 127.5, cut to 127 or
      // 0x7F.
      EXPECT_EQ(Device().RenderStateValue(RenderState::TextureFactor), 0x7FFFFFFFu) << c.name;
      EXPECT_EQ(Device().RenderStateValue(RenderState::AlphaRef), 0u) << c.name;
    }
    // The same texture is drawn again on purpose. A check for an unchanged texture must not skip
    // the setup here, because the reflecting draw changed the alpha states of stage 0 and the
    // alpha reference.
    Rasterizer().DrawTLTriangles(v, 3, indices, 1, texture.get(), nullptr, 1.0f);
    EXPECT_EQ(Device().StageStateValue(1, StageState::ColorOp), kTopDisable) << c.name;
    EXPECT_EQ(Device().StageStateValue(0, StageState::AlphaArg1), kTaTexture) << c.name;
    EXPECT_EQ(Device().StageStateValue(0, StageState::AlphaArg2), kTaCurrent) << c.name;
    EXPECT_EQ(Device().StageStateValue(0, StageState::AlphaOp), kTopModulate) << c.name;
    EXPECT_EQ(Device().RenderStateValue(RenderState::AlphaRef), 0x20u) << c.name;
  }
}

// Restoring the device discards its render states, so the rasterizer must not trust what it
// remembers of them. The first two-sided draw has to send the cull mode once, even if the same
// value was set before the release.
TEST_F(RasterizerDrawingTest, AfterARestoreTheFirstTwoSidedDrawSwitchesCullingOff) {
  Rasterizer().ReleaseDeviceResources();
  Rasterizer().RestoreDeviceResources();
  // The frame opened in SetUp does not carry over the release, so a new one is begun before
  // drawing.
  ASSERT_TRUE(Rasterizer().BeginFrame());
  ForgetCalls();
  CTexture twoSided;
  twoSided.flags = 0x800;
  DrawTriangle(0xFF, &twoSided);
  EXPECT_EQ(Device().CountCalls("SetRenderState CullMode=1"), 1u);
  CTexture plain;
  DrawTriangle(0xFF, &plain);
  EXPECT_EQ(Device().RenderStateValue(RenderState::CullMode), kCullCounterClockwise);
  // The global switch wins over the texture: the plain one-sided texture is now drawn without
  // culling too.
  Rasterizer().EnableBackfaceCulling(false);
  DrawTriangle(0xFF, &twoSided);
  DrawTriangle(0xFF, &plain);
  EXPECT_EQ(Device().RenderStateValue(RenderState::CullMode), kCullNone) << "culling switched off";
}

TEST_F(RasterizerDrawingTest, DisabledScreenDrawingCountsButDoesNotDraw) {
  Rasterizer().polygonCount = 0;
  Rasterizer().EnableScreenDrawing(false);
  DrawTriangle(0xFF);
  TLVertex line[2];
  const uint16_t indices[2] = {0, 1};
  Rasterizer().DrawLines2D(line, 2, indices, 1);
  // The triangle was counted although it was not drawn. The screen line adds nothing, so
  // polygonCount counts triangles only.
  EXPECT_EQ(Rasterizer().polygonCount, 1u);
  EXPECT_TRUE(Device().draws.empty());
  Rasterizer().EnableScreenDrawing(true);
  DrawTriangle(0xFF);
  EXPECT_EQ(Rasterizer().polygonCount, 2u);
  EXPECT_EQ(Device().draws.size(), 1u);
}

// Outside a frame the triangle is not even counted, unlike when screen drawing is disabled. The
// world line must return before it creates its vertex buffer, hence the check for live buffers.
TEST_F(RasterizerDrawingTest, NothingIsSubmittedOutsideAFrame) {
  Rasterizer().EndFrame();
  Rasterizer().polygonCount = 0;
  DrawTriangle(0xFF);
  TLVertex line[2];
  const uint16_t indices[2] = {0, 1};
  Rasterizer().DrawLines2D(line, 2, indices, 1);
  const TVector a, b(1, 0, 0);
  Rasterizer().DrawLine3D(&a, &b, 0, 0);
  EXPECT_EQ(Rasterizer().polygonCount, 0u);
  EXPECT_TRUE(Device().draws.empty());
  EXPECT_EQ(Device().LiveVertexBuffers(), 0u);
}

// The first four values are the line's ends and the last four are the ends expected after
// clipping.
struct ClipCase {
  float x0, y0, x1, y1;
  float ex0, ey0, ex1, ey1;
};

class RasterizerLineClipTest : public RasterizerDrawingTest, public ::testing::WithParamInterface<ClipCase> {};

// Clipping writes to the caller's own vertices, so the moved ends can be read back from `line`
// after the call.
TEST_P(RasterizerLineClipTest, ScreenLinesAreClippedInPlace) {
  const ClipCase& c = GetParam();
  TLVertex line[2];
  line[0].x = c.x0, line[0].y = c.y0;
  line[1].x = c.x1, line[1].y = c.y1;
  const uint16_t indices[2] = {0, 1};
  Rasterizer().DrawLines2D(line, 2, indices, 1);
  EXPECT_FLOAT_EQ(line[0].x, c.ex0);
  EXPECT_FLOAT_EQ(line[0].y, c.ey0);
  EXPECT_FLOAT_EQ(line[1].x, c.ex1);
  EXPECT_FLOAT_EQ(line[1].y, c.ey1);
  ASSERT_EQ(Device().draws.size(), 1u);
  EXPECT_EQ(Device().draws[0].type, PrimitiveType::LineList);
  EXPECT_EQ(Device().draws[0].primitiveCount, 1u);
}

// The last visible pixel is (799, 599). The second line has a slope of 600 / 900, so moving its
// end to x = 799 gives y = 100 + 699 x 2 / 3 = 566. The third is vertical and is cut at both ends,
// and the last lies inside and stays as it is.
INSTANTIATE_TEST_SUITE_P(Lines, RasterizerLineClipTest,
                         ::testing::Values(ClipCase{-10, 50, 90, 50, 0, 50, 90, 50},
                                           ClipCase{100, 100, 1000, 700, 100, 100, 799, 566},
                                           ClipCase{400, -100, 400, 700, 400, 0, 400, 599},
                                           ClipCase{5, 5, 20, 30, 5, 5, 20, 30}));

TEST(RasterizerClipToScreenTest, EachStepReadsWhatTheStepBeforeLeft) {
  TLVertex p, other;
  p.x = -100, p.y = -100;
  other.x = 100, other.y = 100;
  // The end being moved is `p`, while `other` gives the direction. Moving x from -100 to 0 along a
  // slope of 1 also takes y to 0, so the step for y finds nothing left to cut.
  CD3DRasterizer::ClipToScreen(p, other, 0, 0, 799, 599);
  EXPECT_FLOAT_EQ(p.x, 0.0f);
  EXPECT_FLOAT_EQ(p.y, 0.0f);
  // A vertical segment left of the screen: no slope to follow, only x moves.
  p.x = -5, p.y = 10;
  other.x = -5, other.y = 20;
  // Both ends have the same x, so a slope would mean dividing by zero.
  CD3DRasterizer::ClipToScreen(p, other, 0, 0, 799, 599);
  EXPECT_FLOAT_EQ(p.x, 0.0f);
  EXPECT_FLOAT_EQ(p.y, 10.0f);
}

TEST_F(RasterizerDrawingTest, FailedScreenLineDrawIsReported) {
  Device().drawResult = kErrInvalidCall;
  platform::DebugCapture capture;
  TLVertex line[2];
  const uint16_t indices[2] = {0, 1};
  Rasterizer().DrawLines2D(line, 2, indices, 1);
  EXPECT_EQ(capture.Text(), "GraphicsContext: Couldn't Draw Line!!!\n");
}

class HalfFog : public CRasterizerEnvironment {
 public:
  // The result of 2 for points at x <= 0 is deliberately out of range, to show that the rasterizer
  // limits what the environment returns.
  float GetFogFactor(const TVector& position) const override { return position.x > 0.0f ? 0.5f : 2.0f; }
};

TEST_F(RasterizerDrawingTest, WorldLinesGoOutInBatchesOf1024) {
  HalfFog fog;
  Rasterizer().SetEnvironment(&fog);
  const TVector from(1, 2, 3), to(-4, 5, 6);
  // One line short of a full batch: the lines are only stored, so no draw has been made yet.
  for (uint32_t i = 0; i < 1023; ++i) Rasterizer().DrawLine3D(&from, &to, 0xFF0000FFu, 0xFFFF0000u);
  EXPECT_TRUE(Device().draws.empty());
  // The buffer holds one batch: 1024 lines x 2 vertices x 20 bytes = 40960. It is created once and
  // then reused by the lines that follow.
  EXPECT_EQ(Device().CountCalls("CreateVertexBuffer 40960 194 dynamic"), 1u);
  Rasterizer().DrawLine3D(&from, &to, 0xFF0000FFu, 0xFFFF0000u);
  ASSERT_EQ(Device().draws.size(), 1u);
  const NullDraw& batch = Device().draws[0];
  EXPECT_TRUE(batch.fromBuffer);
  EXPECT_EQ(batch.primitiveCount, 1024u);
  EXPECT_EQ(batch.stride, 20u);
  EXPECT_EQ(batch.vertexFormat, kFvfLine);
  EXPECT_EQ(Rasterizer().GetBoundShader(), FixedShaderType::Line);
  // One lock covers the whole batch, so lines are not locked one at a time.
  EXPECT_EQ(Device().CountCalls("LockVertexBuffer discard"), 1u);

  LineVertex first[2];
  std::memcpy(first, batch.vertices.data(), sizeof first);
  EXPECT_EQ(first[0].x, 1.0f);
  EXPECT_EQ(first[0].diffuse, 0xFF0000FFu);
  // The fog factor travels in the alpha byte of the specular colour. The first end has x = 1 and
  // gets 0.5, and the second has x = -4 and gets 2, held at 1.
  EXPECT_EQ(first[0].specular, 127u << 24) << "fog 0.5 x 255, truncated";
  EXPECT_EQ(first[1].z, 6.0f);
  EXPECT_EQ(first[1].specular, 255u << 24) << "fog factors are kept within 0..1";

  Rasterizer().DrawLine3D(&from, &to, 0, 0);
  EXPECT_EQ(Rasterizer().GetQueuedLineCount(), 1u) << "the 1025th line starts a new batch";
  // Ending the frame sends the unfinished batch, so a single waiting line is still drawn.
  Rasterizer().EndFrame();
  ASSERT_EQ(Device().draws.size(), 2u);
  EXPECT_EQ(Device().draws[1].primitiveCount, 1u);
  EXPECT_EQ(Rasterizer().GetQueuedLineCount(), 0u);
  // The line program lights with full ambient so the line keeps its colour.
  EXPECT_EQ(Device().RenderStateValue(RenderState::Ambient), 0xFFFFFFFFu);
  EXPECT_EQ(Device().RenderStateValue(RenderState::AmbientMaterialSource), kMaterialSourceColor1);
}

TEST_F(RasterizerDrawingTest, WorldLinesWithoutEnvironmentHaveNoFog) {
  const TVector from, to(1, 1, 1);
  Rasterizer().DrawLine3D(&from, &to, 0, 0);
  // FlushLines sends the waiting line at once, without a full batch or the end of the frame.
  Rasterizer().FlushLines();
  ASSERT_EQ(Device().draws.size(), 1u);
  LineVertex vertex;
  std::memcpy(&vertex, Device().draws[0].vertices.data(), sizeof vertex);
  // A specular alpha of 255 is a fog factor of 1, the value used when there is no environment to
  // ask.
  EXPECT_EQ(vertex.specular, 0xFF000000u);
}

TEST_F(RasterizerDrawingTest, LineBufferFailuresDropLinesAndRetry) {
  const TVector from, to(1, 1, 1);
  Device().failCreateVertexBuffer = true;
  Rasterizer().DrawLine3D(&from, &to, 0, 0);
  // The capacity stays 0 after a failed creation, so the next line can tell that there is still no
  // buffer and try again.
  EXPECT_EQ(Rasterizer().GetLineCapacity(), 0u);
  Device().failCreateVertexBuffer = false;
  // From here creation works but locking fails, so the second line gets a buffer it cannot write
  // to.
  Device().failVertexBufferLock = true;
  Rasterizer().DrawLine3D(&from, &to, 0, 0);
  EXPECT_EQ(Device().CountCalls("CreateVertexBuffer"), 2u) << "creation is tried again";
  Rasterizer().DrawLine3D(&from, &to, 0, 0);
  EXPECT_EQ(Rasterizer().GetQueuedLineCount(), 0u) << "lines are dropped while the lock failed";
  Rasterizer().EndFrame();
  // With no line stored, ending the frame must not submit an empty batch.
  EXPECT_TRUE(Device().draws.empty());
}

}  // namespace

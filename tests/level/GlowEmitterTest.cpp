/*
 * Tests light halos from their text description to the squares drawn on screen. An emitter is made
 * from a mesh node and a text, enters a shared registry, and is then picked up by the glow pass.
 * The pass looks at which emitters were seen, fades them with the time gone by and puts out one
 * square for each visible halo. Both the registry and the pass state outlive a single call, so
 * emitters are kept local and the state is reset for each fixture test.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/Camera.h"
#include "framework/GameWorld.h"
#include "level/GlowEmitter.h"
#include "mesh/MeshData.h"
#include "mesh/MeshInstance.h"
#include "mesh/MeshInstanceFixtures.h"
#include "render/TextureResources.h"
#include "scene/RenderContext.h"
#include "scene/SceneFakes.h"
#include "support/TempDir.h"
#include "tools/ImageWriter.h"

namespace {

class GlowEmitterTest : public ::testing::Test {
 protected:
  GlowEmitterTest() : cwd_(dir_.Path()) {
    // The file only has to exist for the texture name to be accepted; tests that check texts never
    // decode it.
    dir_.Write("data/textures/halo.tga", "x");
    world_ = std::make_unique<CGameWorld>(nullptr, nullptr, nullptr);
    MeshFileSpec meshSpec = instance_fixtures::Squares("lamp", {0.0f});
    MeshWriterNode node;
    node.type = kNodeProperties;
    // Emitters take their position from this node, which puts them 10 along x and in front of a
    // camera at the origin.
    node.position = TVector(10, 0, 0);
    node.data = {'x', 0};
    meshSpec.nodes.push_back(node);
    mesh_ = instance_fixtures::Parse(meshSpec);
    instance_.Init(mesh_.get(), nullptr, nullptr);
    // The pass remembers times and colours between calls, so without this a test would depend on
    // those run before it.
    ResetGlowPassState();
  }

  // Returns null when the text is refused. The half-made emitter is destroyed here and must not
  // stay in the registry.
  std::unique_ptr<CGlowEmitter> Make(const char* text) {
    auto emitter = std::make_unique<CGlowEmitter>();
    if (!emitter->Init(instance_, 0, text, nullptr)) return nullptr;
    return emitter;
  }

  testing_support::TempDir dir_;
  testing_support::ScopedWorkingDirectory cwd_;
  std::unique_ptr<CGameWorld> world_;
  std::unique_ptr<MeshData> mesh_;
  CMeshInstance instance_;
};

TEST_F(GlowEmitterTest, IncompleteTextsMakeNoEmitter) {
  const char* texts[] = {
      "fov = 5 Size = 1",                 // no texture
      "glow=halo.tga fov=5 Size=1",       // no comma after the texture
      "glow=missing.tga, fov=5, Size=1",  // not registrable
      "glow=halo.tga, Size=1",            // no field of view
      "glow=halo.tga, fov=5",             // no size
  };
  for (const char* text : texts) EXPECT_EQ(Make(text), nullptr) << text;
  // None of the refused emitters may leave an entry, since the pass would later walk over a
  // deleted object.
  EXPECT_TRUE(GlowEmitterRegistry().empty());
}

// The texture's path is built in a buffer of 256 bytes with its terminator.
TEST_F(GlowEmitterTest, TexturePathsFitTheirBufferOrMakeNoEmitter) {
  const std::string folder = "data\\textures\\";
  const struct {
    size_t pathLength;
    bool made;
  } cases[] = {{255, true}, {256, false}};
  for (const auto& c : cases) {
    // The folder takes 14 characters and the ending 4, so a path of 255 needs 255 - 14 - 4 = 237
    // letters. With its terminator that fills the buffer exactly; one more letter is refused, not
    // cut off.
    const std::string name = std::string(c.pathLength - folder.size() - 4, 'h') + ".tga";
    dir_.Write("data/textures/" + name, "x");
    auto emitter = Make(("glow=" + name + ", fov=5, Size=1").c_str());
    EXPECT_EQ(emitter != nullptr, c.made) << c.pathLength;
  }
}

TEST_F(GlowEmitterTest, KeysIgnoreCaseAndColoursRepeatTheLastGiven) {
  auto emitter = Make("GLOW=halo.tga, FOV=10, size=2, rgba=(10,20,30,40) RGBA=(1,2,3)");
  ASSERT_NE(emitter, nullptr);
  // The text gives degrees and the emitter keeps radians: 10 degrees is about 0.1745.
  EXPECT_NEAR(emitter->fieldOfView, 10 * 0.0174533f, 1e-6f);
  EXPECT_EQ(emitter->size, 2.0f);
  EXPECT_EQ(emitter->frame.GetPosition().x, 10.0f);
  // The box reaches one size out from the node: 10 - 2 = 8.
  EXPECT_EQ(emitter->Bounds.min.x, 8.0f);
  EXPECT_EQ(emitter->colours[0][3], 40.0f);
  EXPECT_EQ(emitter->colours[1][2], 3.0f);
  EXPECT_EQ(emitter->colours[1][3], 0.0f);  // a value not given is 0
  // Two colours are given for three places, so the third repeats the second, including its alpha
  // of 0.
  EXPECT_EQ(emitter->colours[2][0], 1.0f);
  ASSERT_EQ(GlowEmitterRegistry().size(), 1u);
  // Destroying the emitter takes it out of the registry by itself.
  emitter.reset();
  EXPECT_TRUE(GlowEmitterRegistry().empty());
}

TEST_F(GlowEmitterTest, PackedColourScalesAlphaByIntensity) {
  auto emitter = Make("glow=halo.tga, fov=10, Size=0, RGBA=(255,128,1,200)");
  ASSERT_NE(emitter, nullptr);
  emitter->intensity = 128;
  // Alpha is in the top byte, then red, green and blue. An intensity of 128 is about half, so 200
  // becomes 100, while the colour parts are not scaled.
  EXPECT_EQ(emitter->PackedColor(0), (100u << 24) | (255u << 16) | (128u << 8) | 1u);
  emitter->intensity = 0;
  EXPECT_EQ(emitter->PackedColor(0) >> 24, 0u);
}

TEST_F(GlowEmitterTest, PassFadesSeenEmittersAndDropsUnseenOnes) {
  auto emitter = Make("glow=halo.tga, fov=10, Size=0, RGBA=(1,1,1,255) RGBA=(2,2,2,255)");
  ASSERT_NE(emitter, nullptr);
  TCamera camera;  // at the origin looking along +x
  GlowView view{&camera, 0, 0, 640, 480, 320, 1, 640};
  std::vector<GlowQuad> quads;

  // The mark holds for one pass, so it has to be set again before each call.
  emitter->seen = true;
  RunGlowPass(view, 0.1, nullptr, quads);  // too early for the first ray: still hidden
  EXPECT_EQ(emitter->intensity, 0);
  EXPECT_TRUE(quads.empty());

  emitter->seen = true;
  RunGlowPass(view, 0.35, nullptr, quads);  // the ray runs; 250 ms of fading
  EXPECT_EQ(emitter->target, 255);
  // The time since the last pass is 0.35 - 0.1 = 0.25 s, and the intensity rises by one for each
  // millisecond.
  EXPECT_EQ(emitter->intensity, 250);
  ASSERT_EQ(quads.size(), 1u);
  EXPECT_EQ(quads[0].color & 0xFFFFFF, 0x020202u);  // the second pass shows colour 3, equal to colour 2
  EXPECT_FLOAT_EQ(quads[0].x[0] + quads[0].x[1], 640.0f);  // centred on the viewport

  emitter->seen = true;
  quads.clear();
  RunGlowPass(view, 0.5, nullptr, quads);
  // Another 150 ms would lead to 400, so the fade stops at the target of 255.
  EXPECT_EQ(emitter->intensity, 255);
  ASSERT_EQ(quads.size(), 1u);
  EXPECT_EQ(quads[0].color & 0xFFFFFF, 0x010101u);  // then colour 1

  quads.clear();
  RunGlowPass(view, 0.6, nullptr, quads);  // not seen this frame
  // An emitter that was not seen drops to 0 at once. A fade over these 100 ms would have left 155.
  EXPECT_EQ(emitter->intensity, 0);
  EXPECT_TRUE(quads.empty());
}

TEST_F(GlowEmitterTest, EmitterBehindTheCameraIsNotDrawn) {
  auto emitter = Make("glow=halo.tga, fov=10, Size=0");
  ASSERT_NE(emitter, nullptr);
  TCamera camera;
  // The camera looks along +x from x = 20, so the emitter at x = 10 is behind it. Being marked as
  // seen is not enough to draw it.
  camera.frame.position = TVector(20, 0, 0);
  GlowView view{&camera, 0, 0, 640, 480, 320, 1, 640};
  std::vector<GlowQuad> quads;
  emitter->seen = true;
  RunGlowPass(view, 1.0, nullptr, quads);
  EXPECT_TRUE(quads.empty());
  EXPECT_EQ(emitter->intensity, 0);
}

// The pass hands each halo to the render context as one screen square; a text
// naming a file that is not a texture draws its halo untextured.
TEST_F(GlowEmitterTest, PassDrawsOneSquarePerHaloAndOnlyWithATexture) {
  // With the loaders registered, names can lead to real resources. The halo file is then
  // overwritten with a proper image, as the placeholder could not be decoded.
  RegisterMeshLoader(*world_->GetResourceRegistry());
  RegisterTextureLoaders(*world_->GetResourceRegistry());
  const std::vector<uint8_t> image = WriteTga(4, 4, 32, std::vector<uint8_t>(4 * 4 * 4, 0xFF));
  dir_.Write("data/textures/halo.tga", std::string(image.begin(), image.end()));
  const std::vector<uint8_t> mesh = WriteMeshFile(instance_fixtures::Squares("thing", {0.0f}));
  dir_.Write("data/textures/thing.mesh", std::string(mesh.begin(), mesh.end()));
  auto halo = Make("glow=halo.tga, fov=10, Size=0");
  auto notATexture = Make("glow=thing.mesh, fov=10, Size=0");
  ASSERT_NE(halo, nullptr);
  ASSERT_NE(notATexture, nullptr);
  CRecordingRasterizer rasterizer(640, 480);
  CRenderContext context;
  context.AttachRasterizer(&rasterizer, nullptr);
  TCamera camera;
  context.SetCamera(&camera, nullptr);
  halo->seen = notATexture->seen = true;
  // The clock has to move on before the pass: the test of the fades shows that at 0.1 s an emitter
  // is still hidden.
  world_->Tick(0.3f);
  ASSERT_TRUE(context.BeginScene(nullptr, nullptr));
  RenderGlowPass(context);
  context.EndScene();
  // Detaches the local rasterizer before it goes out of scope.
  context.SetRasterizer(nullptr);
  ASSERT_EQ(rasterizer.draws.size(), 2u);
  for (const CRecordingRasterizer::Triangles& square : rasterizer.draws) {
    // Four corners shared by two triangles, hence six indices.
    EXPECT_EQ(square.vertices.size(), 4u);
    EXPECT_EQ(square.indices.size(), 6u);
  }
  // The squares come in the order in which the emitters were made, so the first has the texture
  // and the second none.
  EXPECT_NE(rasterizer.draws[0].texture, nullptr);
  EXPECT_EQ(rasterizer.draws[1].texture, nullptr);
}

TEST(GlowFadeTest, IntensityStopsAtTheTarget) {
  // Fading uses nothing but the intensity and the target, so an emitter without Init will do.
  CGlowEmitter emitter;
  emitter.target = 255;
  emitter.intensity = 200;
  // 200 + 100 stops at 255, then 255 - 100 gives 155, and a step larger than what is left stops at
  // 0 without going negative.
  emitter.FadeTowardsTarget(100);
  EXPECT_EQ(emitter.intensity, 255);
  emitter.target = 0;
  emitter.FadeTowardsTarget(100);
  EXPECT_EQ(emitter.intensity, 155);
  emitter.FadeTowardsTarget(1000);
  EXPECT_EQ(emitter.intensity, 0);
}

}  // namespace

/*
 * Runs the shadow manager over scripted objects and a recording rasterizer, and checks which
 * objects get a caster, how strong the shadow is and when its texture is drawn again. ShadowScene
 * joins the parts: Add places an object in the scripted hierarchy, Frame advances the clock and
 * renders, and CasterOf finds the caster aimed at an object. Texture renders and projections are
 * counted apart, because one can be repeated without the other.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "SceneFakes.h"
#include "mesh/MeshData.h"
#include "mesh/MeshInstance.h"
#include "render/Texture.h"
#include "scene/FogState.h"
#include "scene/RenderContext.h"
#include "scene/lighting/EnvironmentContext.h"
#include "scene/lighting/Light.h"
#include "scene/lighting/LightManager.h"
#include "scene/shadows/ShadowCaster.h"
#include "scene/shadows/ShadowManager.h"

namespace {
// Time in seconds for the worldTime hook, shared by all scenes alive at once. Constructing a
// ShadowScene sets it back to zero.
float g_now = 0.0f;

class CTargetRasterizer : public CRecordingRasterizer {
 public:
  // Refused requests are counted too, but calls with a null texture are not.
  bool SetRenderTarget(CTexture* texture, int, int, bool) override {
    if (texture != nullptr) ++targets;
    return !refuse;
  }
  int targets = 0;
  bool refuse = false;
};

// Region queries answer the scripted objects; condition queries (the
// projection of a shadow) are counted.
class CListHierarchy : public CScriptedHierarchy {
 public:
  // Region and masks are ignored and the list is replaced whole, so any filtering of candidates
  // seen in a test is the manager's own work.
  void QueryRegion(const TBox&, BoundedObjectList* list, uint32_t, uint32_t) override { *list = objects; }
  void QueryCondition(VisibilityCondition&, BoundedObjectList* list, uint32_t) override {
    ++projections;
    (list != nullptr ? *list : Results).clear();
  }
  BoundedObjectList objects;
  int projections = 0;
};

// One triangle in the plane x = 0, whose corners all lie one unit from the origin, which agrees
// with the radius of 1. The counts are set by hand and have to match the arrays: one face, one
// face texture record, three positions. The corners have UVs but the face has no texture.
void MakeMesh(MeshData& mesh) {
  mesh.faceCount = 1;
  mesh.vertexCount = 3;
  mesh.faces = {MeshFace{{0, 1, 2}}};
  mesh.allPositions = {TVector(0, 1, 0), TVector(0, -1, 0), TVector(0, 0, 1)};
  FaceTextureRecord record{};
  record.textureSlot = kMeshNone;
  for (uint32_t c = 0; c < 3; ++c) record.corners[c] = CornerTexture{c, kMeshNone, {}};
  mesh.faceTextures = {record};
  mesh.uvs = {MeshUv{0, 0}, MeshUv{1, 0}, MeshUv{0, 1}};
  mesh.radius = 1.0f;
  mesh.flags = 0x2;
}

// The object points at the instance beside it, so an Actor must stay where it was built. That is
// why scenes hold actors by unique_ptr: a growing vector then moves only the pointers. The box
// size is given separately and does not come from the mesh.
struct Actor {
  CMeshInstance instance;
  CBoundedObject object;
  Actor(MeshData& mesh, const TVector& at, float half) {
    COrientation frame;
    frame.SetIdentity();
    frame.position = at;
    instance.Init(&mesh, &frame, nullptr);
    object.Mesh = &instance;
    object.Bounds.FromCenterRadius(at, half);
  }
};

struct ShadowScene {
  CTargetRasterizer rasterizer;
  CRenderContext context;
  CEnvironmentContext environment;
  CListHierarchy hierarchy;
  MeshData mesh;
  CPointLight light;
  std::vector<std::unique_ptr<Actor>> actors;
  // Declared last and so destroyed first, while the context, hierarchy and actors its casters work
  // with still exist.
  CShadowManager manager;

  // The counts say how many casters each texture size gets, smaller sizes first, with index 7
  // standing for 128 texels (2 to the 7th). The default makes four casters, two in each of the
  // last two sizes.
  explicit ShadowScene(const std::vector<uint32_t>& counts = {0, 0, 0, 0, 0, 0, 2, 2},
                       const TVector& lightAt = TVector(0, 0, 50))
      : light(TVector(1, 1, 1), lightAt, light_flags::kOn | light_flags::kShadows | light_flags::kExplicitExtents,
              1000.0f, 1000.0f, 2) {
    g_now = 0.0f;
    GetMeshInstanceHooks().worldTime = [] { return g_now; };
    MakeMesh(mesh);
    environment.lightManager->AddLight(&light);
    context.AttachRasterizer(&rasterizer, &environment);
    TCamera camera;
    camera.frame.SetIdentity();
    context.SetCamera(&camera, nullptr);
    manager.CreateCasters(&context, &hierarchy, counts, 16.0f);
  }
  // This clears the hook for every scene, so where several are alive no Frame may run after the
  // first one is destroyed.
  ~ShadowScene() { GetMeshInstanceHooks().worldTime = nullptr; }
  Actor& Add(const TVector& at, float half) {
    actors.push_back(std::make_unique<Actor>(mesh, at, half));
    hierarchy.objects.push_back(&actors.back()->object);
    return *actors.back();
  }
  // Null means that no caster is aimed at the object, which is how the tests recognise an object
  // without a shadow.
  CShadowCaster* CasterOf(const Actor& actor) const {
    for (const auto& c : manager.GetCasters()) {
      if (c->GetTarget() == &actor.object) return c.get();
    }
    return nullptr;
  }
  void Frame(float dt = 0.1f) {
    // The clock moves before rendering, so the first Frame(0.1f) renders at time 0.1 and
    // Frame(0.0f) at the unchanged time.
    g_now += dt;
    manager.Render();
  }
};
}  // namespace

TEST(ShadowTest, CandidatesGoLargestApparentSizeFirst) {
  MeshData mesh;
  MakeMesh(mesh);
  struct Case {
    TVector at;
    float half;
  };
  // Same distance: the larger box first; a small near object beats a large far one.
  const std::vector<Case> cases = {{{10, 0, 0}, 1.0f}, {{0, 10, 0}, 3.0f}, {{2, 0, 0}, 1.0f}, {{40, 0, 0}, 3.0f}};
  std::vector<std::unique_ptr<Actor>> actors;
  std::vector<CBoundedObject*> objects;
  for (const Case& c : cases) {
    actors.push_back(std::make_unique<Actor>(mesh, c.at, c.half));
    objects.push_back(&actors.back()->object);
  }
  CShadowManager::SortCandidates(objects, TVector());
  // Seen from the origin, half size over distance is 0.1, 0.3, 0.5 and 0.075, which gives this
  // order.
  const std::vector<size_t> expected = {2, 1, 0, 3};
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(objects[i], &actors[expected[i]]->object) << i;
}

TEST(ShadowTest, StrengthFollowsAmbientAlphaWeightAndFog) {
  ShadowScene s;
  Actor& a = s.Add(TVector(10, 0, 0), 1.0f);
  // With full alpha, no ambient light and no fog, the weight of 0.5 comes through unchanged.
  EXPECT_FLOAT_EQ(CShadowManager::ShadowStrength(&a.instance, &s.light, 0.5f, &s.context), 0.5f);
  a.instance.SetAlpha(0.5f, false);
  EXPECT_FLOAT_EQ(CShadowManager::ShadowStrength(&a.instance, &s.light, 1.0f, &s.context), 0.5f);
  a.instance.SetAlpha(1.0f, false);
  TBox all;
  all.FromCenterRadius(TVector(), 100.0f);
  CAmbientLight ambient(TVector(1, 1, 1), &all, light_flags::kOn, 0.0f);
  // The record is put straight into the instance's lighting context, so no light gathering is
  // needed. A white ambient light at full weight takes the strength from 1 down to 0.7.
  a.instance.GetLightingContext().records.push_back(ContextLight{0, &ambient, 1.0f});
  EXPECT_FLOAT_EQ(CShadowManager::ShadowStrength(&a.instance, &s.light, 1.0f, &s.context), 0.7f);
  // Removed so that the next check sees fog alone, and because the ambient light is a local that
  // dies before the scene.
  a.instance.GetLightingContext().records.clear();
  FogSettings dense;
  dense.constantFog = true;
  dense.zeroVisibilityDistance = 5.0f;  // full density well before the object
  s.environment.fogState->Set(dense);
  EXPECT_EQ(CShadowManager::ShadowStrength(&a.instance, &s.light, 1.0f, &s.context), 0.0f);
}

TEST(ShadowTest, OnlyTheLargestCandidatesWithStrongLightsGetCasters) {
  // Two casters for three strong candidates, at distances 3, 6 and 15, so the farthest goes
  // without.
  ShadowScene s({0, 0, 0, 0, 0, 0, 1, 1});
  Actor& far = s.Add(TVector(15, 0, 0), 1.0f);
  Actor& nearest = s.Add(TVector(3, 0, 0), 1.0f);
  Actor& middle = s.Add(TVector(6, 0, 0), 1.0f);
  // The closest of all, so by size alone it would come first; only its strength rules it out.
  Actor& faint = s.Add(TVector(2, 0, 0), 1.0f);
  faint.instance.SetAlpha(0.1f, false);  // too weak a shadow
  s.Frame();
  EXPECT_NE(s.CasterOf(nearest), nullptr);
  EXPECT_NE(s.CasterOf(middle), nullptr);
  EXPECT_EQ(s.CasterOf(far), nullptr);
  EXPECT_EQ(s.CasterOf(faint), nullptr);
  // The most important shadow holds the larger texture.
  EXPECT_EQ(s.CasterOf(nearest)->GetTextureSize(), 128u);
  EXPECT_EQ(s.manager.GetCasters()[0]->GetTarget(), &nearest.object);
}

TEST(ShadowTest, ExcludedHiddenOrUnlitObjectsGetNone) {
  ShadowScene s;
  Actor& excluded = s.Add(TVector(3, 0, 0), 1.0f);
  excluded.instance.GetShadowState().excluded = true;
  Actor& invisible = s.Add(TVector(4, 0, 0), 1.0f);
  invisible.instance.SetAlpha(0.0f, false);
  s.Frame();
  EXPECT_EQ(s.CasterOf(excluded), nullptr);
  EXPECT_EQ(s.CasterOf(invisible), nullptr);
  s.light.flags &= ~light_flags::kShadows;
  // A new object is used because it cannot have a caster left over from the earlier frame.
  Actor& unlit = s.Add(TVector(5, 0, 0), 1.0f);
  s.Frame();
  EXPECT_EQ(s.CasterOf(unlit), nullptr);
}

TEST(ShadowTest, StillObjectRendersOnceAndKeepsItsCaster) {
  // Both casters have the same texture size, so a change of rank gives no reason to exchange
  // textures.
  ShadowScene s({0, 0, 0, 0, 0, 0, 0, 2});
  Actor& a = s.Add(TVector(6, 0, 0), 1.0f);
  s.Frame();
  CShadowCaster* caster = s.CasterOf(a);
  ASSERT_NE(caster, nullptr);
  EXPECT_EQ(caster->GetRenderCount(), 1u);
  EXPECT_EQ(s.hierarchy.projections, 1);
  // A nearer object now comes first; the first keeps its caster and texture.
  s.Add(TVector(3, 0, 0), 1.0f);
  // Several frames are run so that a repeated render would show: drawing every time would bring
  // the count to 6.
  for (int i = 0; i < 5; ++i) s.Frame();
  EXPECT_EQ(s.CasterOf(a), caster);
  EXPECT_EQ(caster->GetRenderCount(), 1u);
  EXPECT_EQ(s.hierarchy.projections, 2);  // only the newcomer projected
}

TEST(ShadowTest, RotationInPlaceRendersWithoutReprojecting) {
  ShadowScene s;
  Actor& a = s.Add(TVector(6, 0, 0), 1.0f);
  s.Frame();
  CShadowCaster* caster = s.CasterOf(a);
  ASSERT_NE(caster, nullptr);
  COrientation turned;
  turned.SetIdentity();
  // A quarter turn about the z axis. The outline seen from the light may change, so the texture is
  // drawn again, but with the same position the projection still holds.
  turned.matrix.SetValues(0, 1, 0, -1, 0, 0, 0, 0, 1);
  turned.position = TVector(6, 0, 0);
  a.instance.SetLocalMatrix(turned, true);
  s.Frame();
  EXPECT_EQ(caster->GetRenderCount(), 2u);
  EXPECT_EQ(s.hierarchy.projections, 1);
}

TEST(ShadowTest, NewShadowFadesInOverOneSecond) {
  ShadowScene s;
  Actor& a = s.Add(TVector(6, 0, 0), 1.0f);
  // No time passes, so the shadow is seen at age zero, where its colour is black.
  s.Frame(0.0f);
  CShadowCaster* caster = s.CasterOf(a);
  ASSERT_NE(caster, nullptr);
  EXPECT_EQ(caster->GetColour(), 0xFF000000u);
  s.Frame(0.5f);
  // Half a second gives 0.5 * 255 = 127.5, cut down to 127 or 0x7F in each channel.
  EXPECT_EQ(caster->GetColour(), 0xFF7F7F7Fu);
  s.Frame(0.5f);
  EXPECT_EQ(caster->GetColour(), 0xFFFFFFFFu);
  // One and a half seconds after the start the colour must stay at full white and not run past it.
  s.Frame(0.5f);
  EXPECT_EQ(caster->GetColour(), 0xFFFFFFFFu);
}

TEST(ShadowTest, NoRenderForLightAtCentreOverrideOrRefusedTarget) {
  // The light and the object share one position, so there is no direction to look along. The
  // object still gets a caster, but nothing is drawn.
  ShadowScene s({0, 0, 0, 0, 0, 0, 2}, TVector(6, 0, 0));
  Actor& a = s.Add(TVector(6, 0, 0), 1.0f);  // at the light
  s.Frame();
  ASSERT_NE(s.CasterOf(a), nullptr);
  EXPECT_EQ(s.CasterOf(a)->GetRenderCount(), 0u);

  ShadowScene o;
  Actor& b = o.Add(TVector(6, 0, 0), 1.0f);
  CTexture own;
  // A texture supplied by the object stands in for the rendered one: no render target is
  // requested, yet the shadow is still projected once.
  b.instance.GetShadowState().overrideTexture = &own;
  o.Frame();
  ASSERT_NE(o.CasterOf(b), nullptr);
  EXPECT_EQ(o.CasterOf(b)->GetRenderCount(), 0u);
  EXPECT_EQ(o.rasterizer.targets, 0);
  EXPECT_EQ(o.hierarchy.projections, 1);

  ShadowScene r;
  r.rasterizer.refuse = true;
  Actor& c = r.Add(TVector(6, 0, 0), 1.0f);
  r.Frame();
  ASSERT_NE(r.CasterOf(c), nullptr);
  EXPECT_EQ(r.CasterOf(c)->RenderShadowTexture(), nullptr);
  EXPECT_EQ(r.CasterOf(c)->GetRenderCount(), 0u);
}

TEST(ShadowTest, ExchangedTexturesRenderBothAgain) {
  ShadowScene s({0, 0, 0, 0, 0, 0, 1, 1});
  Actor& a = s.Add(TVector(3, 0, 0), 1.0f);
  Actor& b = s.Add(TVector(6, 0, 0), 1.0f);
  s.Frame();
  CShadowCaster* ca = s.CasterOf(a);
  CShadowCaster* cb = s.CasterOf(b);
  ASSERT_TRUE(ca != nullptr && cb != nullptr);
  // Each texture now shows the other object's shadow, so both casters must draw again although
  // nothing moved, taking each count from 1 to 2.
  ca->ExchangeTexture(*cb);
  s.manager.GetCasters()[0]->Update();
  s.manager.GetCasters()[1]->Update();
  EXPECT_EQ(ca->GetRenderCount(), 2u);
  EXPECT_EQ(cb->GetRenderCount(), 2u);
}

TEST(ShadowTest, ShadowCameraSitsBetweenLightAndTarget) {
  COrientation target;
  target.SetIdentity();
  target.position = TVector(10, 0, 0);
  CPointLight point(TVector(1, 1, 1), TVector(0, 0, 0), light_flags::kOn, 10.0f, 10.0f, 2);
  COrientation down;
  down.SetIdentity();
  // The first row is the forward axis, here (0, 0, -1), so this light shines straight down.
  down.matrix.SetValues(0, 0, -1, 0, 1, 0, 1, 0, 0);
  CDirectionalLight sun(TVector(1, 1, 1), &down, light_flags::kOn, 10.0f, 10.0f, 10.0f, 10.0f);
  TBox all;
  all.FromCenterRadius(TVector(), 10.0f);
  CAmbientLight ambient(TVector(1, 1, 1), &all, light_flags::kOn, 0.0f);
  struct Case {
    CLight* light;
    bool placed;
    TVector eye;
  };
  // The eye sits two units from the target on the side the light comes from: x = 10 - 2 = 8 for
  // the point light at the origin, z = 0 + 2 for the sun above. An ambient light has no direction,
  // so the call answers false and the camera stays at the origin.
  const std::vector<Case> cases = {{&point, true, TVector(8, 0, 0)},
                                   {&sun, true, TVector(10, 0, 2)},
                                   {&ambient, false, TVector(0, 0, 0)}};
  for (const Case& c : cases) {
    TCamera camera;
    camera.frame.SetIdentity();
    camera.frame.position = TVector();
    EXPECT_EQ(CShadowCaster::SetupShadowCamera(camera, *c.light, target, 1.0f, 1.0f), c.placed);
    EXPECT_NEAR(camera.frame.position.x, c.eye.x, 1e-4f);
    EXPECT_NEAR(camera.frame.position.z, c.eye.z, 1e-4f);
    if (!c.placed) continue;
    EXPECT_EQ(camera.orthographic, 1);
    // The planes enclose the target, one unit either side of its distance: 2 - 1 = 1 and 2 + 1 =
    // 3. The width of 2 covers the same span across the view.
    EXPECT_FLOAT_EQ(camera.nearPlane, 1.0f);
    EXPECT_FLOAT_EQ(camera.farPlane, 3.0f);
    EXPECT_FLOAT_EQ(camera.orthoWidth, 2.0f);
  }
}

// The shadow pass chooses an object's light as drawing does: with static
// lights only the level's static geometry (query class 0x400) blocks its
// light samples.
TEST(ShadowTest, StaticLightsLimitTheLightSamplesShadowRays) {
  struct Case {
    bool staticLights;
    uint32_t rayMask;
  } cases[] = {{false, 0xFFFFFFFFu}, {true, 0x400u}};
  for (const Case& c : cases) {
    ShadowScene s;
    // The light manager needs an index to cast its rays into. No alphas are scripted, so each ray
    // misses and the light still reaches the object.
    s.environment.lightManager->index = &s.hierarchy;
    Actor& a = s.Add(TVector(6, 0, 0), 1.0f);
    a.instance.SetStaticLights(c.staticLights);
    s.Frame();
    EXPECT_NE(s.CasterOf(a), nullptr) << c.staticLights;
    // Without this check the loop below would pass when no ray was cast at all.
    ASSERT_FALSE(s.hierarchy.masks.empty()) << c.staticLights;
    for (uint32_t mask : s.hierarchy.masks) EXPECT_EQ(mask, c.rayMask) << c.staticLights;
  }
}

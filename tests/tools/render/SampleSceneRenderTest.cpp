// The built game folder's cruise level with the sample ship, drawn by the engine's own
// level pass on a real OpenGL context, through the software path and through the
// device meshes the game uses: the frame shows sea, sky and a lit ship, and the
// picture is left in captures/ for a person to look at.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "actors/ActorFactory.h"
#include "framework/Camera.h"
#include "framework/Settings.h"
#include "tools/ContentTestSupport.h"
#include "game/RasterizerAdapter.h"
#include "level/GenericCam.h"
#include "level/LevelActorServices.h"
#include "mesh/MeshData.h"
#include "mesh/MeshInstance.h"
#include "mesh/MeshRenderData.h"
#include "render/BufferManager.h"
#include "render/SurfaceLoader.h"
#include "render/TextureCache.h"
#include "render/Texture.h"
#include "render/TextureResources.h"
#include "scene/ReflectionManager.h"
#include "platform/DebugSink.h"
#include "platform/Profile.h"
#include "platform/gfx/DeviceWindow.h"
#include "scene/SceneDeviceServices.h"
#include "scene/RenderContext.h"
#include "scene/lighting/Light.h"
#include "scene/lighting/LightManager.h"
#include "scene/shadows/ShadowCaster.h"
#include "scene/shadows/ShadowManager.h"
#include "ship/AnimatedObject.h"
#include "ship/BoatGameWorld.h"
#include "ship/BoatLevel.h"
#include "ship/Deck.h"
#include "ship/Ship.h"
#include "ship/WalkGrid.h"
#include "support/BuiltContent.h"
#include "support/TempDir.h"
#include "tools/ArtSetWriter.h"
#include "tools/ImageWriter.h"
#include "tools/content/output/ContentOutput.h"

namespace {

constexpr uint32_t kWidth = 640;
constexpr uint32_t kHeight = 480;
constexpr const char* kShipFile = "data/ships/smallship.ini";

// What the level's drawing passes ask of the in-game logic: only the ship,
// when there is one.
class ShipOnlyLogic final : public BoatLevelLogic {
 public:
  void SetShip(CShip* ship) { ship_ = ship; }
  int32_t GetVoyageState() const override { return 0; }
  float GetPortAnimationTime() const override { return 0.0f; }
  uint32_t GetCurrentDeckIndex() const override { return 0; }
  uint32_t GetDeckCount() const override { return ship_ != nullptr ? static_cast<uint32_t>(ship_->GetDeckCount()) : 0; }
  CMeshInstance* GetShipMesh() const override { return ship_ != nullptr ? ship_->GetShipMesh() : nullptr; }
  CShip* GetShip() override { return ship_; }

 private:
  CShip* ship_ = nullptr;
};

struct Frame {
  std::vector<uint32_t> pixels;  // 0xRRGGBB, rows from the top
  uint32_t At(uint32_t x, uint32_t y) const { return pixels[static_cast<size_t>(y) * kWidth + x]; }
};

// true: the meshes draw from device buffers, as in the game; false: the
// software path.
class SampleSceneRenderTest : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs a display (run under xvfb-run)";
    captures_ = std::filesystem::absolute("captures");
    std::filesystem::create_directories(captures_);
    ASSERT_FALSE(testing_support::BuiltDataFiles().empty()) << "the build generates the game folder's data";
    cwd_ = std::make_unique<testing_support::ScopedWorkingDirectory>(testing_support::BuiltGameFolder());
    StartWorld(GetParam());
  }

  void TearDown() override {
    StopWorld();
    // What a test of the level's objects or clock installed.
    InstallLevelActorFactory(nullptr);
    GetMeshInstanceHooks().worldTime = nullptr;
  }

  // The window, the world and the rasterizer, drawing meshes from device
  // buffers or through the software path.
  void StartWorld(bool deviceMeshes) {
    InstallDeviceMeshes(deviceMeshes);
    window_ = platform::gfx::DeviceWindow::Create("sample scene", kWidth, kHeight);
    ASSERT_NE(window_, nullptr);

    WorldServiceFactories services;
    services.makeRenderContext = [this]() -> std::unique_ptr<RenderContextService> {
      auto context = std::make_unique<CRenderContext>();
      context_ = context.get();
      return context;
    };
    world_ = std::make_unique<CBoatGameWorld>(window_->Handle(), nullptr, nullptr, std::move(services));
    ASSERT_NE(context_, nullptr);
    content_testing::InstallCruiseSceneServices(*world_->GetResourceRegistry());

    auto adapter = std::make_unique<CRasterizerAdapter>();
    rasterizer_ = &adapter->Rasterizer();
    DisplaySettings display;
    display.width = kWidth;
    display.height = kHeight;
    display.bitsPerPixel = 32;
    ASSERT_TRUE(rasterizer_->Init(window_->Handle(), display));
    context_->AttachRasterizer(std::move(adapter));
    context_->AttachRasterizer(rasterizer_, nullptr);
  }

  void StopWorld() {
    if (level_ != nullptr) level_->SetLogic(nullptr);
    logic_.SetShip(nullptr);
    ship_.reset();
    if (context_ != nullptr) context_->SetRasterizer(nullptr);
    world_.reset();
    window_.reset();
    level_ = nullptr;
    context_ = nullptr;
    rasterizer_ = nullptr;
    InstallDeviceMeshes(false);
  }

  std::string ShotName(const std::string& stem) const { return stem + (GetParam() ? "-device" : "-software") + ".bmp"; }

  void LoadLevelAndShip() {
    char scenario[256] = {};
    platform::GetPrivateProfileString("SHIPINFO", "ScenarioFile", "BigBoat.ini", scenario, sizeof scenario, kShipFile);
    world_->LoadLevel(ReadSourceText(scenario).c_str(), 0);
    level_ = dynamic_cast<CBoatLevel*>(world_->GetCurrentLevel());
    ASSERT_NE(level_, nullptr);
    LoadShip();
  }

  void LoadShip() {
    ship_ = std::make_unique<CShip>();
    ship_->Load(kShipFile, true);
    ASSERT_NE(ship_->GetShipMesh(), nullptr);
    logic_.SetShip(ship_.get());
    level_->SetLogic(&logic_);
    if (!seaEffects_) {
      for (const char* effect : {"wake", "caustic"}) {
        if (CMeshInstance* node = ship_->GetShipMesh()->FindInstance(effect, false)) node->SetVisible(false, true);
      }
    }
  }

  void UnloadShip() {
    logic_.SetShip(nullptr);
    ship_.reset();
  }

  // What the ship adds to the level seen through `view`: the frame drawn
  // without it, then the frame drawn with it (the one returned).
  Frame DrawWithAndWithoutShip(const TCamera& view, const std::string& stem, Frame& without) {
    UnloadShip();
    without = Draw(view, ShotName(stem + "-without-ship"));
    LoadShip();
    return Draw(view, ShotName(stem));
  }

  // The level's overview camera, moved to see the whole ship from off its bow quarter.
  TCamera ShipView() {
    TCamera view = level_->GetCamera(1) != nullptr ? level_->GetCamera(1)->view : TCamera();
    TBox box;
    ship_->GetShipMesh()->GetWorldBounds(box, true);
    const TVector centre = box.min + box.GetSize() * 0.5f;
    const float reach = box.GetSize().Length();
    view.frame.SetIdentity();
    view.frame.position = centre + TVector(0.7f * reach, -0.8f * reach, 0.45f * reach);
    view.frame.TurnTowards(centre, true);
    view.SetAspect(static_cast<float>(kWidth) / static_cast<float>(kHeight));
    return view;
  }

  Frame Draw(const TCamera& view, const std::string& shotName) {
    view_ = view;
    context_->SetCamera(&view_, nullptr);
    level_->Render(*context_, nullptr, kPassAll);
    Frame frame;
    LockedSurfaceInfo* info = rasterizer_->LockBackBuffer();
    EXPECT_NE(info, nullptr);
    if (info == nullptr) return frame;
    EXPECT_EQ(info->bytesPerPixel, 4u);
    for (uint32_t y = 0; y < kHeight && y < info->height; ++y) {
      const auto* row = static_cast<const uint8_t*>(info->bits) + static_cast<size_t>(y) * info->pitch;
      for (uint32_t x = 0; x < kWidth && x < info->width; ++x) {
        const uint8_t* p = row + x * 4;
        frame.pixels.push_back(static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[1]) << 8 | p[0]);
      }
    }
    rasterizer_->UnlockBackBuffer();
    rasterizer_->Present();
    SaveCapture(frame, shotName);
    return frame;
  }

  // The frame as a BMP in captures/, for a person to look at.
  void SaveCapture(const Frame& frame, const std::string& name) const {
    std::vector<uint8_t> rows;
    for (uint32_t rgb : frame.pixels) {
      rows.insert(rows.end(), {static_cast<uint8_t>(rgb), static_cast<uint8_t>(rgb >> 8), static_cast<uint8_t>(rgb >> 16)});
    }
    EXPECT_TRUE(WriteFileBytes((captures_ / name).string(), WriteBmp(kWidth, kHeight, 24, rows)));
  }

  std::filesystem::path captures_;
  std::unique_ptr<testing_support::ScopedWorkingDirectory> cwd_;
  std::unique_ptr<platform::gfx::DeviceWindow> window_;
  std::unique_ptr<CBoatGameWorld> world_;
  CRenderContext* context_ = nullptr;  // owned by the world
  CD3DRasterizer* rasterizer_ = nullptr;  // owned by the render context
  CBoatLevel* level_ = nullptr;
  std::unique_ptr<CShip> ship_;
  ShipOnlyLogic logic_;
  TCamera view_;
  // False: the ship's wake and caustics stay hidden, for a test of the hull
  // and decks alone (the sea effects tint the sea round the ship, and their
  // translucent faces are sent anew, sorted far to near, every frame).
  bool seaEffects_ = true;
};

size_t DistinctColours(const Frame& frame) {
  return std::set<uint32_t>(frame.pixels.begin(), frame.pixels.end()).size();
}

int Channel(uint32_t rgb, int shift) { return static_cast<int>(rgb >> shift & 0xFF); }

bool IsBlueish(uint32_t rgb) {
  const int r = Channel(rgb, 16), g = Channel(rgb, 8), b = Channel(rgb, 0);
  return b > r + 20 && b >= g;
}

// What the ship adds to a frame: the pixels that change when it is drawn,
// their mean brightness (0..255) and how many of them are still blue.
struct ShipPixels {
  size_t count = 0;
  size_t blueish = 0;
  double brightness = 0.0;
};

ShipPixels CompareWithEmptyScene(const Frame& withShip, const Frame& without) {
  ShipPixels result;
  double sum = 0.0;
  for (size_t i = 0; i < withShip.pixels.size() && i < without.pixels.size(); ++i) {
    const uint32_t rgb = withShip.pixels[i];
    if (rgb == without.pixels[i]) continue;
    ++result.count;
    if (IsBlueish(rgb)) ++result.blueish;
    sum += (Channel(rgb, 16) + Channel(rgb, 8) + Channel(rgb, 0)) / 3.0;
  }
  if (result.count > 0) result.brightness = sum / static_cast<double>(result.count);
  return result;
}

// The ship's hull and decks are light placeholder colours under the level's
// sun and sky light: far brighter than a silhouette, and not the sky's blue.
constexpr double kLitShipBrightness = 90.0;

TEST_P(SampleSceneRenderTest, TheSampleShipShowsLitInItsLevelBetweenSeaAndSky) {
  platform::DebugCapture debug;
  seaEffects_ = false;
  LoadLevelAndShip();
  const TCamera view = ShipView();
  Frame empty;
  const Frame frame = DrawWithAndWithoutShip(view, "sample-ship", empty);
  ASSERT_EQ(frame.pixels.size(), static_cast<size_t>(kWidth) * kHeight);
  EXPECT_GT(DistinctColours(frame), 8u) << "a picture, not a cleared frame";
  // The sky above the ship and the sea below it are blue; the ship in the
  // middle of the view is not.
  EXPECT_TRUE(IsBlueish(frame.At(kWidth / 2, 4))) << std::hex << frame.At(kWidth / 2, 4);
  EXPECT_TRUE(IsBlueish(frame.At(8, kHeight - 4))) << std::hex << frame.At(8, kHeight - 4);
  EXPECT_FALSE(IsBlueish(frame.At(kWidth / 2, kHeight / 2))) << std::hex << frame.At(kWidth / 2, kHeight / 2);

  const ShipPixels ship = CompareWithEmptyScene(frame, empty);
  EXPECT_GT(ship.count, frame.pixels.size() / 10) << "the ship fills a good part of the view";
  EXPECT_GT(ship.brightness, kLitShipBrightness) << "the ship is lit, not a black silhouette";
  EXPECT_LT(ship.blueish, ship.count / 4) << "the ship shows its own colours, not the sky's";
  for (const char* refusal : {"not found", "Error Loading File", "efused"})
    EXPECT_FALSE(debug.Contains(refusal)) << refusal << "\n" << debug.Text();
  EXPECT_TRUE(std::filesystem::exists(captures_ / ShotName("sample-ship")));
}

// The level's camera node 1 places the player's first view off the ship's
// quarter, looking at it.
TEST_P(SampleSceneRenderTest, TheLevelsFirstCameraLooksAtTheShip) {
  LoadLevelAndShip();
  ASSERT_NE(level_->GetCamera(0), nullptr);
  TCamera view = level_->GetCamera(0)->view;
  TBox box;
  ship_->GetShipMesh()->GetWorldBounds(box, true);
  TVector toShip = box.min + box.GetSize() * 0.5f - view.frame.position;
  ASSERT_TRUE(toShip.Normalize());
  EXPECT_GT(view.frame.GetAxis(0).Dot(toShip), 0.95f);
  EXPECT_GT(view.frame.position.z, box.max.z) << "from above the decks";
  view.SetAspect(static_cast<float>(kWidth) / static_cast<float>(kHeight));
  Frame empty;
  const Frame frame = DrawWithAndWithoutShip(view, "sample-level-camera", empty);
  ASSERT_EQ(frame.pixels.size(), static_cast<size_t>(kWidth) * kHeight);
  EXPECT_GT(DistinctColours(frame), 4u);
  EXPECT_FALSE(IsBlueish(frame.At(kWidth / 2, kHeight / 2))) << "the ship fills the middle of the view";
  const ShipPixels ship = CompareWithEmptyScene(frame, empty);
  EXPECT_GT(ship.brightness, kLitShipBrightness) << "the ship is lit, not a black silhouette";
}

// The level draws the ship's hull and its decks' meshes, nothing else of
// the ship model: every part with faces (the sea effects aside) is one of
// them, so the deckhouse, funnel and mast show with their decks.
TEST_P(SampleSceneRenderTest, EveryPartOfTheShipIsDrawnWithItsHullOrADeck) {
  LoadLevelAndShip();
  std::set<const CMeshInstance*> drawn;
  drawn.insert(ship_->GetShipMesh()->FindInstance("hull", false));
  for (size_t d = 0; d < ship_->GetDeckCount(); ++d) {
    drawn.insert(ship_->GetDeck(d)->GetOutsideMesh());
    drawn.insert(ship_->GetDeck(d)->GetInsideMesh());
  }
  // The hull's drawing draws the ordinary meshes among its parts with it:
  // the sea effects and the flag.
  constexpr uint32_t kOrdinaryMesh = 0x2;
  const std::set<std::string> seaEffects = {"wake", "caustic", "flag"};
  for (const LinkedInstance& part : ship_->GetShipMesh()->GetLinkedChildren()) {
    const MeshData* mesh = part.instance != nullptr ? part.instance->GetMesh() : nullptr;
    if (mesh == nullptr || mesh->faceCount == 0) continue;
    const bool withHull = (mesh->flags & kOrdinaryMesh) != 0;
    EXPECT_EQ(withHull, seaEffects.count(mesh->name) != 0) << mesh->name;
    EXPECT_TRUE(withHull || drawn.count(part.instance.get()) != 0) << mesh->name << " is never drawn";
  }
  // The funnel's red stands above the sun deck in the ship view.
  Frame empty;
  const Frame frame = DrawWithAndWithoutShip(ShipView(), "sample-ship-parts", empty);
  size_t red = 0;
  for (uint32_t rgb : frame.pixels) red += Channel(rgb, 16) > 120 && Channel(rgb, 8) < 70 && Channel(rgb, 0) < 70 ? 1 : 0;
  EXPECT_GT(red, 200u) << "the funnel";
}

// The wake astern shows while the ship moves and the caustics round the
// hull while the sea is calm: each brightens the sea where it lies.
TEST_P(SampleSceneRenderTest, TheWakeShowsUnderwayAndTheCausticsInACalm) {
  LoadLevelAndShip();
  TCamera view = ShipView();
  const TVector wake(-45, 0, 0.1f);      // astern of the coaster
  const TVector caustic(-31, -7.5f, 0.04f);  // beside its stern, clear of the wake
  view.frame.position = TVector(-45, -50, 30);
  view.frame.TurnTowards(TVector(-38, -4, 0), true);
  // The mean brightness (0..765) of the 5 x 5 pixels round where `point`
  // lands: one pixel would hang on how a rasterizer rounds an edge.
  const auto brightnessAt = [this](const Frame& frame, const TVector& point) {
    float x = 0, y = 0, z = 0, rhw = 0;
    EXPECT_TRUE(context_->Project(context_->ToCameraSpace(point), x, y, z, rhw));
    const bool inside = x >= 2 && y >= 2 && x + 2 < kWidth && y + 2 < kHeight;
    EXPECT_TRUE(inside) << x << ", " << y;
    if (!inside) return 0;
    int sum = 0;
    for (int dy = -2; dy <= 2; ++dy) {
      for (int dx = -2; dx <= 2; ++dx) {
        const uint32_t rgb = frame.At(static_cast<uint32_t>(x) + dx, static_cast<uint32_t>(y) + dy);
        sum += Channel(rgb, 16) + Channel(rgb, 8) + Channel(rgb, 0);
      }
    }
    return sum / 25;
  };
  const struct {
    const char* name;
    bool idle;
    float storm;
  } states[] = {{"sea-effects-underway", false, 0.0f}, {"sea-effects-idle", true, 0.0f}, {"sea-effects-storm", true, 1.0f}};
  std::vector<int> wakeLight, causticLight;
  for (const auto& state : states) {
    level_->SetShipIdle(state.idle);
    level_->SetStormIntensity(state.storm);
    const Frame frame = Draw(view, ShotName(state.name));
    wakeLight.push_back(brightnessAt(frame, wake));
    causticLight.push_back(brightnessAt(frame, caustic));
  }
  if (GetParam()) {
    // Their translucent faces are sent again, sorted far to near: all a still frame sends.
    level_->SetShipIdle(false);
    level_->SetStormIntensity(0.0f);
    Draw(view, ShotName("sea-effects-underway"));
    Draw(view, ShotName("sea-effects-underway"));
    size_t faces = 0;
    for (const char* effect : {"wake", "caustic"}) faces += ship_->GetShipMesh()->FindInstance(effect, false)->GetMesh()->faceCount;
    const platform::gfx::DeviceCounters& still = rasterizer_->GetDevice()->GetPresentedFrameCounters();
    EXPECT_EQ(still.bufferBytesUploaded, faces * 3 * sizeof(uint16_t))
        << still.drawCalls << " draws, " << still.textureBytesUploaded << " texture bytes";
  }
  // Underway, idle, storm.
  const std::string measured = "wake " + ::testing::PrintToString(wakeLight) + ", caustics " +
                               ::testing::PrintToString(causticLight);
  EXPECT_GT(wakeLight[0], wakeLight[1] + 60) << "the wake's foam only while underway: " << measured;
  EXPECT_GT(causticLight[1], causticLight[2] + 20) << "the caustics fade out in a storm: " << measured;
  EXPECT_GT(causticLight[0], causticLight[2] + 20) << "the caustics show underway too: " << measured;
}

// The house flag at the masthead flutters in the level's wind: seen from
// abeam, its pixels change from one moment to the next while the rest of
// the ship holds still. The wind bends meshes in the device's vertex
// programs; the software path draws them as they are.
TEST_P(SampleSceneRenderTest, TheFlagFluttersInTheWindWhileTheHullHoldsStill) {
  if (!GetParam()) GTEST_SKIP() << "the device path only";
  seaEffects_ = false;
  LoadLevelAndShip();
  CMeshInstance* flag = ship_->GetShipMesh()->FindInstance("flag", false);
  ASSERT_NE(flag, nullptr);
  ASSERT_NE(flag->GetMesh()->waveWarp, nullptr);
  TBox box;
  flag->GetWorldBounds(box, false);
  const TVector centre = box.min + box.GetSize() * 0.5f;
  TCamera view = ShipView();
  view.frame.SetIdentity();
  view.frame.position = centre + TVector(-7.0f, -12.0f, 3.0f);
  view.frame.TurnTowards(centre, true);
  // Where the flag can reach on the screen: its box grown by how far the
  // wind may carry its fly.
  Draw(view, ShotName("flag-before"));
  float left = kWidth, right = 0, top = kHeight, bottom = 0;
  for (int corner = 0; corner < 8; ++corner) {
    const TVector reach(1.5f, 1.5f, 1.5f);
    const TVector low = box.min - reach, high = box.max + reach;
    const TVector point((corner & 1) ? high.x : low.x, (corner & 2) ? high.y : low.y, (corner & 4) ? high.z : low.z);
    float x = 0, y = 0, z = 0, rhw = 0;
    ASSERT_TRUE(context_->Project(context_->ToCameraSpace(point), x, y, z, rhw));
    left = std::min(left, x), right = std::max(right, x), top = std::min(top, y), bottom = std::max(bottom, y);
  }
  std::vector<Frame> frames;
  for (int moment = 0; moment < 3; ++moment) {
    world_->Tick(0.25f);
    frames.push_back(Draw(view, ShotName("flag-" + std::to_string(moment))));
  }
  for (size_t k = 1; k < frames.size(); ++k) {
    size_t onFlag = 0, elsewhere = 0;
    for (uint32_t y = 0; y < kHeight; ++y) {
      for (uint32_t x = 0; x < kWidth; ++x) {
        if (frames[k].At(x, y) == frames[k - 1].At(x, y)) continue;
        const bool inReach = x >= left && x <= right && y >= top && y <= bottom;
        ++(inReach ? onFlag : elsewhere);
      }
    }
    EXPECT_GT(onFlag, 200u) << "moment " << k << ": the flag moves";
    EXPECT_EQ(elsewhere, 0u) << "moment " << k << ": the hull, decks and mast hold still";
  }
}

// The level's terrain lies in its height-fog band and is cut into sections.
// It draws from device buffers, also after a device reset, when it is chosen
// anew with its sections, and a still frame sends no geometry.
TEST_P(SampleSceneRenderTest, TheTerrainDrawsFromDeviceBuffersAlsoAfterADeviceReset) {
  if (!GetParam()) GTEST_SKIP() << "the device path only";
  seaEffects_ = false;
  LoadLevelAndShip();
  ASSERT_FALSE(level_->GetTerrainInstances().empty());
  const TCamera view = ShipView();
  for (int reset = 0; reset < 2; ++reset) {
    if (reset == 1) {
      rasterizer_->ReleaseDeviceResources();
      rasterizer_->RestoreDeviceResources();
    }
    Draw(view, ShotName(reset == 0 ? "sample-terrain" : "sample-terrain-after-reset"));
    const Frame still = Draw(view, ShotName(reset == 0 ? "sample-terrain" : "sample-terrain-after-reset"));
    EXPECT_GT(DistinctColours(still), 8u);
    EXPECT_EQ(rasterizer_->GetDevice()->GetPresentedFrameCounters().bufferBytesUploaded, 0u) << "reset " << reset;
    for (const auto& terrain : level_->GetTerrainInstances()) {
      const CMeshBufferData* data = terrain->GetMesh()->GetRenderData().GetDeviceData();
      ASSERT_NE(data, nullptr) << terrain->GetMesh()->name;
      EXPECT_FALSE(data->frames.empty()) << terrain->GetMesh()->name << " drawn on the device, reset " << reset;
    }
  }
  EXPECT_FALSE(level_->GetTerrainInstances().front()->GetSectionLists().sections.empty());
}

// A cube map read back from the device: six faces of 0xRRGGBB texels, rows
// from the top, in the order and with the axes cube maps use.
struct CubeFaces {
  uint32_t size = 0;
  std::array<std::vector<uint32_t>, 6> faces;

  // The texel a world direction meets.
  uint32_t Lookup(const TVector& d) const {
    const float ax = std::fabs(d.x), ay = std::fabs(d.y), az = std::fabs(d.z);
    size_t face = 0;
    float sc = 0, tc = 0, major = 0;
    if (ax >= ay && ax >= az) {
      face = d.x > 0 ? 0 : 1, sc = d.x > 0 ? -d.z : d.z, tc = -d.y, major = ax;
    } else if (ay >= az) {
      face = d.y > 0 ? 2 : 3, sc = d.x, tc = d.y > 0 ? d.z : -d.z, major = ay;
    } else {
      face = d.z > 0 ? 4 : 5, sc = d.z > 0 ? d.x : -d.x, tc = -d.y, major = az;
    }
    auto texel = [&](float c) {
      return std::min(size - 1, static_cast<uint32_t>(std::max(0.0f, (c / major + 1.0f) * 0.5f * static_cast<float>(size))));
    };
    return faces[face].empty() ? 0 : faces[face][static_cast<size_t>(texel(tc)) * size + texel(sc)];
  }
};

CubeFaces ReadCubeMap(CD3DRasterizer& rasterizer, int index) {
  CubeFaces cube;
  platform::gfx::IDevice* device = rasterizer.GetDevice();
  const platform::gfx::TextureHandle handle =
      index < 0 ? 0 : rasterizer.GetTextureCache()->GetCustomDeviceTexture(static_cast<uint32_t>(index));
  for (uint32_t face = 0; face < 6 && handle != 0; ++face) {
    platform::gfx::SurfacePtr surface = device->GetTextureSurface(handle, face, 0);
    std::vector<uint8_t> argb;
    if (!surface || ReadSurfaceArgb(*device, *surface, argb) != platform::gfx::kOk) return cube;
    cube.size = surface->Desc().width;
    for (size_t i = 0; i + 3 < argb.size(); i += 4) {
      uint32_t texel = 0;
      std::memcpy(&texel, &argb[i], 4);
      cube.faces[face].push_back(texel & 0xFFFFFFu);
    }
  }
  return cube;
}

// The light a mirror of this reflectivity adds for a map texel, per channel.
std::array<int, 3> MirroredLight(uint32_t texel, float reflectivity) {
  std::array<int, 3> light{};
  for (int c = 0; c < 3; ++c) light[c] = static_cast<int>(static_cast<float>(Channel(texel, 16 - 8 * c)) * reflectivity);
  return light;
}

// The port windows of the deckhouse seen from abeam, drawn with their
// mirroring and with the same glass not mirroring, and what the windows'
// reflection map holds where each point of the glass looks into it.
struct WindowShots {
  Frame mirrored, plain;
  std::vector<std::pair<uint32_t, uint32_t>> glass;  // screen points along the windows' middle line
  std::vector<std::array<int, 3>> expected;           // the map's light there, weighted by the reflectivity

  // The light the mirroring adds to each glass point, per channel.
  std::vector<std::array<int, 3>> Added() const {
    std::vector<std::array<int, 3>> added;
    for (const auto& [x, y] : glass) {
      const uint32_t m = mirrored.At(x, y), p = plain.At(x, y);
      added.push_back({Channel(m, 16) - Channel(p, 16), Channel(m, 8) - Channel(p, 8), Channel(m, 0) - Channel(p, 0)});
    }
    return added;
  }
};

double MeanDifference(const std::vector<std::array<int, 3>>& a, const std::vector<std::array<int, 3>>& b) {
  double sum = 0.0;
  for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
    for (int c = 0; c < 3; ++c) sum += std::abs(a[i][c] - b[i][c]);
  }
  return a.empty() ? 0.0 : sum / static_cast<double>(3 * a.size());
}

// How far the mirrored light may stray from the map's, in colour steps: the
// glass takes its directions at its corners and filters the map between
// texels, the check reads the nearest texel of the exact direction.
constexpr double kMirrorTolerance = 8.0;

class DeckhouseWindowsTest : public SampleSceneRenderTest {
 protected:
  // With the game's settings the level makes its reflection maps when it
  // sets up its objects; the sun deck's reflector gets one of its own. The
  // windows are seen from abeam, `height` above them.
  WindowShots ShootWindows(float height) {
    WindowShots shots;
    seaEffects_ = false;
    LoadLevelAndShip();
    CGameSettings settings;
    CSettings* const before = GetSettings();
    SetSettings(&settings);
    EXPECT_NE(settings.Display().featureFlags & kFeatureReflections, 0u);
    level_->SetUpShadowsAndReflections();
    SetSettings(before);
    CMeshInstance* deck = ship_->GetShipMesh()->FindInstance("coaster_sun_out", false);
    CReflectionManager* reflections = level_->GetReflectionManager();
    CTexture* glass = WindowTexture(deck);
    if (deck == nullptr || reflections == nullptr || glass == nullptr) {
      ADD_FAILURE() << "the sun deck, its glass or the level's reflections are missing";
      return shots;
    }
    EXPECT_GE(deck->GetReflectionIndex(), 0) << "the deck's reflector box is registered";
    EXPECT_NE(glass->material & kMaterialReflective, 0u);

    const TVector window(-7.0f, -5.05f, 4.9f);
    TCamera view = ShipView();
    view.frame.SetIdentity();
    view.frame.position = window + TVector(0, -28, height);
    view.frame.TurnTowards(window, true);
    // The first frame gives the maps their device textures; the next renders
    // the map of the reflector in view.
    Draw(view, ShotName("windows-mirrored"));
    shots.mirrored = Draw(view, ShotName("windows-mirrored"));
    const int map = reflections->GetMapTextureIndex(deck->GetReflectionIndex());
    EXPECT_GE(map, 0) << "a visible reflector gets a map";
    EXPECT_EQ(rasterizer_->GetCustomTextureState(map), 0u) << "the map is rendered";
    const float reflectivity = glass->reflectivity;
    glass->SetReflectivity(0.0f);
    shots.plain = Draw(view, ShotName("windows-plain"));
    glass->SetReflectivity(reflectivity);

    const CubeFaces cube = ReadCubeMap(*rasterizer_, map);
    EXPECT_GT(cube.size, 0u) << "the map reads back";
    const TVector outward(0.0f, -1.0f, 0.0f);
    for (float x = -20.0f; x <= 6.0f; x += 0.25f) {
      const TVector point(x, -5.06f, 4.9f);
      float sx = 0, sy = 0, sz = 0, rhw = 0;
      if (!context_->Project(context_->ToCameraSpace(point), sx, sy, sz, rhw)) continue;
      if (sx < 0 || sy < 0 || sx >= kWidth || sy >= kHeight) continue;
      shots.glass.emplace_back(static_cast<uint32_t>(sx), static_cast<uint32_t>(sy));
      const TVector ray = point - view_.frame.position;
      shots.expected.push_back(MirroredLight(cube.Lookup(ray - outward * (2.0f * ray.Dot(outward))), reflectivity));
    }
    return shots;
  }

  void RestartWorld(bool deviceMeshes) {
    StopWorld();
    StartWorld(deviceMeshes);
  }

  static CTexture* WindowTexture(CMeshInstance* deck) {
    if (deck == nullptr || deck->GetMesh() == nullptr) return nullptr;
    const MeshData* owner = deck->GetMesh()->textureOwner != nullptr ? deck->GetMesh()->textureOwner : deck->GetMesh();
    for (CTexture* texture : owner->slotTextures) {
      if (texture != nullptr && std::strstr(texture->name, "window") != nullptr) return texture;
    }
    return nullptr;
  }
};

// Views of the port windows from abeam: from a little above, the glass
// mirrors the sea near the horizon; from high above, as the player's camera
// sees the ship, the sea beyond the hull.
struct WindowView {
  const char* name;
  float height;
};
constexpr WindowView kWindowViews[] = {{"from a little above", 5.0f}, {"from high above", 16.0f}};

// The deckhouse windows mirror the ship's surroundings: the glass drawn with
// its map differs from the same glass drawn plain by the light the map holds
// where the glass looks into it, the sea (blue, never the white of a map that
// shows nothing nor the grey of the ship's own hull), and nothing else in the
// frame changes much.
TEST_P(DeckhouseWindowsTest, TheDeckhouseWindowsShowTheirReflectionMap) {
  for (const WindowView& view : kWindowViews) {
    SCOPED_TRACE(view.name);
    platform::DebugCapture debug;
    const WindowShots shots = ShootWindows(view.height);
    EXPECT_TRUE(debug.Contains("for mesh coaster_sun_out")) << debug.Text();
    ASSERT_GT(shots.glass.size(), 30u);
    const std::vector<std::array<int, 3>> added = shots.Added();
    size_t changed = 0, blue = 0;
    for (const std::array<int, 3>& rgb : added) {
      changed += rgb[0] != 0 || rgb[1] != 0 || rgb[2] != 0 ? 1 : 0;
      blue += rgb[2] > rgb[0] + 20 && rgb[2] >= rgb[1] ? 1 : 0;
    }
    EXPECT_GT(changed, shots.glass.size() * 9 / 10) << "the mirroring changes the glass";
    EXPECT_GT(blue, shots.glass.size() * 9 / 10) << "the glass mirrors the blue of the sea";
    EXPECT_LE(MeanDifference(added, shots.expected), kMirrorTolerance) << "the glass adds the map's light";
    size_t elsewhere = 0;
    for (size_t i = 0; i < shots.plain.pixels.size(); ++i) elsewhere += shots.plain.pixels[i] != shots.mirrored.pixels[i];
    EXPECT_LT(elsewhere, shots.plain.pixels.size() / 4) << "only the glass changes";
    RestartWorld(GetParam());
  }
}

// The software path mirrors as the device does: along the windows, the light
// the mirroring adds on one path parts from the other's by no more than the
// two paths' maps part where the glass looks into them.
TEST_P(DeckhouseWindowsTest, BothPathsAddTheSameMirroredLight) {
  if (!GetParam()) GTEST_SKIP() << "draws both paths from the device run";
  for (const WindowView& view : kWindowViews) {
    SCOPED_TRACE(view.name);
    const WindowShots device = ShootWindows(view.height);
    RestartWorld(false);
    const WindowShots software = ShootWindows(view.height);
    RestartWorld(true);
    ASSERT_EQ(device.glass, software.glass);
    ASSERT_GT(device.glass.size(), 30u);
    EXPECT_LE(MeanDifference(device.Added(), software.Added()),
              MeanDifference(device.expected, software.expected) + kMirrorTolerance);
  }
}

INSTANTIATE_TEST_SUITE_P(Paths, DeckhouseWindowsTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& path) { return path.param ? "Device" : "Software"; });

float g_sceneClock = 0.0f;

// The sun casts the harbour gate's door onto the eastern island: once the
// level's shadow pass has run and the shadow has faded in, the grass where
// the door's shadow falls is darker than it was, and the grass a few metres
// off keeps its colour.
TEST_P(SampleSceneRenderTest, TheGatesDoorCastsItsShadowOnTheIslandInTheSun) {
  InstallActorFactory();
  GetMeshInstanceHooks().worldTime = [] { return g_sceneClock; };
  LoadLevelAndShip();
  CGameSettings settings;  // shadow detail at its highest
  CSettings* const before = GetSettings();
  SetSettings(&settings);
  level_->SetUpShadowsAndReflections();
  SetSettings(before);
  ASSERT_EQ(level_->GetDoors().size(), 1u) << "the gate's door is a structure of the level";
  const auto* door = dynamic_cast<CBoundedObject*>(level_->GetDoors()[0]);
  ASSERT_NE(door, nullptr);
  const LightEntry* sun = nullptr;
  for (const LightEntry& entry : level_->lightManager->entries) {
    if (entry.light->kind == kLightDirectional && (entry.light->flags & light_flags::kShadows) != 0) sun = &entry;
  }
  ASSERT_NE(sun, nullptr) << "the level's sun lets objects cast shadows";

  // Where the sun's ray through the door's middle meets the ground the door stands on.
  const TVector ray = sun->light->GetWorld().GetAxis(0);
  ASSERT_LT(ray.z, 0.0f);
  const TVector middle = door->Bounds.min + door->Bounds.GetSize() * 0.5f;
  const TVector shadow = middle + ray * ((middle.z - door->Bounds.min.z) / -ray.z);
  const TVector sunlit = shadow + TVector(3.0f, -4.0f, 0.0f);
  TCamera view = ShipView();
  view.frame.SetIdentity();
  view.frame.position = shadow + TVector(6.0f, 10.0f, 8.0f);
  view.frame.TurnTowards((shadow + sunlit) * 0.5f, true);
  const auto pixelAt = [this](const Frame& frame, const TVector& p) {
    float sx = 0, sy = 0, sz = 0, rhw = 0;
    EXPECT_TRUE(context_->Project(context_->ToCameraSpace(p), sx, sy, sz, rhw));
    EXPECT_TRUE(sx >= 0 && sy >= 0 && sx < kWidth && sy < kHeight) << sx << ", " << sy;
    return frame.At(std::clamp(static_cast<uint32_t>(sx), 0u, kWidth - 1), std::clamp(static_cast<uint32_t>(sy), 0u, kHeight - 1));
  };

  const Frame plain = Draw(view, ShotName("gate-without-shadows"));
  const uint32_t plainShadow = pixelAt(plain, shadow), plainSunlit = pixelAt(plain, sunlit);
  Frame shaded;
  // The new shadow fades in over a second of world time.
  for (int step = 0; step < 4; ++step) {
    shaded = Draw(view, ShotName("gate-door-shadow"));
    g_sceneClock += 0.5f;
  }
  bool cast = false;
  for (const auto& caster : level_->GetShadowManager()->GetCasters()) cast = cast || caster->GetTarget() == door;
  EXPECT_TRUE(cast) << "a caster serves the door";
  const auto brightness = [](uint32_t rgb) { return Channel(rgb, 16) + Channel(rgb, 8) + Channel(rgb, 0); };
  EXPECT_LT(brightness(pixelAt(shaded, shadow)), brightness(plainShadow) * 3 / 4)
      << std::hex << pixelAt(shaded, shadow) << " was " << plainShadow;
  EXPECT_NEAR(brightness(pixelAt(shaded, sunlit)), brightness(plainSunlit), 12)
      << std::hex << pixelAt(shaded, sunlit) << " was " << plainSunlit;
}

// A mark a guest leaves on the deck: the ship's mark texture lies flat on the
// viewed deck's open floor where the mark is, and the floor a metre off
// keeps its colour.
TEST_P(SampleSceneRenderTest, AMarkOnTheViewedDeckShowsWhereItLies) {
  seaEffects_ = false;
  RegisterTextureLoaders(*world_->GetResourceRegistry());  // the mark's texture, as the program has it
  LoadLevelAndShip();
  const int32_t viewed = ship_->GetViewedDeck();
  const CDeck* deck = ship_->GetDeck(static_cast<size_t>(viewed));
  ASSERT_NE(deck, nullptr);
  const CWalkGrid& grid = deck->GetWalkGrid();
  // The open floor cell nearest the middle of the deck's open floor (cells are a metre square).
  std::vector<TVector> open;
  TVector sum;
  for (int32_t x = 0; x < grid.Width(); ++x) {
    for (int32_t y = 0; y < grid.Height(); ++y) {
      const WalkGridCell& cell = *grid.At(x, y);
      if (!cell.IsWalkable() || (cell.Flags & walk_cell::kOpen) == 0) continue;
      open.push_back(grid.Box().min + TVector(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f, 0.0f));
      sum = sum + open.back();
    }
  }
  ASSERT_FALSE(open.empty()) << "the viewed deck has open floor";
  const TVector middle = sum * (1.0f / static_cast<float>(open.size()));
  TVector at = open.front();
  for (const TVector& p : open) {
    if ((p - middle).Length() < (at - middle).Length()) at = p;
  }
  at.z = grid.FloorHeight();
  const TVector markCentre = at + TVector(0.385f, 0.0f, 0.15f);
  const TVector floorBeside = at + TVector(0.385f, 1.0f, 0.0f);

  TCamera view = ShipView();
  view.frame.SetIdentity();
  view.frame.position = markCentre + TVector(0.0f, -5.0f, 14.0f);
  view.frame.TurnTowards(markCentre, true);
  const Frame bare = Draw(view, ShotName("deck-without-mark"));
  auto mark = std::make_unique<DeckDecal>();
  mark->Placement.position = at;
  mark->DeckIndex = viewed;
  ship_->AddDeckDecal(std::move(mark));
  const Frame marked = Draw(view, ShotName("deck-mark"));

  const auto pixelAt = [this](const Frame& frame, const TVector& p) {
    float sx = 0, sy = 0, sz = 0, rhw = 0;
    EXPECT_TRUE(context_->Project(context_->ToCameraSpace(p), sx, sy, sz, rhw));
    return frame.At(std::clamp(static_cast<uint32_t>(sx), 0u, kWidth - 1), std::clamp(static_cast<uint32_t>(sy), 0u, kHeight - 1));
  };
  const auto distance = [](uint32_t a, uint32_t b) {
    return std::abs(Channel(a, 16) - Channel(b, 16)) + std::abs(Channel(a, 8) - Channel(b, 8)) +
           std::abs(Channel(a, 0) - Channel(b, 0));
  };
  EXPECT_GT(distance(pixelAt(marked, markCentre), pixelAt(bare, markCentre)), 40)
      << std::hex << pixelAt(marked, markCentre) << " over " << pixelAt(bare, markCentre);
  EXPECT_EQ(pixelAt(marked, floorBeside), pixelAt(bare, floorBeside));
}

INSTANTIATE_TEST_SUITE_P(Paths, SampleSceneRenderTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& path) { return path.param ? "Device" : "Software"; });

}  // namespace

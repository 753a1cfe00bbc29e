/*
 * Starts the game, runs its frame loop and takes it down again. Run makes the start-up checks and
 * calls Open, which creates the window and lets InitGame build settings, world and rendering
 * device; the loop then advances the frame clock and pumps window messages in turn. The clock and
 * the display modes work on the shell through its host and target interfaces, so the members they
 * reach must be in place before the first frame. ShutdownGame undoes InitGame in a fixed order and
 * sets quit_, which PumpMessages reports back to the loop.
 */
#include "game/GameShell.h"

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "actors/AIManager.h"
#include "actors/ActorFactory.h"
#include "actors/Creature.h"
#include "actors/PickupItem.h"
#include "actors/Radar.h"
#include "actors/Vehicle.h"
#include "actors/VehicleHandling.h"
#include "framework/DebugSwitches.h"
#include "framework/FileUtils.h"
#include "framework/GameWorld.h"
#include "framework/InputMan.h"
#include "framework/Settings.h"
#include "framework/ShellDisplayModes.h"
#include "framework/Win32KeyboardSampler.h"
#include "framework/Win32MouseSampler.h"
#include "game/DisplayModes.h"
#include "screens/frontend/GameStarter.h"
#include "screens/frontend/SplashScreens.h"
#include "screens/ingame/IngameInterface.h"
#include "screens/voyage/VoyageScreensInstall.h"
#include "screens/windows/IngameWindows.h"
#include "game/GameFrameWorld.h"
#include "game/RasterizerAdapter.h"
#include "platform/Clock.h"
#include "platform/InstallDirectory.h"
#include "platform/MessageBox.h"
#include "platform/Process.h"
#include "platform/Random.h"
#include "platform/SingleInstance.h"
#include "platform/SystemInfo.h"
#include "platform/gfx/DeviceWindow.h"
#include "mesh/MeshData.h"
#include "mesh/MeshDataOps.h"
#include "mesh/MeshInstance.h"
#include "mesh/MeshInstanceServices.h"
#include "mesh/MeshPhysicsServices.h"
#include "level/GameLevel.h"
#include "level/LevelDebugKeys.h"
#include "game/ParamEditorOpener.h"
#include "game/ParamEditorScene.h"
#include "level/ParamManager.h"
#include "mesh/MeshSectionTable.h"
#include "mesh/MeshTerrainServices.h"
#include "net/NetServices.h"
#include "particles/AttachParticles.h"
#include "particles/ParticleWorldServices.h"
#include "particles/PrecipitationParticles.h"
#include "people/BoatCharacter.h"
#include "people/Guest.h"
#include "people/InteractionUsePointServices.h"
#include "particles/ParticleSystemDesc.h"
#include "particles/SceneParticleView.h"
#include "render/TextureCache.h"
#include "render/TextureResources.h"
#include "scene/RenderContext.h"
#include "ship/BoatGameWorld.h"
#include "ship/GuestRoom.h"
#include "scene/SceneDeviceServices.h"
#include "scene/SceneServices.h"
#include "sound/SoundMan.h"
#include "spatial/PhysicsModel.h"
#include "spatial/VisibilityCondition.h"
#include "ui/LoadScreenSprite.h"
#include "ui/MouseCursor.h"
#include "ui/UIContainerAdapter.h"
#include "ui/text3d/TextureFontRegistry.h"

namespace {

constexpr const char* kWindowTitle = "Solvantis";

// The loaders and services that later folders plug into the engine's earlier
// ones: meshes and their models through the registry, the mesh side of the
// spatial code, and the mesh loader's preparation steps.
void InstallEngineServices(CResourceRegistry& registry, CRenderContext& context) {
  RegisterMeshLoader(registry);
  RegisterTextureLoaders(registry);
  InstallMeshDataOpsHooks();
  InstallMeshSurfaceServices();
  InstallMeshSectionHooks();
  InstallMeshInstanceServices();
  InstallMeshPhysicsServices();
  RegisterPhysicsModelBuilder(registry);
  RegisterVehicleModelBuilder(registry);
  InstallSceneServices();
  InstallDeviceMeshes(true);
  // Regions the visibility network hides are culled with their objects.
  SetConditionEvaluator(&GetVisibilityConditionEvaluator());
  RegisterGameLevelType();
  RegisterVehicleType();
  RegisterCreatureType();
  RegisterPickupType();
  InstallActorFactory();
  InstallGuestRooms();
  InstallBoatCharacterHooks();
  InstallGuestHooks();
  InstallIngameWindows();
  RegisterParticleLoader(registry);
  InstallParticleAttachFactory();
  InstallPrecipitationParticleFactory();
  // The view is given the address of a context that the world owns, so ShutdownGame passes null
  // here before it destroys the world.
  InstallSceneParticleView(&context);
  InstallParticleWorldServices();
  // The world is looked up at each call instead of being captured, so the hook answers 0 when
  // there is none.
  GetMeshInstanceHooks().worldTime = [] {
    CGameWorld* world = GetGameWorld();
    return world ? static_cast<float>(world->GetWorldTime()) : 0.0f;
  };
}

// The system cursor is hidden while the game draws its own.
void SyncSystemCursor(CGameWorld* world) {
  // Without a world, or with a world that has no cursor, the system cursor is shown, so the player
  // is not left without a pointer.
  MouseCursorService* cursor = world ? world->GetMouseCursor() : nullptr;
  platform::ShowSystemCursor(cursor == nullptr || !cursor->IsVisible());
}

}  // namespace

CGameShell::CGameShell() = default;

// Covers a shell whose owner called Open without Run. After an earlier shutdown the call returns
// at once, because the world is already gone.
CGameShell::~CGameShell() { ShutdownGame(); }

// The exit code is 0 on every path, including a second start, too little memory and a window that
// could not be made.
int CGameShell::Run() {
  const std::string folder = platform::ExecutableDirectory();
  instance_ = std::make_unique<platform::SingleInstance>(folder.empty() ? std::string(".") : folder);
  if (!instance_->IsFirst()) {
    DebugPrintf("Solvantis: already running; asked the running game to show its window\n");
    return 0;
  }
  platform::SleepMilliseconds(0);
  if (!CheckMemory()) return 0;
  WriteInstallDirectory();

  if (!Open()) return 0;
  while (clock_.FrameTick()) {
    // False means that ShutdownGame has already run, so nothing after this point may count on the
    // world, the settings or the frame world.
    if (!PumpMessages()) return 0;
    SyncSystemCursor(world_.get());
    if (instance_->TakeRaiseRequest()) {
      DebugPrintf("Solvantis: a second start asked for the window\n");
      window_->Raise();
    }
    // Frames come at most every 33 ms of scaled time and one refresh of the
    // display apart: between them the loop rests instead of spinning a core.
    platform::SleepMilliseconds(clock_.RanFrame() ? 0 : 1);
  }
  return 0;
}

bool CGameShell::Open() {
  window_ = platform::Window::Create(kWindowTitle, clientWidth_, clientHeight_, false);
  if (!window_) return false;
  DebugPrintf("Solvantis: window %u x %u\n", clientWidth_, clientHeight_);
  window_->Show();
  if (!PumpMessages()) return false;
  InitGame();
  return true;
}

bool CGameShell::CheckMemory() {
  // Trial allocations prove nothing where memory is overcommitted; the
  // installed total is measured against the same amounts.
  const uint64_t memory = platform::PhysicalMemoryBytes();
  // A total of zero is taken as unknown and does not hold up the start.
  if (memory == 0) return true;
  // Below 190,000,000 bytes the start ends here. From there up to 249,999,999 the player only gets
  // a notice: 200,000,000 passes this test, fails the next one and still answers true.
  if (memory < kRequiredMemory) {
    platform::ShowMessageBox("Not enough memory available",
                             "Close other applications and free up hard drive space and try again.");
    return false;
  }
  if (memory < kRecommendedMemory) {
    platform::ShowMessageBox("Low memeory",
                             "You will be allowed to continue, however for best results close other applications "
                             "and free up hard drive space and try again.");
  }
  return true;
}

void CGameShell::WriteInstallDirectory() {
  // The folder comes from the executable's own path, never from the command line.
  const std::string folder = platform::ExecutableDirectory();
  if (folder.empty()) return;
  std::error_code error;
  // Relative paths, such as the movie's "captures/movie.avi", resolve against this folder, so it
  // is set before Open. This overload reports through the error code instead of throwing; a
  // failure is logged and the start goes on.
  std::filesystem::current_path(folder, error);
  if (error) DebugPrintf("Solvantis: cannot work in '%s'\n", folder.c_str());
  platform::WriteInstallDirectory(folder);
}

bool CGameShell::PumpMessages() {
  // Events come back to this object while the call runs, so OnClose can destroy the world inside
  // it. That is why quit_ is read only afterwards.
  if (window_) window_->PumpEvents(*this);
  if (!quit_) return true;
  ShutdownGame();
  return false;
}

void CGameShell::InitGame() {
  // Settings come first: the F12 check, the window style, the world and the display modes all use
  // them.
  settings_ = std::make_unique<CGameSettings>();
  settings_->Load();
  CDisplayModes::ToggleFullScreenIfF12Held(*settings_);
  if (settings_->Display().fullScreen != 0) window_->SetPopupStyle();
  platform::SeedRandom(platform::TimeGetTime() + kClockOffset);
  // The system cursor stays visible until the game draws its own.

  WorldServiceFactories services;
  services.makeInput = [](void* instance, void* window) -> std::unique_ptr<InputService> {
    auto input = std::make_unique<CInputMan>();
    input->CreateSamplers(instance, window);
    return input;
  };
  services.makeRenderContext = [this]() -> std::unique_ptr<RenderContextService> {
    auto context = std::make_unique<CRenderContext>();
    // Ownership goes to the caller and the shell keeps a bare pointer. The world's construction
    // has to call this factory, because InitGame dereferences renderContext_ right after it.
    renderContext_ = context.get();
    return context;
  };
  services.makeCursor = [](const std::string& path) -> std::unique_ptr<MouseCursorService> {
    return std::make_unique<CMouseCursor>(path);
  };
  services.makeSound = [] { return std::make_unique<CSoundMan>(); };
  InstallUIServices(services);
  InstallLevelLoadScreenArt();
  InstallParamEditorScene();
  InstallTextureFontRegistry(services);
  AddRadarServices(services);
  InstallNetServices(services);
  services.makeParamManager = [] { return std::make_unique<CParamManager>(); };
  services.debugSwitches.initDebugSwitches = [] { InitDebugSwitches(); };
  services.debugSwitches.checkCodeWords = [this](const InputEvent& event) {
    CheckCodeWords(event);
    CheckParamEditorKey(event);
    // The movie-capture switch sets the world's movie mode: from then on
    // every frame goes to the movie.
    if (FrameCaptureSwitch != 0 && world_ != nullptr) world_->SetMovieMode(true);
  };
  editorPaths_ = MakeParamEditorPathKeeper();
  // The factories are moved into the world, so each of them has to be filled in above; one set
  // after this line would not reach it.
  world_ = std::make_unique<CBoatGameWorld>(window_->Handle(), nullptr, settings_.get(), std::move(services));
  // Needs the resource registry and the render context, and both exist only once the world has
  // been built.
  InstallEngineServices(*world_->GetResourceRegistry(), *renderContext_);
  InstallInteractionServices();
  InstallFrontEndGameStarter(world_.get());
  InstallIngameInterface();
  InstallVoyageScreens();
  InstallLevelTitleSetter([this](const char* title) { window_->SetTitle(title); });

  displayModes_ = std::make_unique<CDisplayModes>(*this, *settings_);
  SetShellDisplayModes(displayModes_.get());
  displayModes_->InitRenderDevice();
  // The frame world copies the rasterizer_ pointer as it stands now, so the device is initialised
  // first. A later change of the member would not reach that copy.
  frameWorld_ = std::make_unique<CGameFrameWorld>(*world_, *renderContext_, rasterizer_, *settings_, *window_);
  world_->InsertLayerAtBottom(new CVRNHSplashScreenLogic());
  SetFrameTimeBase(platform::TimeGetTime() + kClockOffset);
  clock_.Pacer().SetRefreshRate(window_->RefreshRate());
  DebugPrintf("Solvantis: frames paced to %u a second\n", clock_.Pacer().GetRefreshRate());
  window_->Show();
}

CD3DRasterizer* CGameShell::Rasterizer() { return rasterizer_ ? &rasterizer_->Rasterizer() : nullptr; }

// Until AttachRasterizer runs, pendingRasterizer_ owns the adapter; rasterizer_ is the bare
// pointer that stays usable after ownership has moved on.
void CGameShell::CreateRasterizer() {
  pendingRasterizer_ = std::make_unique<CRasterizerAdapter>();
  rasterizer_ = pendingRasterizer_.get();
}

void CGameShell::AttachRasterizer() {
  if (!renderContext_ || !rasterizer_) return;
  // Only the first call after CreateRasterizer hands over ownership, since the move leaves
  // pendingRasterizer_ empty. A repeated call skips this step and just gives the context the inner
  // rasterizer again, together with the environment it already has.
  if (pendingRasterizer_) renderContext_->AttachRasterizer(std::move(pendingRasterizer_));
  renderContext_->AttachRasterizer(&rasterizer_->Rasterizer(), renderContext_->GetEnvironment());
}

void CGameShell::SetLodScale(float scale) {
  if (renderContext_) renderContext_->SetLodScale(scale);
}

platform::gfx::WindowHandle CGameShell::Window() { return platform::gfx::ToWindowHandle(window_->Handle()); }

void CGameShell::ShowWindow() { window_->Show(); }

void CGameShell::ShutdownGame() {
  // The world stands for a running game. The clock, the window's close event, PumpMessages and the
  // destructor can all lead here, and after the first shutdown the others find no world and do
  // nothing.
  if (!world_) return;
  if (frameWorld_) DebugPrintf("Solvantis: %u frames\n", frameWorld_->GetRenderCount());
  // While the sound manager still exists: the world's destruction takes it down.
  world_->GetSoundManager()->CallMusicRoutine("DM_all_music_stop");
  // The hooks are emptied while the objects behind them still exist, so that no call during the
  // teardown reaches a destroyed world, context or window title.
  SetShellDisplayModes(nullptr);
  InstallFrontEndGameStarter(nullptr);
  InstallLevelTitleSetter(nullptr);
  UninstallSceneServices();
  InstallSceneParticleView(nullptr);
  GetMeshInstanceHooks().worldTime = nullptr;
  // Has to come before the world is reset, because the render context dies with it.
  if (renderContext_) renderContext_->SetRasterizer(nullptr);
  // Holds references to the world, the render context and the settings, so it goes before all
  // three.
  frameWorld_.reset();
  world_.reset();
  editorPaths_.reset();
  displayModes_.reset();
  // Both objects went with the world. Clearing the pointers lets SetLodScale, AttachRasterizer and
  // Rasterizer take their null branches instead of following dangling ones.
  renderContext_ = nullptr;
  rasterizer_ = nullptr;
  settings_.reset();
  DebugPrintf("Program should quit normally now...\n");
  // SyncSystemCursor may have hidden it during the last frame.
  platform::ShowSystemCursor(true);
  quit_ = true;
}

uint32_t CGameShell::TimeGetTime() { return platform::TimeGetTime(); }

bool CGameShell::HasFocus() { return window_ && window_->HasFocus(); }

// Null before InitGame has finished and again after shutdown, so a caller must be ready for having
// no world to run.
FrameWorld* CGameShell::GetFrameWorld() { return world_ ? frameWorld_.get() : nullptr; }

void CGameShell::OnKey(const platform::KeyMessage& key) {
  // Open pumps messages once before InitGame sets up the input, so there may be no sampler yet;
  // the key is then dropped.
  if (CWin32KeyboardSampler* keyboard = CWin32KeyboardSampler::Current()) {
    keyboard->OnKey(key.virtualKey, key.character, key.released, key.repeat);
  }
}

void CGameShell::OnMouseButton(uint32_t button, bool released) {
  if (CWin32MouseSampler* mouse = CWin32MouseSampler::Current()) mouse->OnButton(button, released);
}

void CGameShell::OnMouseWheel(int32_t delta) {
  if (CWin32MouseSampler* mouse = CWin32MouseSampler::Current()) mouse->OnWheel(delta);
}

void CGameShell::OnActivate(bool active) {
  if (world_) world_->OnActivate(active);
}

// Only records the size. Open reads it when it creates the window, and nothing here resizes the
// rendering device.
void CGameShell::OnSize(uint32_t width, uint32_t height) {
  clientWidth_ = width;
  clientHeight_ = height;
}

// Runs inside PumpEvents, so the shutdown leaves window_ alive and the pump can return through it.
void CGameShell::OnClose() { ShutdownGame(); }

#pragma once
// The program's shell: the start-up checks, the main window, the start-up of
// settings, world and rendering device, the main loop around the frame clock
// and the orderly shutdown.
#include <cstdint>
#include <memory>

#include "framework/FrameClock.h"
#include "game/DisplayModes.h"
#include "platform/Window.h"

class CGameSettings;
class CAIManager;
class CGameWorld;
class CRenderContext;
class CRasterizerAdapter;
class CGameFrameWorld;
namespace platform {
class SingleInstance;
}

class CGameShell final : public FrameClockHost, public platform::WindowEvents, public DisplayModeTarget {
 public:
  static constexpr uint32_t kClientWidth = 800;
  static constexpr uint32_t kClientHeight = 600;
  static constexpr uint64_t kRequiredMemory = 190000000;
  // The second test block is asked for while the first is held.
  static constexpr uint64_t kRecommendedMemory = 190000000 + 60000000;

  CGameShell();
  ~CGameShell() override;
  CGameShell(const CGameShell&) = delete;
  CGameShell& operator=(const CGameShell&) = delete;

  // The whole run; answers the exit code.
  int Run();
  // The window and the game in the working folder, without the start-up
  // checks and the main loop (which Run adds); false without a window or
  // when the quit request came first.
  bool Open();

  // FrameClockHost
  uint32_t TimeGetTime() override;
  bool HasFocus() override;
  FrameWorld* GetFrameWorld() override;
  void Shutdown() override { ShutdownGame(); }

  // platform::WindowEvents
  void OnKey(const platform::KeyMessage& key) override;
  void OnMouseButton(uint32_t button, bool released) override;
  void OnMouseWheel(int32_t delta) override;
  void OnActivate(bool active) override;
  void OnSize(uint32_t width, uint32_t height) override;
  void OnClose() override;

  // DisplayModeTarget
  CD3DRasterizer* Rasterizer() override;
  void CreateRasterizer() override;
  void AttachRasterizer() override;
  void SetLodScale(float scale) override;
  platform::gfx::WindowHandle Window() override;
  void ShowWindow() override;

 private:
  bool CheckMemory();
  void WriteInstallDirectory();
  // False when the quit request arrived while pumping.
  bool PumpMessages();
  void InitGame();
  void ShutdownGame();

  std::unique_ptr<platform::SingleInstance> instance_;
  std::unique_ptr<platform::Window> window_;
  std::unique_ptr<CGameSettings> settings_;
  // Outlives the world, whose levels hold paths it keeps.
  std::unique_ptr<CAIManager> editorPaths_;
  std::unique_ptr<CGameWorld> world_;
  CRenderContext* renderContext_ = nullptr;  // owned by the world
  CRasterizerAdapter* rasterizer_ = nullptr;  // owned by the render context
  // Made before the render context takes it.
  std::unique_ptr<CRasterizerAdapter> pendingRasterizer_;
  std::unique_ptr<CDisplayModes> displayModes_;
  std::unique_ptr<CGameFrameWorld> frameWorld_;
  CFrameClock clock_{*this};
  uint32_t clientWidth_ = kClientWidth;
  uint32_t clientHeight_ = kClientHeight;
  bool quit_ = false;
};

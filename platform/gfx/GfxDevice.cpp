/*
 * Supplies the starting values of render and texture stage states, chooses which graphics system
 * gets created, holds the video memory setting and ends the process on a fatal error. The factory
 * and the memory setting are process-wide, and a new factory affects only later CreateSystem
 * calls.
 */
#include "platform/gfx/GfxDevice.h"

#include <SDL.h>

#include <cstdlib>
#include <string>

#include "platform/DebugSink.h"
#include "platform/gfx/GlDevice.h"

namespace platform::gfx {
namespace {

// Built on first call, so even a static initialiser elsewhere can install a factory. It starts
// empty, which CreateSystem takes as the OpenGL default.
SystemFactory& Factory() {
  static SystemFactory factory;
  return factory;
}

uint32_t& VideoMemory() {
  static uint32_t bytes = kDefaultVideoMemoryBytes;
  return bytes;
}

}  // namespace

uint32_t DefaultRenderState(RenderState state) {
  switch (state) {
    case RenderState::ZEnable: return 1;
    case RenderState::FillMode: return kFillSolid;
    case RenderState::ShadeMode: return kShadeGouraud;
    case RenderState::ZWriteEnable: return 1;
    case RenderState::SrcBlend: return kBlendOne;
    case RenderState::DestBlend: return kBlendZero;
    case RenderState::CullMode: return kCullCounterClockwise;
    case RenderState::ZFunc: return kCmpLessEqual;
    case RenderState::AlphaFunc: return kCmpAlways;
    case RenderState::FogEnd: return 0x3F800000u;  // 1.0f
    case RenderState::TextureFactor: return 0xFFFFFFFFu;
    case RenderState::Lighting: return 1;
    case RenderState::ColorVertex: return 1;
    case RenderState::DiffuseMaterialSource: return kMaterialSourceColor1;
    case RenderState::SpecularMaterialSource: return kMaterialSourceColor2;
    // Unlisted switches such as AlphaBlendEnable and FogEnable start off; for FogStart, 0 is also
    // the bit pattern of 0.0f.
    default: return 0;
  }
}

// Only stage 0 starts active; later stages are disabled. Each stage reads the coordinate set of
// its own number, so stage 2 gives 2.
uint32_t DefaultStageState(uint32_t stage, StageState state) {
  switch (state) {
    case StageState::ColorOp: return stage == 0 ? kTopModulate : kTopDisable;
    case StageState::ColorArg1:
    case StageState::AlphaArg1: return kTaTexture;
    case StageState::ColorArg2:
    case StageState::AlphaArg2: return kTaCurrent;
    case StageState::AlphaOp: return stage == 0 ? kTopSelectArg1 : kTopDisable;
    case StageState::TexCoordIndex: return stage;
    case StageState::AddressU:
    case StageState::AddressV: return kTaddressWrap;
    case StageState::MagFilter:
    case StageState::MinFilter: return kFilterPoint;
    default: return 0;
  }
}

SystemPtr CreateSystem() {
  if (Factory()) return Factory()();
  return CreateGlSystem();
}

void SetSystemFactory(SystemFactory factory) { Factory() = std::move(factory); }

void SetVideoMemorySetting(uint32_t bytes) { VideoMemory() = bytes; }
uint32_t GetVideoMemorySetting() { return VideoMemory(); }

void FatalExit(const char* caption, const char* text) {
  // Written before the box, which blocks until dismissed.
  DebugSinkWrite(std::string(caption) + ": " + text + "\n");
  const bool haveDisplay = std::getenv("DISPLAY") != nullptr || std::getenv("WAYLAND_DISPLAY") != nullptr;
  if (haveDisplay) SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, caption, text, nullptr);
  // Static destructors still run here, but those of locals on the callers' stacks do not.
  std::exit(EXIT_FAILURE);
}

}  // namespace platform::gfx

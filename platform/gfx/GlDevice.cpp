/*
 * Implements the graphics device and the system that creates it on an OpenGL 3.3 core context made
 * through SDL. Setters store their values in one block of inputs; a clear or draw is checked, made
 * into a command and given to Submit, which runs it at once or lets the frame-reuse logic put it
 * off. Running a draw turns the inputs into a linked program, a vertex layout, GL state, uniforms
 * and textures. The frame lives in an offscreen framebuffer, which locks read and write through a
 * CPU image and Present flips into the window. Code that reads the frame, or changes what a
 * put-off command draws from, settles the frame first.
 */
#include "platform/gfx/GlDevice.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/DebugSink.h"
#include "platform/DriverResidency.h"
#include "platform/gfx/ContentHash.h"
#include "platform/gfx/DrawCommand.h"
#include "platform/gfx/FrameImage.h"
#include "platform/gfx/FrameReuse.h"
#include "platform/gfx/GlBuffer.h"
#include "platform/gfx/GlKeptFrame.h"
#include "platform/gfx/GlPassQueries.h"
#include "platform/gfx/GlPixels.h"
#include "platform/gfx/GlPositionCapture.h"
#include "platform/gfx/GlPrograms.h"
#include "platform/gfx/GlState.h"

namespace platform::gfx {
namespace {

// A window handle is the SDL_Window pointer under another type. The step through void* is what
// lets static_cast turn one pointer type into the other.
SDL_Window* ToSdl(WindowHandle window) { return static_cast<SDL_Window*>(static_cast<void*>(window)); }

void GlLog(const std::string& text) { DebugSinkWrite("GlDevice: " + text + "\n"); }

#ifdef NDEBUG
// While this is false, the && in GlResult stops before glGetError, so release builds report kOk
// for a call that GL itself refused. Refusals found by the device's own checks are reported in
// both kinds of build, and AllocateGlTexture asks GL directly in both.
constexpr bool kCheckGlErrors = false;
#else
// glGetError hands out an error flag raised at some earlier time and clears it. A GlResult that
// fails may therefore be reporting an unchecked call made before the one it follows.
constexpr bool kCheckGlErrors = true;
#endif

// Asking GL for its errors waits for the GPU, so only debug builds ask after
// each call that can fail.
Result GlResult() { return kCheckGlErrors && glGetError() != GL_NO_ERROR ? kErrInvalidCall : kOk; }

// Render states are 32-bit words, and the fog distances are floats stored by their bit pattern.
// Copying the bytes gets the float back without converting the number: 0x3F800000 gives 1.0f,
// where a cast would give 1065353216.0f.
float FloatBits(uint32_t bits) {
  float value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

// The word holds alpha in its top byte, then red, green and blue, while `out` is in R, G, B, A
// order. For example 0x80FF0000 gives 1, 0, 0 and 128 / 255, about 0.502.
void ColourToFloats(uint32_t argb, float out[4]) {
  out[0] = static_cast<float>((argb >> 16) & 0xFF) / 255.0f;
  out[1] = static_cast<float>((argb >> 8) & 0xFF) / 255.0f;
  out[2] = static_cast<float>(argb & 0xFF) / 255.0f;
  out[3] = static_cast<float>(argb >> 24) / 255.0f;
}

// ---------------------------------------------------------------------------
// Display modes.

uint32_t FormatFromSdl(uint32_t sdlFormat) {
  // RGB24 has to be caught by name: its 24 bits per pixel would pass the depth test below and come
  // out as X8R8G8B8, a layout with a fourth byte.
  switch (sdlFormat) {
    case SDL_PIXELFORMAT_RGB565: return kFormatR5G6B5;
    case SDL_PIXELFORMAT_RGB555: return kFormatX1R5G5B5;
    case SDL_PIXELFORMAT_RGB24: return kFormatR8G8B8;
    default: break;
  }
  // Layouts without a case of their own are sorted by colour depth alone. SDL_PIXELFORMAT_ARGB8888
  // has 32 bits and becomes X8R8G8B8; an 8-bit palette format matches nothing and becomes
  // kFormatUnknown, which AddModeAtBothDepths leaves out of the list.
  const int bits = SDL_BITSPERPIXEL(sdlFormat);
  if (bits == 15) return kFormatX1R5G5B5;
  if (bits == 16) return kFormatR5G6B5;
  if (bits >= 24) return kFormatX8R8G8B8;
  return kFormatUnknown;
}

// The frame is drawn into an offscreen image whatever the screen's depth, so
// every screen mode is offered at both colour depths: a 16-bit back buffer
// keeps its 16-bit layout wherever the engine sees pixels (the lock).
void AddModeAtBothDepths(const SDL_DisplayMode& sdl, std::vector<DisplayMode>& modes) {
  DisplayMode mode{static_cast<uint32_t>(sdl.w), static_cast<uint32_t>(sdl.h), static_cast<uint32_t>(sdl.refresh_rate),
                   FormatFromSdl(sdl.format)};
  if (mode.format == kFormatUnknown) return;
  modes.push_back(mode);
  DisplayMode twin = mode;
  // A 16-bit mode gets a 32-bit twin and a deeper one, R8G8B8 included, gets R5G6B5. A 1024 x 768
  // screen mode in X8R8G8B8 is thus listed twice in a row, the second time as R5G6B5 with the same
  // size and refresh rate.
  twin.format = (mode.format == kFormatR5G6B5 || mode.format == kFormatX1R5G5B5) ? kFormatX8R8G8B8 : kFormatR5G6B5;
  modes.push_back(twin);
}

// The list is built anew on each call, with SDL's order kept and each accepted screen mode filling
// two neighbouring entries. GetAdapterModeCount and EnumAdapterMode both come here, so an index
// means the same mode in both only while SDL reports the same modes.
std::vector<DisplayMode> ListModes(int display) {
  std::vector<DisplayMode> modes;
  const int count = SDL_GetNumDisplayModes(display);
  for (int i = 0; i < count; ++i) {
    SDL_DisplayMode sdl;
    if (SDL_GetDisplayMode(display, i, &sdl) == 0) AddModeAtBothDepths(sdl, modes);
  }
  // A display server may list no modes at all (an X server whose mode query
  // failed, as Xvfb's sometimes does while other clients start): the game
  // still runs in a window on the desktop's mode.
  SDL_DisplayMode desktop;
  if (modes.empty() && SDL_GetDesktopDisplayMode(display, &desktop) == 0) AddModeAtBothDepths(desktop, modes);
  return modes;
}

bool IsSupportedDepth(uint32_t format) {
  return format == kFormatD16 || format == kFormatD16Lockable || format == kFormatD24X8 || format == kFormatD24S8;
}

// 16-bit depth; the others are kept as 24-bit depth with 8 of stencil.
bool IsShallowDepth(uint32_t format) { return format == kFormatD16 || format == kFormatD16Lockable; }

// ---------------------------------------------------------------------------
// Surfaces.

// Whether the current context reads S3TC blocks; DXT3 textures exist only
// then (without it the texture cache takes an uncompressed layout).
bool& S3tcAvailable() {
  // One flag serves the whole process. Init writes it through the returned reference once a
  // context is current, since the extension can't be asked for earlier; until then IsTextureFormat
  // refuses DXT3.
  static bool available = false;
  return available;
}

// CheckDeviceFormat, CreateTextureObject and CreateImageSurface all accept formats by this list. A
// format added here also needs UnpackPixels and PackPixels to know its layout, because the
// uncompressed ones are stored in GL as 32-bit pixels and converted on each copy.
bool IsTextureFormat(uint32_t format) {
  switch (format) {
    case kFormatA8R8G8B8:
    case kFormatX8R8G8B8:
    case kFormatR5G6B5:
    case kFormatX1R5G5B5:
    case kFormatA1R5G5B5:
    case kFormatA4R4G4B4:
    case kFormatX4R4G4B4:
    case kFormatA8R3G3B2: return true;
    case kFormatDXT3: return S3tcAvailable();
    default: return false;
  }
}

// AllocateGlTexture gives a render target the same GL_RGBA8 storage whichever of these formats is
// named. An R5G6B5 target is therefore drawn at 8 bits a channel and reduced to 16 bits a pixel
// when ReadLevel copies it to system memory.
bool IsRenderTargetFormat(uint32_t format) {
  return format == kFormatA8R8G8B8 || format == kFormatX8R8G8B8 || format == kFormatR5G6B5;
}

constexpr GLenum kDxt3Internal = 0x83F2;  // COMPRESSED_RGBA_S3TC_DXT3_EXT

// A value without a case counts as GL_ONE, so that glBlendFunc is handed a valid factor whatever
// number the engine stored in the render state.
GLenum BlendFactor(uint32_t blend) {
  switch (blend) {
    case kBlendZero: return GL_ZERO;
    case kBlendOne: return GL_ONE;
    case kBlendSrcColor: return GL_SRC_COLOR;
    case kBlendInvSrcColor: return GL_ONE_MINUS_SRC_COLOR;
    case kBlendSrcAlpha: return GL_SRC_ALPHA;
    case kBlendInvSrcAlpha: return GL_ONE_MINUS_SRC_ALPHA;
    case kBlendDestAlpha: return GL_DST_ALPHA;
    case kBlendInvDestAlpha: return GL_ONE_MINUS_DST_ALPHA;
    case kBlendDestColor: return GL_DST_COLOR;
    case kBlendInvDestColor: return GL_ONE_MINUS_DST_COLOR;
    default: return GL_ONE;
  }
}

// kCmpAlways has no case of its own and takes the default, together with any number that is not a
// comparison.
GLenum CompareFunc(uint32_t func) {
  switch (func) {
    case kCmpNever: return GL_NEVER;
    case kCmpLess: return GL_LESS;
    case kCmpEqual: return GL_EQUAL;
    case kCmpLessEqual: return GL_LEQUAL;
    case kCmpGreater: return GL_GREATER;
    case kCmpNotEqual: return GL_NOTEQUAL;
    case kCmpGreaterEqual: return GL_GEQUAL;
    default: return GL_ALWAYS;
  }
}

// The switch has no default, which lets a compiler warn when an enumerator is added without a
// case. The return after it covers a value outside the enumeration.
GLenum PrimitiveMode(PrimitiveType type) {
  switch (type) {
    case PrimitiveType::PointList: return GL_POINTS;
    case PrimitiveType::LineList: return GL_LINES;
    case PrimitiveType::LineStrip: return GL_LINE_STRIP;
    case PrimitiveType::TriangleList: return GL_TRIANGLES;
    case PrimitiveType::TriangleStrip: return GL_TRIANGLE_STRIP;
    case PrimitiveType::TriangleFan: return GL_TRIANGLE_FAN;
  }
  return GL_TRIANGLES;
}

// ---------------------------------------------------------------------------

class GlSurface : public Surface {
 public:
  using Surface::Surface;
  // For the automatic depth buffer this holds what a lock read back, and UnlockSurface sends the
  // same bytes to GL. The back buffer leaves it empty, since its locks hand out the image kept in
  // frame_.
  std::vector<uint8_t> image;
  // A surface has at most one lock at a time: a second lock is refused, and so is a CopySurface
  // from or to a locked surface.
  bool locked = false;
  // System-memory surfaces live in `image` alone and lock in place.
  bool cpuImage = false;
  // Video-memory texture levels name their texture, face target and level.
  TextureHandle texture = 0;
  // A cube level names its own face here, GL_TEXTURE_CUBE_MAP_POSITIVE_X plus 0 to 5, which is
  // what GL wants for uploads and reads. Binding wants GL_TEXTURE_CUBE_MAP instead, so UploadLevel
  // and ReadLevel work that out from this value.
  GLenum target = 0;
  GLint level = 0;
  // Depth surfaces of texture targets.
  GLuint renderbuffer = 0;
};

// The size is row bytes times row count, the same product that AllocateGlTexture uses for a
// compressed level. UploadLevel depends on this: it passes image.size() to GL as the size of the
// DXT3 data. The image starts out as zeros.
std::shared_ptr<GlSurface> MakeCpuSurface(const SurfaceDesc& desc) {
  auto surface = std::make_shared<GlSurface>(desc);
  surface->cpuImage = true;
  surface->image.assign(static_cast<size_t>(SurfaceRowBytes(desc.format, desc.width)) *
                            SurfaceRowCount(desc.format, desc.height),
                        0);
  return surface;
}

// What a draw runs for: the frame, or where its positions land.
enum class Purpose { Draw, Capture };

// Owns the GL context and the GL objects made in it, by name or in maps keyed by handle. The
// private base is how reuse_ calls back: it decides what is put off, dropped or redrawn, and the
// overrides below carry that out on frameRecords_. The methods take no lock of their own, so they
// expect to be called from one thread at a time.
class GlDevice : public IDevice, private FrameReuse::Frame {
 public:
  // Touches no GL, as no context exists until Init. The default states are written without Touch
  // because every stamp is set below. Starting the stamps at 1 puts them above 0, so a program
  // whose sent stamps begin at 0 receives every uniform group at its first draw.
  GlDevice(SDL_Window* window, const PresentParameters& parameters) : window_(window), parameters_(parameters) {
    for (size_t i = 0; i < in_.renderStates.size(); ++i) in_.renderStates[i] = DefaultRenderState(static_cast<RenderState>(i));
    for (uint32_t stage = 0; stage < kMaxTextureStages; ++stage) {
      for (size_t i = 0; i < in_.stageStates[stage].size(); ++i) {
        in_.stageStates[stage][i] = DefaultStageState(stage, static_cast<StageState>(i));
      }
    }
    // With the identity ramp Present takes the plain blit, until SetGammaRamp stores something
    // else.
    gamma_ = IdentityRamp();
    stamps_.fill(1);
    constantStamps_.fill(1);
  }

  // Without a context there are no GL objects, so a device whose Init failed early has nothing to
  // delete. Otherwise the context is made current first, because names mean something only within
  // it, and it is deleted last, after the objects that live in it.
  ~GlDevice() override {
    if (!context_) return;
    SDL_GL_MakeCurrent(window_, context_);
    DestroyFrame();
    passes_.Release();
    for (auto& entry : programs_) glDeleteProgram(entry.second.name);
    for (auto& entry : capturePrograms_) glDeleteProgram(entry.second.name);
    capture_.Release();
    for (auto& entry : vertexPrograms_) DeletePrograms(entry.second);
    for (auto& entry : buffers_) entry.second.Release(state_);
    for (auto& entry : indexBuffers_) entry.second.Release(state_);
    for (auto& entry : textures_) glDeleteTextures(1, &entry.second);
    for (auto& entry : renderbuffers_) glDeleteRenderbuffers(1, &entry.second);
    for (auto& entry : samplers_) glDeleteSamplers(1, &entry.second);
    if (targetFbo_) glDeleteFramebuffers(1, &targetFbo_);
    if (presentProgram_) glDeleteProgram(presentProgram_);
    GLuint objects[] = {streamVbo_, indexVbo_};
    glDeleteBuffers(2, objects);
    glDeleteVertexArrays(1, &vao_);
    glDeleteTextures(1, &gammaTexture_);
    SDL_GL_DeleteContext(context_);
  }

  // The order matters. The attributes count only for contexts created after they are set, the
  // extension query and all gl calls need the context to be current, and UploadGammaTexture needs
  // gammaTexture_ to exist. CreateFrame runs only when the present program has linked. After a
  // failure the destructor releases whatever was made.
  bool Init() {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    if (!ApplyWindowMode()) return false;
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) {
      GlLog(std::string("no OpenGL 3.3 context: ") + SDL_GetError());
      return false;
    }
    SDL_GL_MakeCurrent(window_, context_);
    S3tcAvailable() = epoxy_has_gl_extension("GL_EXT_texture_compression_s3tc");
    KeepDriverModulesResident();
    // Any interval other than kPresentIntervalImmediate becomes 1, a swap that waits for the
    // screen's refresh.
    SDL_GL_SetSwapInterval(parameters_.presentationInterval == kPresentIntervalImmediate ? 0 : 1);
    glGenVertexArrays(1, &vao_);
    // A core profile refuses to draw without a vertex array object. This one stays bound as long
    // as the device lives, so the attribute pointers survive from draw to draw and layout_ can
    // stand for what they are.
    glBindVertexArray(vao_);
    glGenBuffers(1, &streamVbo_);
    glGenBuffers(1, &indexVbo_);
    presentProgram_ = LinkProgram(kPresentVertex, kPresentFragment);
    if (presentProgram_) {
      // Uniform values stay with the program, so the two texture units are set once: unit 0 for
      // the frame and unit 1 for the ramp, as DrawGammaPass binds them. glUniform acts on the
      // program in use, hence UseProgram first.
      state_.UseProgram(presentProgram_);
      glUniform1i(glGetUniformLocation(presentProgram_, "uFrame"), 0);
      glUniform1i(glGetUniformLocation(presentProgram_, "uGamma"), 1);
    }
    glGenTextures(1, &gammaTexture_);
    state_.BindTexture(0, GL_TEXTURE_2D, gammaTexture_);
    // A new texture's minifying filter expects mipmaps, and a texture with only one level would
    // then be incomplete and read as black. Nearest also keeps neighbouring ramp entries from
    // being mixed.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    UploadGammaTexture();
    WhiteTexture();
    return presentProgram_ != 0 && CreateFrame();
  }

  Result TestCooperativeLevel() override { return kOk; }

  // Settling comes first, while the old framebuffer and parameters that put-off commands draw with
  // are still there. The records and the kept whole frame's records go next, since they describe
  // an image of the old size. CreateFrame reads parameters_, so the new ones are stored before it
  // runs. Textures, buffers and programs carry over. When this fails the old frame has already
  // been deleted.
  Result Reset(const PresentParameters& parameters) override {
    MakeCurrent();
    reuse_.Settle();
    reuse_.Forget();
    ForgetFrameRecords();
    wholeRecords_.clear();
    parameters_ = parameters;
    textureTarget_ = false;
    DestroyFrame();
    if (!ApplyWindowMode() || !CreateFrame()) return kErrNotAvailable;
    return kOk;
  }

  // The total is a setting, not an answer from GL, and videoBytes_ counts only textures of the
  // default pool. Once more is used than the setting allows the result is 0: with 100 set and 120
  // used, a plain subtraction would wrap to a huge number.
  uint32_t GetAvailableTextureMemory() override {
    const uint32_t total = GetVideoMemorySetting();
    return total > videoBytes_ ? total - videoBytes_ : 0;
  }

  SurfacePtr GetBackBuffer() override { return backBuffer_; }
  SurfacePtr GetDepthStencilSurface() override { return depthBuffer_; }

  // The back buffer, alone or with its own depth buffer, means drawing into the frame again; a
  // null depth there still leaves the frame's depth buffer in use. Any other target has to be a
  // level of a texture created with renderTarget set, and its depth a surface from
  // CreateDepthStencilSurface.
  Result SetRenderTarget(const SurfacePtr& target, const SurfacePtr& depth) override {
    if (target == backBuffer_ && (!depth || depth == depthBuffer_)) {
      textureTarget_ = false;
      return kOk;
    }
    auto* colour = dynamic_cast<GlSurface*>(target.get());
    auto* depthSurface = dynamic_cast<GlSurface*>(depth.get());
    // Both maps must know the texture: one has its description, the other its GL name. A
    // system-memory surface has handle 0, which is never given out, so it is found in neither and
    // is refused.
    auto object = colour ? textureObjects_.find(colour->texture) : textureObjects_.end();
    auto name = colour ? textures_.find(colour->texture) : textures_.end();
    if (object == textureObjects_.end() || name == textures_.end() || !object->second.desc.renderTarget ||
        (depth && (!depthSurface || depthSurface->renderbuffer == 0))) {
      return kErrInvalidCall;
    }
    MakeCurrent();
    // Put-off commands choose their framebuffer through CurrentFramebuffer when they run. They
    // must run before textureTarget_ is set, or they would draw the frame's content into the
    // texture.
    reuse_.Settle();
    BeforeTextureChanges(colour->texture);
    if (!targetFbo_) glGenFramebuffers(1, &targetFbo_);
    state_.BindFramebuffer(targetFbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, colour->target, name->second, colour->level);
    // Removes what the last target left attached. A D16 surface fills only the depth point, so the
    // 24-bit surface of an earlier target would otherwise stay beside it as the stencil.
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, 0);
    if (depthSurface) {
      const uint32_t format = depthSurface->Desc().format;
      const bool shallow = IsShallowDepth(format);
      glFramebufferRenderbuffer(GL_FRAMEBUFFER, shallow ? GL_DEPTH_ATTACHMENT : GL_DEPTH_STENCIL_ATTACHMENT,
                                GL_RENDERBUFFER, depthSurface->renderbuffer);
    }
    // The two kinds of failure differ: arguments refused above leave the current target as it was,
    // while an incomplete framebuffer sends drawing back to the frame.
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
      textureTarget_ = false;
      return kErrInvalidCall;
    }
    textureTarget_ = true;
    targetTexture_ = colour->texture;
    targetWidth_ = colour->Desc().width;
    targetHeight_ = colour->Desc().height;
    targetHasDepth_ = depthSurface != nullptr;
    return kOk;
  }

  Result GetViewport(Viewport& out) override {
    out = in_.viewport;
    return kOk;
  }

  // The viewport must be non-empty and lie inside the current target. With a frame 640 wide, x =
  // 600 with width 40 is accepted and width 41 is refused, leaving the stored viewport as it was.
  Result SetViewport(const Viewport& viewport) override {
    const uint32_t width = textureTarget_ ? targetWidth_ : parameters_.backBufferWidth;
    const uint32_t height = textureTarget_ ? targetHeight_ : parameters_.backBufferHeight;
    if (viewport.width == 0 || viewport.height == 0 || viewport.x + viewport.width > width ||
        viewport.y + viewport.height > height) {
      return kErrInvalidCall;
    }
    // Only the rectangle is a uniform. The depth range is read from in_ at each draw by
    // ApplyPipelineState, so a change of minZ or maxZ alone needs no stamp.
    const bool moved = viewport.x != in_.viewport.x || viewport.y != in_.viewport.y || viewport.width != in_.viewport.width ||
                       viewport.height != in_.viewport.height;
    if (moved) Touch(kUniformViewport);
    in_.viewport = viewport;
    return kOk;
  }

  // The two shorter locks pass on to LockSurfaceArea. UINT32_MAX as a width or row count means up
  // to the edge; LockFrameArea cuts it to the frame without overflowing.
  Result LockSurface(Surface& surface, LockedRect& out) override {
    return LockSurfaceRows(surface, 0, UINT32_MAX, out);
  }

  Result LockSurfaceRows(Surface& surface, uint32_t firstRow, uint32_t rowCount, LockedRect& out) override {
    return LockSurfaceArea(surface, SurfaceArea{0, firstRow, UINT32_MAX, rowCount}, out);
  }

  // A system-memory surface hands out its own memory, the back buffer goes to LockFrameArea, and
  // what is left is read whole from the depth of fbo_. Video-memory texture levels can't be
  // locked; CopySurface moves their pixels. `area` limits the reading for the back buffer alone,
  // the others hand out everything.
  Result LockSurfaceArea(Surface& surface, const SurfaceArea& area, LockedRect& out) override {
    auto& gl = static_cast<GlSurface&>(surface);
    out = LockedRect{};
    if (gl.locked || gl.texture != 0) return kErrInvalidCall;
    const SurfaceDesc& desc = surface.Desc();
    if (gl.cpuImage) {
      gl.locked = true;
      out.bits = gl.image.data();
      out.pitch = static_cast<int32_t>(SurfaceRowBytes(desc.format, desc.width));
      return kOk;
    }
    MakeCurrent();
    // The pixels about to be read include those of commands still put off, so these have to be
    // drawn first.
    reuse_.Settle();
    if (&gl == backBuffer_.get()) return LockFrameArea(gl, area, out);
    state_.BindReadFramebuffer(fbo_);
    // The image is handed out with a pitch of exactly width times pixel size. GL's usual alignment
    // of 4 would pad a 16-bit row of 5 pixels from 10 to 12 bytes and shift each later row.
    state_.PixelStore(GL_PACK_ALIGNMENT, 1);
    state_.PixelStore(GL_PACK_ROW_LENGTH, 0);
    const size_t pixels = static_cast<size_t>(desc.width) * desc.height;
    const bool shallow = IsShallowDepth(desc.format);
    // 16-bit depth takes 2 bytes a pixel; the other formats take 4, with 24 bits of depth and 8 of
    // stencil in one word. A 640 x 480 surface needs 614,400 or 1,228,800 bytes.
    gl.image.resize(pixels * (shallow ? 2 : 4));
    glReadPixels(0, 0, static_cast<GLsizei>(desc.width), static_cast<GLsizei>(desc.height),
                 shallow ? GL_DEPTH_COMPONENT : GL_DEPTH_STENCIL, shallow ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT_24_8,
                 gl.image.data());
    state_.CountReadBack(gl.image.size());
    return FinishLock(gl, gl.image.data(), desc.width * (shallow ? 2 : 4), out);
  }

  // A lock whose reading failed hands out nothing and leaves the surface unlocked.
  static Result FinishLock(GlSurface& surface, void* bits, uint32_t pitch, LockedRect& out) {
    const Result result = GlResult();
    surface.locked = result == kOk;
    out.bits = surface.locked ? bits : nullptr;
    out.pitch = surface.locked ? static_cast<int32_t>(pitch) : 0;
    return result;
  }

  // Sends back what the caller may have written. For the back buffer frame_ names the rectangle to
  // send, which may be empty; the depth image goes back whole into depthTexture_. System memory
  // was written in place, so nothing is left to do there.
  Result UnlockSurface(Surface& surface) override {
    auto& gl = static_cast<GlSurface&>(surface);
    if (!gl.locked) return kErrInvalidCall;
    // Cleared before anything is sent, so the surface is unlocked even when GL reports an error
    // for the upload.
    gl.locked = false;
    if (gl.cpuImage) return kOk;
    MakeCurrent();
    if (&gl == backBuffer_.get()) {
      WriteFrameRect(frame_.Unlocked());
      return GlResult();
    }
    const SurfaceDesc& desc = surface.Desc();
    state_.PixelStore(GL_UNPACK_ALIGNMENT, 1);
    state_.PixelStore(GL_UNPACK_ROW_LENGTH, 0);
    state_.BindTexture(0, GL_TEXTURE_2D, depthTexture_);
    const bool shallow = IsShallowDepth(desc.format);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, static_cast<GLsizei>(desc.width), static_cast<GLsizei>(desc.height),
                    shallow ? GL_DEPTH_COMPONENT : GL_DEPTH_STENCIL, shallow ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT_24_8,
                    gl.image.data());
    state_.CountTextureUpload(gl.image.size());
    return GlResult();
  }

  Result Clear(uint32_t flags, uint32_t colour, float z, uint32_t stencil) override {
    return Submit(FrameCommand::Clearing(flags, colour, z, stencil));
  }

  // Clears the whole current target whatever the viewport is, or only scissor_ while RunRecords
  // redraws an area. The requested parts are gathered into one mask so that GL clears them
  // together.
  Result RunClear(const FrameCommand& command) {
    const uint32_t flags = command.clearFlags;
    const uint32_t colour = command.clearColour;
    state_.BindFramebuffer(CurrentFramebuffer());
    ApplyScissor();
    GLbitfield mask = 0;
    if (flags & kClearTarget) {
      float c[4];
      ColourToFloats(colour, c);
      // glClear obeys the write masks just as a draw does, so the colour mask has to be opened
      // here and the depth mask below. After a draw with ZWriteEnable at 0, a depth clear would
      // otherwise change nothing.
      state_.ColorMaskAll();
      glClearColor(c[0], c[1], c[2], c[3]);
      state_.CountCalls(1);
      mask |= GL_COLOR_BUFFER_BIT;
      // A clear cut to an area leaves the rest of the frame as it was.
      if (!textureTarget_ && scissor_) frame_.FrameDrawn();
      // frame_ follows colour only, so clears of depth or stencil don't reach it: they change no
      // pixel that a lock of the back buffer reads. A clear of the full frame also passes on the
      // one colour that the frame now has throughout.
      if (!textureTarget_ && !scissor_) frame_.FrameCleared(colour);
    }
    if (flags & kClearZBuffer) {
      state_.DepthMask(true);
      glClearDepth(command.clearZ);
      state_.CountCalls(1);
      mask |= GL_DEPTH_BUFFER_BIT;
    }
    if (flags & kClearStencil) {
      glClearStencil(static_cast<GLint>(command.clearStencil));
      state_.CountCalls(1);
      mask |= GL_STENCIL_BUFFER_BIT;
    }
    glClear(mask);
    state_.CountCalls(1);
    return kOk;
  }

  // inScene_ checks that BeginScene and EndScene come in pairs and does nothing else; no draw or
  // clear looks at it.
  Result BeginScene() override {
    if (inScene_) return kErrInvalidCall;
    inScene_ = true;
    return kOk;
  }

  Result EndScene() override {
    if (!inScene_) return kErrInvalidCall;
    inScene_ = false;
    return kOk;
  }

  // Frame reuse ends its frame before fbo_ is read, since the image must be complete by then, and
  // the records go with the frame they describe. The pass queries close after the copy to the
  // window and before the swap. The counters roll over last, so the present's own calls count for
  // the frame just shown.
  Result Present() override {
    MakeCurrent();
    reuse_.EndFrame();
    ForgetFrameRecords();
    int width = 0, height = 0;
    // The drawable's size is in pixels, which on a high-density display can differ from the
    // window's size in SDL's units.
    SDL_GL_GetDrawableSize(window_, &width, &height);
    const auto frameWidth = static_cast<GLint>(parameters_.backBufferWidth);
    const auto frameHeight = static_cast<GLint>(parameters_.backBufferHeight);
    if (IsIdentity(gamma_)) {
      // The frame is stored top row first; the window's first row is its bottom.
      state_.BindReadFramebuffer(fbo_);
      state_.BindDrawFramebuffer(0);
      // A blit is cut by the scissor test, so one left on by an earlier clear or draw would copy
      // only part of the frame.
      state_.Enable(GL_SCISSOR_TEST, false);
      // The target's rows run from `height` down to 0, which turns the image over: frame row 0
      // lands in the window's top row. When the window's size differs from the frame's, the same
      // call scales it.
      glBlitFramebuffer(0, 0, frameWidth, frameHeight, 0, height, width, 0, GL_COLOR_BUFFER_BIT, GL_NEAREST);
      state_.CountCalls(1);
    } else {
      DrawGammaPass(width, height);
    }
    passes_.EndFrame(parameters_.backBufferWidth * parameters_.backBufferHeight, state_);
    SDL_GL_SwapWindow(window_);
    const Result result = GlResult();
    state_.EndFrame();
    return result;
  }

  void SetGammaRamp(const GammaRamp& ramp, bool /*calibrate*/) override {
    // A full-screen window owns the screen's ramp; a window on the desktop
    // must not change everybody's colours, so it applies the ramp itself.
    if (!parameters_.windowed && SDL_SetWindowGammaRamp(window_, ramp.red.data(), ramp.green.data(), ramp.blue.data()) == 0) {
      // The screen applies the ramp from here on, so the device's own copy goes back to the
      // identity. Keeping it would apply the ramp twice, once in DrawGammaPass and once on the
      // screen.
      gamma_ = IdentityRamp();
    } else {
      gamma_ = ramp;
    }
    MakeCurrent();
    UploadGammaTexture();
  }

  DeviceCounters GetFrameCounters() override { return state_.Frame(); }
  DeviceCounters GetPresentedFrameCounters() override { return state_.Presented(); }

  void MeasurePasses(bool on) override {
    MakeCurrent();
    passes_.SetMeasuring(on, state_);
  }
  // The context is made current only while measuring. passes_ hears of the pass either way,
  // because Recorded stores the current pass with each command so that a later run can be put down
  // to it.
  void MarkPass(RenderPass pass) override {
    if (passes_.IsMeasuring()) MakeCurrent();
    passes_.Mark(pass, state_);
  }
  RenderPass GetCurrentPass() override { return passes_.Current(); }
  PassTable TakePassTable() override { return passes_.Take(); }

  // Only the states that are sent as uniforms need a stamp. The others are read again at each
  // draw, either into the program key or by ApplyPipelineState. The state indexes the array
  // unchecked, so it must be a real enumerator.
  void SetRenderState(RenderState state, uint32_t value) override {
    uint32_t& slot = in_.renderStates[static_cast<size_t>(state)];
    if (slot == value) return;
    slot = value;
    if (IsUniformColourState(state)) Touch(kUniformColours);
  }
  uint32_t GetRenderState(RenderState state) override { return in_.renderStates[static_cast<size_t>(state)]; }
  // A stage past the last is ignored. No stamp is needed, as CompleteKey and BindStageTextures
  // read the stage states afresh for each draw.
  void SetTextureStageState(uint32_t stage, StageState state, uint32_t value) override {
    if (stage < kMaxTextureStages) in_.stageStates[stage][static_cast<size_t>(state)] = value;
  }
  // The handle is stored unchecked; a draw for which it names no texture binds the white one.
  void SetTexture(uint32_t stage, TextureHandle texture) override {
    if (stage < kMaxTextureStages) in_.stageTextures[stage] = texture;
  }
  Matrix GetTransform(TransformKind kind) override { return in_.transforms[static_cast<size_t>(kind)]; }
  // The world matrix usually changes from object to object and has a group of its own. View,
  // projection and texture matrices share kUniformCamera, so a change to any one of them sends
  // them all again.
  void SetTransform(TransformKind kind, const Matrix& matrix) override {
    Matrix& slot = in_.transforms[static_cast<size_t>(kind)];
    if (slot.m == matrix.m) return;
    slot = matrix;
    Touch(kind == TransformKind::World ? kUniformWorld : kUniformCamera);
  }
  // The bytes are compared, so setting the same light again costs no upload. A change to a light
  // that is switched off stamps the group too, as all lights share one.
  void SetLight(uint32_t index, const Light& light) override {
    if (index >= kMaxDeviceLights || std::memcmp(&in_.lights[index], &light, sizeof light) == 0) return;
    in_.lights[index] = light;
    Touch(kUniformLights);
  }
  void LightEnable(uint32_t index, bool enable) override {
    if (index >= kMaxDeviceLights || in_.lightEnabled[index] == enable) return;
    in_.lightEnabled[index] = enable;
    Touch(kUniformLights);
  }
  void SetMaterial(const Material& material) override {
    if (std::memcmp(&in_.material, &material, sizeof material) == 0) return;
    in_.material = material;
    Touch(kUniformMaterial);
  }
  // The value is either a set of vertex format bits or a handle from CreateVertexShader.
  // Programmed() tells them apart by kVertexShaderHandleFlag.
  void SetVertexFormat(uint32_t fvf) override { in_.vertexFormat = fvf; }
  // Pixel shaders are ignored, in line with the pixelShaderVersion of 0 that GetDeviceCaps
  // reports.
  void SetPixelShader(uint32_t /*handle*/) override {}

  Result DrawIndexedPrimitiveUP(PrimitiveType type, uint32_t minIndex, uint32_t vertexCount, uint32_t primitiveCount,
                                const uint16_t* indices, const void* vertices, uint32_t stride) override {
    (void)minIndex;
    // Refusing zero primitives also keeps the index range from being empty, for which max_element
    // would return the end pointer and the test below would read past the indices.
    if (!vertices || !indices || stride == 0 || primitiveCount == 0) return kErrInvalidCall;
    const uint32_t indexCount = VertexCountFor(type, primitiveCount);
    // An index past the caller's vertices would make GL read beyond them.
    if (*std::max_element(indices, indices + indexCount) >= vertexCount) return kErrInvalidCall;
    // The command still refers to the caller's memory. Submit either runs it before returning or,
    // when it records it, has Recorded make a copy first, so the caller's arrays need to last only
    // for this call.
    return Submit(FrameCommand::FromMemory(type, primitiveCount, vertexCount, stride, vertices, indices));
  }

  Result RunDrawFromMemory(const FrameCommand& command, Purpose purpose) {
    const uint32_t stride = command.stride;
    const uint32_t indexCount = VertexCountFor(command.type, command.primitives);
    // Fresh storage for every draw: the driver never waits for the last one.
    const GLsizeiptr vertexBytes = static_cast<GLsizeiptr>(command.vertexCount) * stride;
    // Attribute pointers name the buffer, not its storage. BindLayout can therefore leave them
    // alone across this new glBufferData as long as the format and stride stay the same.
    state_.BindArrayBuffer(streamVbo_);
    glBufferData(GL_ARRAY_BUFFER, vertexBytes, command.Vertices(), GL_STREAM_DRAW);
    state_.CountBufferUpload(static_cast<uint64_t>(vertexBytes));
    if (!PrepareDraw(stride, streamVbo_, purpose)) return kErrInvalidCall;
    state_.BindElementBuffer(indexVbo_);
    // Indices are 16 bits wide, hence the factor of 2. The null pointer in the draw below is an
    // offset of 0 into this buffer.
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indexCount) * 2, command.Indices(), GL_STREAM_DRAW);
    state_.CountBufferUpload(static_cast<uint64_t>(indexCount) * 2);
    glDrawElements(PrimitiveMode(command.type), static_cast<GLsizei>(indexCount), GL_UNSIGNED_SHORT, nullptr);
    // Catching positions runs the same draw a second time for measurement, so it is kept out of
    // the draw count.
    if (purpose == Purpose::Draw) state_.CountDraw();
    return GlResult();
  }

  // Format and usage are not stored with the buffer: the layout comes from SetVertexFormat and the
  // stride at draw time, and the lock mode says how the content is replaced.
  VertexBufferHandle CreateVertexBuffer(uint32_t bytes, uint32_t /*fvf*/, bool /*dynamic*/) override {
    MakeCurrent();
    const VertexBufferHandle handle = nextHandle_++;
    buffers_.emplace(handle, GlBuffer(GL_ARRAY_BUFFER, bytes, false, state_));
    return handle;
  }

  // Put-off draws that use the buffer run while it still exists. layout_ is reset because GL may
  // give the freed name to a later buffer: the layout would then compare equal, and BindLayout
  // would leave out the pointers that the new buffer needs. Clearing in_.stream makes the next
  // draw fail its check.
  void ReleaseVertexBuffer(VertexBufferHandle handle) override {
    auto found = buffers_.find(handle);
    if (found == buffers_.end()) return;
    MakeCurrent();
    BeforeBufferChanges(handle);
    if (layout_.buffer == found->second.Name()) layout_ = Layout{};
    found->second.Release(state_);
    buffers_.erase(found);
    if (in_.stream == handle) in_.stream = 0;
  }

  // Settles at the lock, not at the unlock, so put-off draws from this buffer are done before the
  // caller gets memory to change. The null for a handle that is unknown is the same answer as for
  // a buffer that is already locked.
  void* LockVertexBuffer(VertexBufferHandle handle, bool discard) override {
    auto found = buffers_.find(handle);
    if (found == buffers_.end()) return nullptr;
    BeforeBufferChanges(handle);
    return found->second.Lock(0, found->second.Size(), discard ? LockMode::Discard : LockMode::Plain);
  }

  Result UnlockVertexBuffer(VertexBufferHandle handle) override {
    auto found = buffers_.find(handle);
    if (found == buffers_.end()) return kErrInvalidCall;
    MakeCurrent();
    return found->second.Unlock(state_) ? kOk : kErrInvalidCall;
  }

  void SetStreamSource(VertexBufferHandle handle, uint32_t stride) override {
    in_.stream = handle;
    in_.streamStride = stride;
  }

  // The checks belong here because a command put off has already returned kOk, and its later run
  // has no caller to report to. RunDraw builds on them: it looks the stream up with at() and takes
  // the stride as it is.
  Result DrawPrimitive(PrimitiveType type, uint32_t startVertex, uint32_t primitiveCount) override {
    auto found = buffers_.find(in_.stream);
    if (found == buffers_.end() || found->second.Locked() || in_.streamStride == 0) return kErrInvalidCall;
    return Submit(FrameCommand::Drawing(FrameCommand::Kind::Draw, type, startVertex, primitiveCount));
  }

  Result RunDraw(const FrameCommand& command, Purpose purpose) {
    if (!PrepareDraw(in_.streamStride, buffers_.at(in_.stream).Name(), purpose)) return kErrInvalidCall;
    glDrawArrays(PrimitiveMode(command.type), static_cast<GLint>(command.first),
                 static_cast<GLsizei>(VertexCountFor(command.type, command.primitives)));
    if (purpose == Purpose::Draw) state_.CountDraw();
    return GlResult();
  }

  IndexBufferHandle CreateIndexBuffer(uint32_t bytes) override {
    MakeCurrent();
    const IndexBufferHandle handle = nextHandle_++;
    // The `true` marks the content as indices, so the buffer keeps the block maxima from which
    // DrawIndexedPrimitive gets its largest index.
    indexBuffers_.emplace(handle, GlBuffer(GL_ELEMENT_ARRAY_BUFFER, bytes, true, state_));
    return handle;
  }

  // Unlike the release of a vertex buffer this leaves layout_ alone, as that names only the buffer
  // the vertex attributes read from.
  void ReleaseIndexBuffer(IndexBufferHandle handle) override {
    auto found = indexBuffers_.find(handle);
    if (found == indexBuffers_.end()) return;
    MakeCurrent();
    BeforeBufferChanges(handle);
    found->second.Release(state_);
    indexBuffers_.erase(found);
    if (in_.indices == handle) in_.indices = 0;
  }

  void* LockIndexBuffer(IndexBufferHandle handle) override {
    auto found = indexBuffers_.find(handle);
    if (found == indexBuffers_.end()) return nullptr;
    BeforeBufferChanges(handle);
    return found->second.Lock(0, found->second.Size(), LockMode::Plain);
  }

  Result UnlockIndexBuffer(IndexBufferHandle handle) override {
    auto found = indexBuffers_.find(handle);
    if (found == indexBuffers_.end()) return kErrInvalidCall;
    MakeCurrent();
    return found->second.Unlock(state_) ? kOk : kErrInvalidCall;
  }

  // The check goes by buffer and not by range: a put-off draw that reads another part of the same
  // buffer settles the frame too, even for a lock that promises not to overwrite.
  void* LockIndexRange(IndexBufferHandle handle, uint32_t offset, uint32_t bytes, LockMode mode) override {
    auto found = indexBuffers_.find(handle);
    if (found == indexBuffers_.end()) return nullptr;
    BeforeBufferChanges(handle);
    return found->second.Lock(offset, bytes, mode);
  }

  // A linked program is GLSL over the registers; it is compiled here so that
  // code that does not compile is refused at once. Both processing modes run
  // on the GPU.
  Result CreateVertexShader(const uint32_t* declaration, const void* code, uint32_t codeBytes, uint32_t /*usage*/,
                            uint32_t& handle) override {
    // The handle is 0 on every failing path, so a caller that ignores the result still doesn't
    // hold a usable shader.
    handle = 0;
    if (!declaration || (!code && codeBytes != 0)) return kErrInvalidCall;
    VertexProgram program;
    // The declaration ends at the word 0xFFFFFFFF, which has to be present, since nothing else
    // stops the loop. The end mark itself is not stored.
    for (const uint32_t* token = declaration; *token != 0xFFFFFFFFu; ++token) program.declaration.push_back(*token);
    program.source = ProgrammedVertexSource(std::string(static_cast<const char*>(code), codeBytes));
    MakeCurrent();
    // This shader object serves the check alone. Linked compiles the source again for each
    // fragment-stage key that draws ask for, because the full program isn't known yet.
    const GLuint check = CompileShader(GL_VERTEX_SHADER, program.source);
    if (!check) return kErrInvalidCall;
    glDeleteShader(check);
    handle = kVertexShaderHandleFlag | nextHandle_++;
    vertexPrograms_[handle] = std::move(program);
    return kOk;
  }

  // Any put-off command settles the frame here, whether it uses this program or not. If
  // in_.vertexFormat still holds the handle afterwards, DrawProgram finds no program and Submit
  // refuses the draw.
  void DeleteVertexShader(uint32_t handle) override {
    auto found = vertexPrograms_.find(handle);
    if (found == vertexPrograms_.end()) return;
    MakeCurrent();
    SettleIfDeferred();
    DeletePrograms(found->second);
    if (layout_.format == handle) layout_ = Layout{};
    vertexPrograms_.erase(found);
  }

  // A register is four floats; registers past the last are dropped without an error. Each one that
  // really changes takes a new stamp for the group and keeps it as its own, which lets
  // SendConstants find the registers written since a program was last sent them. Rewriting equal
  // values costs no upload.
  void SetVertexShaderConstant(uint32_t firstRegister, const float* values, uint32_t count) override {
    for (uint32_t i = 0; i < count && firstRegister + i < kVertexShaderConstantRegisters; ++i) {
      const uint32_t reg = firstRegister + i;
      if (std::equal(values + i * 4, values + i * 4 + 4, in_.shaderConstants.begin() + reg * 4)) continue;
      std::copy(values + i * 4, values + i * 4 + 4, in_.shaderConstants.begin() + reg * 4);
      Touch(kUniformConstants);
      constantStamps_[reg] = stamps_[kUniformConstants];
    }
  }

  void SetIndices(IndexBufferHandle handle, uint32_t baseVertex) override {
    in_.indices = handle;
    in_.baseVertex = baseVertex;
  }

  Result DrawIndexedPrimitive(PrimitiveType type, uint32_t /*minIndex*/, uint32_t /*vertexCount*/,
                              uint32_t startIndex, uint32_t primitiveCount) override {
    auto stream = buffers_.find(in_.stream);
    auto index = indexBuffers_.find(in_.indices);
    if (stream == buffers_.end() || index == indexBuffers_.end() || stream->second.Locked() ||
        index->second.Locked() || in_.streamStride == 0 || primitiveCount == 0) {
      return kErrInvalidCall;
    }
    const uint32_t indexCount = VertexCountFor(type, primitiveCount);
    // Sizes are compared in size_t, so a large startIndex can't wrap. A 600-byte buffer holds 300
    // indices: a triangle starting at 297 fits and one at 298 is refused. This has to come before
    // LargestIndex, which expects a range inside the buffer.
    if ((static_cast<size_t>(startIndex) + indexCount) * 2 > index->second.Size()) return kErrInvalidCall;
    // GL would read past the stream for an index beyond it.
    const size_t streamVertices = stream->second.Size() / in_.streamStride;
    // Indices count from 0 and the base vertex is added to each. With a largest index of 23 and a
    // base of 100 the draw reads vertex 123, so the stream needs at least 124 whole vertices.
    if (static_cast<size_t>(index->second.LargestIndex(startIndex, indexCount)) + in_.baseVertex >= streamVertices) {
      return kErrInvalidCall;
    }
    return Submit(FrameCommand::Drawing(FrameCommand::Kind::DrawIndexed, type, startIndex, primitiveCount));
  }

  // The last pointer argument is a byte offset into the bound element buffer: a first index of 30
  // becomes 60. GL adds the base vertex itself, so the vertex layout stays the same when only the
  // base changes.
  Result RunDrawIndexed(const FrameCommand& command, Purpose purpose) {
    if (!PrepareDraw(in_.streamStride, buffers_.at(in_.stream).Name(), purpose)) return kErrInvalidCall;
    state_.BindElementBuffer(indexBuffers_.at(in_.indices).Name());
    const uint32_t indexCount = VertexCountFor(command.type, command.primitives);
    glDrawElementsBaseVertex(PrimitiveMode(command.type), static_cast<GLsizei>(indexCount), GL_UNSIGNED_SHORT,
                             reinterpret_cast<const void*>(static_cast<size_t>(command.first) * 2),
                             static_cast<GLint>(in_.baseVertex));
    if (purpose == Purpose::Draw) state_.CountDraw();
    return GlResult();
  }

  // Makes a plain 32-bit texture with one level, whatever format is asked for. It gets no
  // TextureObject, so it has no surfaces to copy to or render into and doesn't count towards
  // videoBytes_.
  TextureHandle CreateTexture(uint32_t width, uint32_t height, uint32_t /*format*/) override {
    MakeCurrent();
    GLuint texture = 0;
    glGenTextures(1, &texture);
    state_.BindTexture(0, GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, static_cast<GLsizei>(width), static_cast<GLsizei>(height), 0, GL_BGRA,
                 GL_UNSIGNED_BYTE, nullptr);
    // Tells GL that level 0 is the last. Otherwise a filter that uses mipmaps would find the other
    // levels missing and treat the texture as incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    const TextureHandle handle = nextHandle_++;
    textures_[handle] = texture;
    textureSizes_[handle] = {width, height};
    return handle;
  }

  Result WriteTexture(TextureHandle handle, const void* bgraPixels, uint32_t pitch) override {
    auto found = textures_.find(handle);
    if (found == textures_.end() || !bgraPixels || pitch % 4 != 0) return kErrInvalidCall;
    MakeCurrent();
    // Settles the draws put off with the old content before the upload replaces it, and gives the
    // texture a new version for the signatures of later draws.
    BeforeTextureChanges(handle);
    state_.BindTexture(0, GL_TEXTURE_2D, found->second);
    state_.PixelStore(GL_UNPACK_ALIGNMENT, 4);
    // GL counts a row's length in pixels, which is why the pitch must be a multiple of 4: a pitch
    // of 1024 bytes is 256 pixels, and a narrower texture skips the rest of each row.
    state_.PixelStore(GL_UNPACK_ROW_LENGTH, static_cast<GLint>(pitch / 4));
    const auto size = textureSizes_[handle];
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, static_cast<GLsizei>(size.first), static_cast<GLsizei>(size.second),
                    GL_BGRA, GL_UNSIGNED_BYTE, bgraPixels);
    state_.PixelStore(GL_UNPACK_ROW_LENGTH, 0);
    state_.CountTextureUpload(static_cast<uint64_t>(size.first) * size.second * 4);
    return kOk;
  }

  // Put-off draws may still sample the texture, so they run first. A target that is being released
  // sends drawing back to the frame. A system-memory texture has no GL name and is done once its
  // object is erased. Surfaces the engine still holds keep the old handle, which UploadLevel and
  // ReadLevel then fail to find and refuse.
  void ReleaseTexture(TextureHandle handle) override {
    SettleIfDeferred();
    textureStamps_.erase(handle);
    if (textureTarget_ && targetTexture_ == handle) textureTarget_ = false;
    auto object = textureObjects_.find(handle);
    if (object != textureObjects_.end()) {
      if (object->second.desc.pool == TexturePool::Default) videoBytes_ -= object->second.bytes;
      textureObjects_.erase(object);
    }
    auto found = textures_.find(handle);
    if (found == textures_.end()) return;
    MakeCurrent();
    // GL may give a deleted name to the next texture. If state_ still took it for bound, binding
    // that new texture could be skipped.
    state_.ForgetTexture(found->second);
    glDeleteTextures(1, &found->second);
    textures_.erase(found);
    textureSizes_.erase(handle);
  }

  // A system-memory texture is a set of CPU images; one in the default pool is a GL texture whose
  // surfaces only say which face and level they are. A result of 0 means failure. The limits on
  // `levels` keep the shifts below valid and the later division by it away from zero.
  TextureHandle CreateTextureObject(const TextureDesc& desc) override {
    if (desc.width == 0 || desc.height == 0 || desc.levels == 0 || desc.levels > 16 || !IsTextureFormat(desc.format) ||
        (desc.renderTarget && !IsRenderTargetFormat(desc.format))) {
      return 0;
    }
    const uint32_t faces = desc.cube ? 6 : 1;
    TextureObject object;
    object.desc = desc;
    for (uint32_t face = 0; face < faces; ++face) {
      for (uint32_t level = 0; level < desc.levels; ++level) {
        // Each level halves the one before, but never below 1: a 256 x 64 texture is 2 x 1 at
        // level 7, where 64 >> 7 alone would be 0.
        const SurfaceDesc levelDesc{desc.format, SurfaceKind::Colour, std::max(desc.width >> level, 1u),
                                    std::max(desc.height >> level, 1u)};
        object.bytes += SurfaceRowBytes(levelDesc.format, levelDesc.width) *
                        SurfaceRowCount(levelDesc.format, levelDesc.height);
        object.surfaces.push_back(desc.pool == TexturePool::SystemMemory ? MakeCpuSurface(levelDesc)
                                                                          : std::make_shared<GlSurface>(levelDesc));
      }
    }
    const TextureHandle handle = nextHandle_++;
    if (desc.pool == TexturePool::Default) {
      // The budget is checked before GL is asked for storage. A texture that is refused here or by
      // GL leaves no entry in the maps and no bytes in videoBytes_.
      if (object.bytes > GetAvailableTextureMemory()) return 0;
      const GLuint name = AllocateGlTexture(desc);
      if (name == 0) return 0;
      textures_[handle] = name;
      videoBytes_ += object.bytes;
      for (uint32_t i = 0; i < object.surfaces.size(); ++i) {
        GlSurface& surface = *object.surfaces[i];
        surface.texture = handle;
        // Surfaces were added face by face, so a position splits into face and level by division.
        // In a cube with 3 levels, surface 7 is face 7 / 3 = 2 and level 7 % 3 = 1.
        surface.target = desc.cube ? GL_TEXTURE_CUBE_MAP_POSITIVE_X + i / desc.levels : GL_TEXTURE_2D;
        surface.level = static_cast<GLint>(i % desc.levels);
      }
    }
    textureObjects_[handle] = std::move(object);
    return handle;
  }

  SurfacePtr GetTextureSurface(TextureHandle handle, uint32_t face, uint32_t level) override {
    auto found = textureObjects_.find(handle);
    if (found == textureObjects_.end()) return nullptr;
    const TextureDesc& desc = found->second.desc;
    if (face >= (desc.cube ? 6u : 1u) || level >= desc.levels) return nullptr;
    return found->second.surfaces[static_cast<size_t>(face) * desc.levels + level];
  }

  TextureHandle GetTexture(uint32_t stage) override { return stage < kMaxTextureStages ? in_.stageTextures[stage] : 0; }

  // Copies whole surfaces of equal size and format, without scaling or converting for the caller.
  // System memory can go to system memory or to a texture level, and a texture level to system
  // memory. Any other pair is refused, such as two texture levels or the back buffer.
  Result CopySurface(Surface& source, Surface& destination) override {
    auto& from = static_cast<GlSurface&>(source);
    auto& to = static_cast<GlSurface&>(destination);
    const SurfaceDesc& a = source.Desc();
    const SurfaceDesc& b = destination.Desc();
    if (from.locked || to.locked || a.width != b.width || a.height != b.height || a.format != b.format) {
      return kErrInvalidCall;
    }
    if (from.cpuImage && to.cpuImage) {
      to.image = from.image;
      return kOk;
    }
    MakeCurrent();
    if (from.cpuImage && to.texture != 0) {
      BeforeTextureChanges(to.texture);
      return UploadLevel(from, to);
    }
    // Reading a level needs no settling, because commands for a texture target run at once and are
    // never put off.
    if (from.texture != 0 && to.cpuImage) return ReadLevel(from, to);
    return kErrInvalidCall;
  }

  // D16 formats get 16-bit depth storage, the others depth with stencil, so SetRenderTarget must
  // choose the attachment point by the same IsShallowDepth test. The list keeps a weak pointer,
  // which leaves the surface's lifetime to its holders.
  SurfacePtr CreateDepthStencilSurface(uint32_t width, uint32_t height, uint32_t format) override {
    if (width == 0 || height == 0 || !IsSupportedDepth(format)) return nullptr;
    MakeCurrent();
    // Storage whose surface is gone is collected here, so it lives on until the next depth surface
    // is made or the device ends.
    ReleaseUnusedRenderbuffers();
    auto surface = std::make_shared<GlSurface>(SurfaceDesc{format, SurfaceKind::Depth, width, height});
    glGenRenderbuffers(1, &surface->renderbuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, surface->renderbuffer);
    const bool shallow = IsShallowDepth(format);
    glRenderbufferStorage(GL_RENDERBUFFER, shallow ? GL_DEPTH_COMPONENT16 : GL_DEPTH24_STENCIL8,
                          static_cast<GLsizei>(width), static_cast<GLsizei>(height));
    renderbuffers_.emplace_back(surface, surface->renderbuffer);
    return surface;
  }

  // Needs no context, as the pixels live in system memory only. Like a texture it can be DXT3 only
  // once the device has found S3TC.
  SurfacePtr CreateImageSurface(uint32_t width, uint32_t height, uint32_t format) override {
    if (width == 0 || height == 0 || !IsTextureFormat(format)) return nullptr;
    return MakeCpuSurface(SurfaceDesc{format, SurfaceKind::Colour, width, height});
  }

 private:
  struct TextureObject {
    TextureDesc desc;
    std::vector<std::shared_ptr<GlSurface>> surfaces;  // faces x levels
    // Counted in the texture's own format over all faces and levels, which may be less than GL
    // holds: a 256 x 256 R5G6B5 level counts 131,072 bytes while its GL_RGBA8 texels need 262,144.
    // ReleaseTexture takes off this same number.
    uint32_t bytes = 0;
  };

  // Keeps the source because each fragment-stage key needs a link of its own. The GL programs in
  // the two maps are not freed by erasing the entry; DeletePrograms has to run first.
  struct VertexProgram {
    std::vector<uint32_t> declaration;
    std::string source;
    std::map<ProgramKey, LinkedProgram> linked;  // one per fragment-stage state
    std::map<ProgramKey, LinkedProgram> capturing;
  };

  // What the vertex attributes were last bound to.
  struct Layout {
    // A Layout left at its defaults names buffer 0, which no draw reads from. Assigning Layout{}
    // therefore makes the next BindLayout set all pointers again.
    uint32_t format = kFvfUnset;
    uint32_t stride = 0;
    GLuint buffer = 0;
    bool operator==(const Layout&) const = default;
  };

  // Magnification, minification, wrapping in u and in v.
  using SamplerKey = std::array<GLint, 4>;

  GLuint CurrentFramebuffer() const { return textureTarget_ ? targetFbo_ : fbo_; }

  // Depth surfaces are shared with the engine; their storage goes once the
  // last holder lets go (and with the device).
  void ReleaseUnusedRenderbuffers() {
    for (auto it = renderbuffers_.begin(); it != renderbuffers_.end();) {
      if (it->first.expired()) {
        glDeleteRenderbuffers(1, &it->second);
        it = renderbuffers_.erase(it);
      } else {
        ++it;
      }
    }
  }

  // Gives each face and level its storage, since a texture with levels missing can't be sampled.
  // Returns 0 after freeing the name if GL reports an error.
  GLuint AllocateGlTexture(const TextureDesc& desc) {
    MakeCurrent();
    const GLenum bindTarget = desc.cube ? GL_TEXTURE_CUBE_MAP : GL_TEXTURE_2D;
    GLuint name = 0;
    glGenTextures(1, &name);
    state_.BindTexture(0, bindTarget, name);
    const bool compressed = desc.format == kFormatDXT3;
    std::vector<uint8_t> zeros;
    // Sized for level 0, the largest. The smaller levels pass their own size and read only the
    // start of the same zeros.
    if (compressed) zeros.assign(static_cast<size_t>(SurfaceRowBytes(desc.format, desc.width)) *
                                     SurfaceRowCount(desc.format, desc.height), 0);
    for (uint32_t face = 0; face < (desc.cube ? 6u : 1u); ++face) {
      const GLenum target = desc.cube ? GL_TEXTURE_CUBE_MAP_POSITIVE_X + face : GL_TEXTURE_2D;
      for (uint32_t level = 0; level < desc.levels; ++level) {
        const auto w = static_cast<GLsizei>(std::max(desc.width >> level, 1u));
        const auto h = static_cast<GLsizei>(std::max(desc.height >> level, 1u));
        if (compressed) {
          const auto size = static_cast<GLsizei>(SurfaceRowBytes(desc.format, static_cast<uint32_t>(w)) *
                                                 SurfaceRowCount(desc.format, static_cast<uint32_t>(h)));
          glCompressedTexImage2D(target, static_cast<GLint>(level), kDxt3Internal, w, h, 0, size, zeros.data());
        } else {
          glTexImage2D(target, static_cast<GLint>(level), GL_RGBA8, w, h, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
        }
      }
    }
    glTexParameteri(bindTarget, GL_TEXTURE_MAX_LEVEL, static_cast<GLint>(desc.levels - 1));
    // Running out of video memory shows only here; textures are made seldom.
    if (glGetError() != GL_NO_ERROR) {
      // The bind above went through state_, so the name has to be dropped there before GL can hand
      // it out again.
      state_.ForgetTexture(name);
      glDeleteTextures(1, &name);
      return 0;
    }
    return name;
  }

  // System memory into a video-memory level: DXT3 blocks go to the device as
  // they are (S3TC), other layouts as 32-bit B, G, R, A.
  Result UploadLevel(const GlSurface& from, const GlSurface& to) {
    // A surface can outlive its texture, so the handle is looked up on each copy. CopySurface has
    // already matched size and format, which is why one pixel count serves both images.
    auto found = textures_.find(to.texture);
    if (found == textures_.end()) return kErrInvalidCall;
    const SurfaceDesc& desc = to.Desc();
    const GLenum bindTarget = to.target == GL_TEXTURE_2D ? GL_TEXTURE_2D : GL_TEXTURE_CUBE_MAP;
    state_.BindTexture(0, bindTarget, found->second);
    state_.PixelStore(GL_UNPACK_ALIGNMENT, 1);
    state_.PixelStore(GL_UNPACK_ROW_LENGTH, 0);
    const auto w = static_cast<GLsizei>(desc.width);
    const auto h = static_cast<GLsizei>(desc.height);
    if (desc.format == kFormatDXT3) {
      glCompressedTexSubImage2D(to.target, to.level, 0, 0, w, h, kDxt3Internal, static_cast<GLsizei>(from.image.size()),
                                from.image.data());
    } else {
      const size_t pixels = static_cast<size_t>(desc.width) * desc.height;
      std::vector<uint8_t> bgra(pixels * 4);
      UnpackPixels(desc.format, from.image.data(), bgra.data(), pixels);
      glTexSubImage2D(to.target, to.level, 0, 0, w, h, GL_BGRA, GL_UNSIGNED_BYTE, bgra.data());
    }
    state_.CountTextureUpload(from.image.size());
    return GlResult();
  }

  // The reverse of UploadLevel: compressed blocks come back as stored, other layouts through
  // 32-bit pixels and PackPixels. to.image already has the right size, because CopySurface asked
  // for equal descriptions and MakeCpuSurface sized it from its own.
  Result ReadLevel(const GlSurface& from, GlSurface& to) {
    auto found = textures_.find(from.texture);
    if (found == textures_.end()) return kErrInvalidCall;
    const SurfaceDesc& desc = from.Desc();
    const GLenum bindTarget = from.target == GL_TEXTURE_2D ? GL_TEXTURE_2D : GL_TEXTURE_CUBE_MAP;
    state_.BindTexture(0, bindTarget, found->second);
    state_.PixelStore(GL_PACK_ALIGNMENT, 1);
    state_.PixelStore(GL_PACK_ROW_LENGTH, 0);
    if (desc.format == kFormatDXT3) {
      glGetCompressedTexImage(from.target, from.level, to.image.data());
    } else {
      const size_t pixels = static_cast<size_t>(desc.width) * desc.height;
      std::vector<uint8_t> bgra(pixels * 4);
      glGetTexImage(from.target, from.level, GL_BGRA, GL_UNSIGNED_BYTE, bgra.data());
      PackPixels(desc.format, bgra.data(), to.image.data(), pixels);
    }
    state_.CountReadBack(to.image.size());
    return GlResult();
  }

  // Asks before switching, so the common case costs no context change. The device's methods call
  // this before they reach GL, since other code may have made another context current in between.
  void MakeCurrent() {
    if (SDL_GL_GetCurrentContext() != context_) SDL_GL_MakeCurrent(window_, context_);
  }

  uint32_t State(RenderState state) const { return in_.renderStates[static_cast<size_t>(state)]; }
  uint32_t Stage(uint32_t stage, StageState state) const { return in_.stageStates[stage][static_cast<size_t>(state)]; }

  // A window only leaves full-screen mode. For full screen, SDL is given just the size; format and
  // refresh rate stay 0, which leaves their choice to SDL.
  bool ApplyWindowMode() {
    if (parameters_.windowed) return SDL_SetWindowFullscreen(window_, 0) == 0;
    SDL_DisplayMode mode{};
    mode.w = static_cast<int>(parameters_.backBufferWidth);
    mode.h = static_cast<int>(parameters_.backBufferHeight);
    // Without a window manager the X server keeps the window at the size it
    // was made with, while the frame takes the mode's: the window then showed
    // one corner of a larger frame. The window takes the mode's size first.
    SDL_SetWindowSize(window_, mode.w, mode.h);
    SDL_SetWindowPosition(window_, 0, 0);
    // The mode is set first because entering full screen switches to whatever mode the window has
    // at that moment.
    if (SDL_SetWindowDisplayMode(window_, &mode) != 0 || SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN) != 0) {
      GlLog(std::string("full-screen mode refused: ") + SDL_GetError());
      return false;
    }
    return true;
  }

  // Builds the frame from parameters_ and expects DestroyFrame to have run if there was one
  // before. The framebuffer stays bound from the start, as the attachments and the completeness
  // check at the end apply to the bound one.
  bool CreateFrame() {
    const auto width = static_cast<GLsizei>(parameters_.backBufferWidth);
    const auto height = static_cast<GLsizei>(parameters_.backBufferHeight);
    if (width <= 0 || height <= 0) return false;
    glGenFramebuffers(1, &fbo_);
    state_.BindFramebuffer(fbo_);
    glGenTextures(1, &colourTexture_);
    state_.BindTexture(0, GL_TEXTURE_2D, colourTexture_);
    // The format left to the driver, given B, G, R, A pixels: it then keeps
    // the frame in the locks' own byte order where it can, so that reading
    // rows back and sending them again are plain copies.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colourTexture_, 0);
    backBuffer_ = std::make_shared<GlSurface>(SurfaceDesc{parameters_.backBufferFormat, SurfaceKind::Colour,
                                                          parameters_.backBufferWidth, parameters_.backBufferHeight});
    // Null here means a frame without depth. ApplyPipelineState, StartsFrame, FrameImages and
    // KeptLayout all go by it, so a buffer from before a Reset must not linger.
    depthBuffer_.reset();
    if (parameters_.enableAutoDepthStencil) {
      const uint32_t format = parameters_.autoDepthStencilFormat;
      const bool shallow = IsShallowDepth(format);
      // A texture and not a renderbuffer, because UnlockSurface writes a locked depth image back
      // with glTexSubImage2D, which works on textures only.
      glGenTextures(1, &depthTexture_);
      state_.BindTexture(0, GL_TEXTURE_2D, depthTexture_);
      glTexImage2D(GL_TEXTURE_2D, 0, shallow ? GL_DEPTH_COMPONENT16 : GL_DEPTH24_STENCIL8, width, height, 0,
                   shallow ? GL_DEPTH_COMPONENT : GL_DEPTH_STENCIL, shallow ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT_24_8,
                   nullptr);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
      glFramebufferTexture2D(GL_FRAMEBUFFER, shallow ? GL_DEPTH_ATTACHMENT : GL_DEPTH_STENCIL_ATTACHMENT,
                             GL_TEXTURE_2D, depthTexture_, 0);
      depthBuffer_ = std::make_shared<GlSurface>(SurfaceDesc{format, SurfaceKind::Depth, parameters_.backBufferWidth,
                                                             parameters_.backBufferHeight});
    }
    frame_.Reset(parameters_.backBufferFormat, parameters_.backBufferWidth, parameters_.backBufferHeight);
    // A new frame starts with a viewport over all of it. in_ is written directly here, so the
    // stamp has to be set by hand.
    in_.viewport = Viewport{0, 0, parameters_.backBufferWidth, parameters_.backBufferHeight, 0.0f, 1.0f};
    Touch(kUniformViewport);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
      GlLog("the frame buffer is incomplete");
      return false;
    }
    return true;
  }

  // Names are dropped from state_ before they are deleted, since the next CreateFrame may be given
  // the same ones. The zeros at the end make a second call harmless, and a frame that was built
  // only in part is handled by the tests for 0.
  void DestroyFrame() {
    kept_.Release(state_);
    whole_.Release(state_);
    state_.ForgetFramebuffer(fbo_);
    state_.ForgetTexture(colourTexture_);
    state_.ForgetTexture(depthTexture_);
    if (fbo_) glDeleteFramebuffers(1, &fbo_);
    if (colourTexture_) glDeleteTextures(1, &colourTexture_);
    if (depthTexture_) glDeleteTextures(1, &depthTexture_);
    fbo_ = colourTexture_ = depthTexture_ = 0;
  }

  // Lays the three channels out as one row of 256 texels, so entry 10 of the ramp sits at values
  // 30, 31 and 32. Rows are made of 16-bit values, which the alignment of 2 matches.
  void UploadGammaTexture() {
    std::vector<uint16_t> texels(256 * 3);
    for (int i = 0; i < 256; ++i) {
      texels[i * 3] = gamma_.red[i];
      texels[i * 3 + 1] = gamma_.green[i];
      texels[i * 3 + 2] = gamma_.blue[i];
    }
    state_.BindTexture(0, GL_TEXTURE_2D, gammaTexture_);
    state_.PixelStore(GL_UNPACK_ALIGNMENT, 2);
    state_.PixelStore(GL_UNPACK_ROW_LENGTH, 0);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB16, 256, 1, 0, GL_RGB, GL_UNSIGNED_SHORT, texels.data());
  }


  // Every uniform group has the stamp of its last change; a program sends a
  // group again only when its stamp differs from the one it was sent with.
  void Touch(UniformGroup group) { stamps_[group] = ++nextStamp_; }

  // Must name the same states that SendUniforms sends under kUniformColours. One that is sent
  // there but missing here would keep its old value in programs already in use.
  static bool IsUniformColourState(RenderState state) {
    return state == RenderState::Ambient || state == RenderState::TextureFactor || state == RenderState::FogColor ||
           state == RenderState::FogStart || state == RenderState::FogEnd || state == RenderState::AlphaRef;
  }

  // Multiplying by 257 spreads 8 bits evenly over 16: 0 stays 0, 128 becomes 32896 and 255 becomes
  // 65535.
  static GammaRamp IdentityRamp() {
    GammaRamp ramp;
    for (int i = 0; i < 256; ++i) {
      const auto value = static_cast<uint16_t>(i * 257);
      ramp.red[i] = ramp.green[i] = ramp.blue[i] = value;
    }
    return ramp;
  }

  // Whether the gamma pass would give every 8-bit value back unchanged (the
  // pass rounds each 16-bit entry to the nearest 8-bit one).
  static bool IsIdentity(const GammaRamp& ramp) {
    auto same = [](const std::array<uint16_t, 256>& channel) {
      for (uint32_t i = 0; i < 256; ++i) {
        // Adding 32767 before dividing rounds to the nearest. Entry 128 may hold 32896 and also
        // 33000, as both come out as 128, so a ramp that is only slightly off still takes the
        // cheaper blit. The largest sum, 65535 * 255 + 32767, fits in 32 bits.
        if ((static_cast<uint32_t>(channel[i]) * 255 + 32767) / 65535 != i) return false;
      }
      return true;
    };
    return same(ramp.red) && same(ramp.green) && same(ramp.blue);
  }

  // The state of the device's own full-pixel passes: every pixel written,
  // nothing tested or blended.
  void CopyPassState() {
    state_.Enable(GL_DEPTH_TEST, false);
    state_.Enable(GL_BLEND, false);
    state_.Enable(GL_CULL_FACE, false);
    state_.Enable(GL_SCISSOR_TEST, false);
    state_.PolygonMode(GL_FILL);
    state_.ColorMaskAll();
  }

  void DrawGammaPass(int width, int height) {
    state_.BindFramebuffer(0);
    state_.Viewport(0, 0, width, height);
    CopyPassState();
    state_.UseProgram(presentProgram_);
    state_.BindTexture(0, GL_TEXTURE_2D, colourTexture_);
    // A sampler object overrides the texture's own filtering. Unbinding those left by the last
    // draw brings back the nearest filtering that both textures were set up with.
    state_.BindSampler(0, 0);
    state_.BindTexture(1, GL_TEXTURE_2D, gammaTexture_);
    state_.BindSampler(1, 0);
    // The three vertices carry no attributes, so the arrays are switched off. That also resets
    // layout_, and the next draw binds its own again.
    DisableAttributes(0);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    state_.CountDraw();
  }

  // The back buffer's lock: the kept image, with what of `area` it does not
  // know read back.
  Result LockFrameArea(GlSurface& gl, const SurfaceArea& area, LockedRect& out) {
    // Finds the far edge without adding first, as the sum could overflow. With a limit of 480,
    // from 100 a count of 50 gives 150 and UINT32_MAX gives 480; a start of 500 leaves no room and
    // gives 480 as well, an empty range.
    const auto edge = [](uint32_t from, uint32_t count, uint32_t limit) {
      return count < limit - std::min(from, limit) ? from + count : limit;
    };
    const uint32_t bottom = edge(area.top, area.height, frame_.Height());
    const uint32_t right = edge(area.left, area.width, frame_.Width());
    frame_.ImageForLock(area.top, bottom, area.left, right);
    // Each pass reads one run and then tells frame_ about it, and the search goes on from the
    // run's first row. Without the ReadBack call Unread would find the same run again and the loop
    // would not end. A run of 0 rows means that nothing is missing.
    for (FrameImage::Rect run = frame_.Unread(area.top, bottom, area.left, right); run.count != 0;
         run = frame_.Unread(run.first, bottom, area.left, right)) {
      ReadFrameRect(run);
      frame_.ReadBack(run.first, run.count, run.left, run.width);
    }
    return FinishLock(gl, frame_.Bits(), static_cast<uint32_t>(frame_.Pitch()), out);
  }

  // A rectangle of the GPU's frame into the lock's image: 32- and 24-bit
  // layouts straight in, the others through one pass over a kept staging
  // image.
  void ReadFrameRect(FrameImage::Rect rect) {
    state_.BindReadFramebuffer(fbo_);
    state_.PixelStore(GL_PACK_ALIGNMENT, 1);
    const uint32_t format = frame_.Format();
    const size_t bytes = ColourBytes(format);
    const size_t pixels = static_cast<size_t>(rect.width) * rect.count;
    uint8_t* image = frame_.Row(rect.first) + rect.left * bytes;
    const bool direct = bytes == 4 || bytes == 3;
    // Reading straight into the image needs the full frame's row length, so that each row lands
    // one pitch after the last. The staging image holds just the rectangle, tightly packed, which
    // is what 0 means.
    state_.PixelStore(GL_PACK_ROW_LENGTH, direct ? static_cast<GLint>(frame_.Width()) : 0);
    uint8_t* target = direct ? image : Staging(pixels);
    // rect.first serves as GL's y coordinate without turning it over, because the frame is stored
    // top row first.
    glReadPixels(static_cast<GLint>(rect.left), static_cast<GLint>(rect.first), static_cast<GLsizei>(rect.width),
                 static_cast<GLsizei>(rect.count), bytes == 3 ? GL_BGR : GL_BGRA, GL_UNSIGNED_BYTE, target);
    state_.CountReadBack(pixels * (bytes == 3 ? 3 : 4));
    if (direct) return;
    for (uint32_t y = 0; y < rect.count; ++y) {
      PackPixels(format, target + y * rect.width * 4, image + y * frame_.Pitch(), rect.width);
    }
  }

  // A rectangle of the lock's image back into the frame's texture: 32-bit
  // layouts as they are, the others through the staging image.
  void WriteFrameRect(FrameImage::Rect rect) {
    if (rect.count == 0) return;
    const uint32_t format = frame_.Format();
    const size_t bytes = ColourBytes(format);
    const size_t pixels = static_cast<size_t>(rect.width) * rect.count;
    const uint8_t* source = frame_.Row(rect.first) + rect.left * bytes;
    GLint rowLength = static_cast<GLint>(frame_.Width());
    // Unlike the read, the write takes 24-bit layouts through staging too, since the upload below
    // sends 32-bit B, G, R, A in every case. The row length then becomes the rectangle's, as the
    // staging rows are packed.
    if (bytes != 4) {
      uint8_t* staging = Staging(pixels);
      for (uint32_t y = 0; y < rect.count; ++y) {
        UnpackPixels(format, source + y * frame_.Pitch(), staging + y * rect.width * 4, rect.width);
      }
      source = staging;
      rowLength = static_cast<GLint>(rect.width);
    }
    state_.BindTexture(0, GL_TEXTURE_2D, colourTexture_);
    state_.PixelStore(GL_UNPACK_ALIGNMENT, 1);
    state_.PixelStore(GL_UNPACK_ROW_LENGTH, rowLength);
    glTexSubImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(rect.left), static_cast<GLint>(rect.first),
                    static_cast<GLsizei>(rect.width), static_cast<GLsizei>(rect.count), GL_BGRA, GL_UNSIGNED_BYTE,
                    source);
    state_.CountTextureUpload(pixels * 4);
  }

  // The staging image for `pixels` 32-bit pixels. It only grows, so a frame
  // of a given size allocates it once.
  uint8_t* Staging(size_t pixels) {
    // The pointer holds only until a later call that grows the vector, so callers finish with it
    // before asking again. Old pixels are still there and have to be overwritten.
    if (staging_.size() < pixels * 4) staging_.resize(pixels * 4);
    return staging_.data();
  }

  // Clears layout_ as well, since the arrays no longer match it. A caller that goes on to bind
  // attributes has to set layout_ afterwards.
  void DisableAttributes(GLuint from) {
    for (GLuint i = from; i < kAttributes; ++i) glDisableVertexAttribArray(i);
    state_.CountCalls(kAttributes - from);
    layout_ = Layout{};
  }

  // glVertexAttribPointer takes the buffer that is bound to GL_ARRAY_BUFFER at this moment, so
  // BindLayout binds it first. `offset` is a byte position in that buffer, passed as a pointer
  // because GL's signature asks for one.
  void AttributePointer(GLuint index, GLint size, GLenum type, bool normalised, uint32_t stride, uintptr_t offset) {
    glEnableVertexAttribArray(index);
    glVertexAttribPointer(index, size, type, normalised ? GL_TRUE : GL_FALSE, static_cast<GLsizei>(stride),
                          reinterpret_cast<void*>(offset));
    state_.CountCalls(2);
  }

  // The vertex layout of a format, attributes bound to the array buffer.
  void BindAttributes(uint32_t fvf, uint32_t stride) {
    // Parts follow each other in a fixed order and absent ones take no room. With position,
    // normal, diffuse and one texture set, the offsets are 0, 12, 24 and 28, and a vertex ends at
    // 36. The attribute numbers 0 to 5 must match the inputs of the generated vertex source.
    DisableAttributes(0);
    const GLint positionSize = (fvf & kFvfXyzRhw) ? 4 : 3;
    AttributePointer(0, positionSize, GL_FLOAT, false, stride, 0);
    uintptr_t offset = static_cast<uintptr_t>(positionSize) * 4;
    if (fvf & kFvfNormal) {
      AttributePointer(1, 3, GL_FLOAT, false, stride, offset);
      offset += 12;
    }
    if (fvf & kFvfDiffuse) {
      // GL_BGRA in place of a size swaps red and blue while reading, which fits colours packed as
      // A, R, G, B words in little-endian memory. GL accepts it only with normalised bytes.
      AttributePointer(2, GL_BGRA, GL_UNSIGNED_BYTE, true, stride, offset);
      offset += 4;
    }
    if (fvf & kFvfSpecular) {
      AttributePointer(3, GL_BGRA, GL_UNSIGNED_BYTE, true, stride, offset);
      offset += 4;
    }
    // Bits 8 to 11 give the number of texture sets: 0x200 means two. Only the first two are bound,
    // each as a pair of floats; later ones are left unread in the stride.
    const uint32_t texSets = (fvf >> 8) & 0xF;
    for (GLuint set = 0; set < texSets && set < 2; ++set) {
      AttributePointer(4 + set, 2, GL_FLOAT, false, stride, offset);
      offset += 8;
    }
    // While an array is disabled the attribute reads this constant, so a format without texture
    // coordinates gives 0, 0.
    glVertexAttrib2f(4, 0.0f, 0.0f);
    glVertexAttrib2f(5, 0.0f, 0.0f);
    state_.CountCalls(2);
  }

  // Attributes of a program's declaration: colour words (bytes in B, G, R, A
  // order, normalised) and three-float vectors, in token order.
  void BindDeclaredAttributes(const std::vector<uint32_t>& declaration, uint32_t stride) {
    DisableAttributes(0);
    uintptr_t offset = 0;
    for (uint32_t token : declaration) {
      // Only tokens whose top three bits are 010 describe an attribute; others are passed over and
      // add nothing to the offset.
      if ((token & 0xE0000000u) != 0x40000000u) continue;
      const GLuint reg = token & 0xF;
      const uint32_t type = (token >> 16) & 0xF;
      // Bits 16 to 19 give the type: 4 is a packed colour, 0 to 3 are one to four floats. The
      // token 0x40020003 has type 2, so it puts three floats in register 3 and moves the offset on
      // by 12.
      if (type == 4) {
        AttributePointer(reg, GL_BGRA, GL_UNSIGNED_BYTE, true, stride, offset);
        offset += 4;
      } else {
        const GLint components = static_cast<GLint>(type) + 1;
        AttributePointer(reg, components, GL_FLOAT, false, stride, offset);
        offset += static_cast<uintptr_t>(components) * 4;
      }
    }
  }

  // Attributes stay bound while the format, stride and buffer stay.
  void BindLayout(uint32_t stride, GLuint buffer, const std::vector<uint32_t>* declaration) {
    const Layout wanted{in_.vertexFormat, stride, buffer};
    if (layout_ == wanted) return;
    state_.BindArrayBuffer(buffer);
    if (declaration) {
      BindDeclaredAttributes(*declaration, stride);
    } else {
      BindAttributes(in_.vertexFormat, stride);
    }
    // Stored last, because both binding functions start with DisableAttributes, which resets
    // layout_.
    layout_ = wanted;
  }

  // Fills in the part of the key that follows from the vertex format; CompleteKey adds what comes
  // from the states. A vertex program skips this and starts from an empty key.
  static ProgramKey FormatKey(uint32_t fvf) {
    ProgramKey key;
    key.pretransformed = (fvf & kFvfXyzRhw) ? 1 : 0;
    key.normal = (fvf & kFvfNormal) ? 1 : 0;
    key.diffuse = (fvf & kFvfDiffuse) ? 1 : 0;
    key.specular = (fvf & kFvfSpecular) ? 1 : 0;
    key.texSets = static_cast<uint8_t>((fvf >> 8) & 0xF);
    return key;
  }

  // The key gathers the states that change the generated source, while plain values such as
  // colours, matrices and the alpha reference travel as uniforms. Each distinct key costs a link,
  // so states without effect are left at their defaults: pretransformed vertices, for example, get
  // neither lighting nor linear vertex fog.
  ProgramKey CompleteKey(ProgramKey key) const {
    key.lighting = key.pretransformed ? 0 : (State(RenderState::Lighting) ? 1 : 0);
    key.colorVertex = State(RenderState::ColorVertex) ? 1 : 0;
    key.diffuseSource = static_cast<uint8_t>(State(RenderState::DiffuseMaterialSource));
    key.ambientSource = static_cast<uint8_t>(State(RenderState::AmbientMaterialSource));
    key.emissiveSource = static_cast<uint8_t>(State(RenderState::EmissiveMaterialSource));
    key.specularAdd = State(RenderState::SpecularEnable) ? 1 : 0;
    key.fog = State(RenderState::FogEnable) ? 1 : 0;
    key.fogLinear = (!key.pretransformed && State(RenderState::FogVertexMode) == kFogLinear) ? 1 : 0;
    key.rangeFog = State(RenderState::RangeFogEnable) ? 1 : 0;
    key.alphaFunc = AlphaTestFunc();
    for (uint32_t s = 0; s < kMaxTextureStages; ++s) {
      StageKey& stage = key.stages[s];
      stage.colorOp = static_cast<uint8_t>(Stage(s, StageState::ColorOp));
      // Stages after the first disabled one take no part. Leaving them at their defaults keeps
      // stale settings there from producing another program that does the same.
      if (stage.colorOp == kTopDisable) break;
      stage.colorArg1 = static_cast<uint8_t>(Stage(s, StageState::ColorArg1));
      stage.colorArg2 = static_cast<uint8_t>(Stage(s, StageState::ColorArg2));
      stage.alphaOp = static_cast<uint8_t>(Stage(s, StageState::AlphaOp));
      stage.alphaArg1 = static_cast<uint8_t>(Stage(s, StageState::AlphaArg1));
      stage.alphaArg2 = static_cast<uint8_t>(Stage(s, StageState::AlphaArg2));
      const uint32_t texCoordIndex = Stage(s, StageState::TexCoordIndex);
      // The low half of the word is the number of the coordinate set, the high half says how
      // coordinates are generated. The high half and the transform flag are read for cube textures
      // only.
      stage.texCoord = static_cast<uint8_t>(texCoordIndex & 0xFFFF);
      if (!IsCubeTexture(in_.stageTextures[s])) continue;
      stage.cube = 1;
      stage.reflection = (texCoordIndex & 0xFFFF0000u) == kTexCoordCameraSpaceReflection ? 1 : 0;
      stage.transformed = Stage(s, StageState::TextureTransformFlags) != 0 ? 1 : 0;
    }
    return key;
  }

  // The alpha test's function, or always where the test cannot fail: no
  // alpha of 0 to 255 is below a reference of 0 or above one of 255. A
  // fragment that may be discarded is shaded before its depth is tested, so
  // a program without the test lets the renderer reject hidden fragments
  // before it shades them.
  uint8_t AlphaTestFunc() const {
    if (!State(RenderState::AlphaTestEnable)) return kCmpAlways;
    const uint32_t func = State(RenderState::AlphaFunc);
    const uint32_t reference = State(RenderState::AlphaRef) & 0xFF;
    if ((func == kCmpGreaterEqual && reference == 0) || (func == kCmpLessEqual && reference == 0xFF)) return kCmpAlways;
    return static_cast<uint8_t>(func);
  }

  bool IsCubeTexture(TextureHandle texture) const {
    auto object = textureObjects_.find(texture);
    return object != textureObjects_.end() && object->second.desc.cube;
  }

  // Sets all the fixed state a draw depends on, since a clear, a copy pass or a draw for another
  // target may have left it different. state_ sits in between, so callers needn't know what was
  // set before.
  void ApplyPipelineState(bool pretransformed) {
    state_.BindFramebuffer(CurrentFramebuffer());
    state_.Viewport(static_cast<GLint>(in_.viewport.x), static_cast<GLint>(in_.viewport.y),
                    static_cast<GLsizei>(in_.viewport.width), static_cast<GLsizei>(in_.viewport.height));
    // Pretransformed vertices bring their final screen depth with them, so the viewport's depth
    // range must not scale it a second time.
    if (pretransformed) {
      state_.DepthRange(0.0f, 1.0f);
    } else {
      state_.DepthRange(in_.viewport.minZ, in_.viewport.maxZ);
    }
    // The test needs a depth buffer in the current target. A texture target answers through
    // targetHasDepth_, the frame through depthBuffer_.
    const bool depthTest = State(RenderState::ZEnable) && (textureTarget_ ? targetHasDepth_ : depthBuffer_ != nullptr);
    state_.Enable(GL_DEPTH_TEST, depthTest);
    if (depthTest) state_.DepthFunc(CompareFunc(State(RenderState::ZFunc)));
    state_.DepthMask(State(RenderState::ZWriteEnable) != 0);
    const bool blend = State(RenderState::AlphaBlendEnable) != 0;
    state_.Enable(GL_BLEND, blend);
    if (blend) state_.BlendFunc(BlendFactor(State(RenderState::SrcBlend)), BlendFactor(State(RenderState::DestBlend)));
    // The frame is stored top row first, so GL's window coordinates carry the
    // screen's own numbers and a triangle that turns clockwise on the screen
    // is counter-clockwise to GL (whose front faces stay counter-clockwise).
    const uint32_t cull = State(RenderState::CullMode);
    const bool culling = cull == kCullClockwise || cull == kCullCounterClockwise;
    state_.Enable(GL_CULL_FACE, culling);
    if (culling) state_.CullFace(cull == kCullClockwise ? GL_FRONT : GL_BACK);
    state_.PolygonMode(State(RenderState::FillMode) == kFillWireframe ? GL_LINE : GL_FILL);
    state_.ColorMaskAll();
    ApplyScissor();
  }

  void ApplyScissor() {
    // scissor_ is set only while RunRecords redraws an area; at other times this switches the test
    // off. right and bottom lie just outside the area, so differences give its size, and top is
    // used as GL's y since the frame is stored top row first.
    state_.Enable(GL_SCISSOR_TEST, scissor_.has_value());
    if (!scissor_) return;
    glScissor(static_cast<GLint>(scissor_->left), static_cast<GLint>(scissor_->top),
              static_cast<GLsizei>(scissor_->right - scissor_->left), static_cast<GLsizei>(scissor_->bottom - scissor_->top));
    state_.CountCalls(1);
  }

  void BindStageTextures() {
    for (uint32_t s = 0; s < kMaxTextureStages; ++s) {
      // A cube texture goes to the unit's cube target, which the stage's
      // cube sampler reads (the programs are keyed by which stages are cube).
      // Its faces meet at their edges, so it is never wrapped.
      auto object = textureObjects_.find(in_.stageTextures[s]);
      const bool cube = object != textureObjects_.end() && object->second.desc.cube;
      // A texture from CreateTexture has no object entry and has one level, so it is never
      // filtered across mipmaps.
      const uint32_t levels = object != textureObjects_.end() ? object->second.desc.levels : 1;
      auto found = textures_.find(in_.stageTextures[s]);
      if (cube && found != textures_.end()) {
        state_.BindTexture(s, GL_TEXTURE_CUBE_MAP, found->second);
      } else {
        state_.BindTexture(s, GL_TEXTURE_2D, found != textures_.end() ? found->second : WhiteTexture());
      }
      // The sampler's settings replace those of the texture, so one texture can be drawn with
      // different filters on different stages without touching it.
      const SamplerKey key{Stage(s, StageState::MagFilter) == kFilterLinear ? GL_LINEAR : GL_NEAREST,
                           MinFilter(s, levels > 1),
                           cube ? GL_CLAMP_TO_EDGE : AddressMode(Stage(s, StageState::AddressU)),
                           cube ? GL_CLAMP_TO_EDGE : AddressMode(Stage(s, StageState::AddressV))};
      state_.BindSampler(s, SamplerFor(key));
    }
  }

  // Filtering and addressing live in sampler objects, one per combination
  // in use, so that a draw binds them instead of setting texture parameters.
  GLuint SamplerFor(const SamplerKey& key) {
    // The lookup creates the entry with 0, meaning not made yet. As `sampler` is a reference into
    // the map, glGenSamplers writes the new name straight into it.
    GLuint& sampler = samplers_[key];
    if (sampler) return sampler;
    glGenSamplers(1, &sampler);
    glSamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER, key[0]);
    glSamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER, key[1]);
    glSamplerParameteri(sampler, GL_TEXTURE_WRAP_S, key[2]);
    glSamplerParameteri(sampler, GL_TEXTURE_WRAP_T, key[3]);
    state_.CountCalls(5);
    return sampler;
  }

  // GL packs both choices into one value: linear within a level and point between levels is
  // GL_LINEAR_MIPMAP_NEAREST. With one level, or without a mip filter, the other levels are left
  // out altogether.
  GLint MinFilter(uint32_t stage, bool mipmapped) const {
    const bool linear = Stage(stage, StageState::MinFilter) == kFilterLinear;
    const uint32_t mip = mipmapped ? Stage(stage, StageState::MipFilter) : kFilterNone;
    if (mip == kFilterPoint) return linear ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
    if (mip == kFilterLinear) return linear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR;
    return linear ? GL_LINEAR : GL_NEAREST;
  }
  static GLint AddressMode(uint32_t mode) {
    if (mode == kTaddressClamp) return GL_CLAMP_TO_EDGE;
    if (mode == kTaddressMirror) return GL_MIRRORED_REPEAT;
    return GL_REPEAT;
  }

  // Untextured stages read white, so a stage that modulates by its texture
  // keeps the vertex colour. It is made with the device, not in a draw, whose
  // bindings it would change.
  GLuint WhiteTexture() {
    if (whiteTexture_) return whiteTexture_;
    const uint32_t white = 0xFFFFFFFFu;
    glGenTextures(1, &whiteTexture_);
    state_.BindTexture(0, GL_TEXTURE_2D, whiteTexture_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_BGRA, GL_UNSIGNED_BYTE, &white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    textures_[0xFFFFFFFFu] = whiteTexture_;  // released with the other textures
    return whiteTexture_;
  }

  // Whether `program` still lacks the current values of `group`; it counts
  // them as sent from here on.
  bool Due(LinkedProgram& program, UniformGroup group) {
    if (program.sent[group] == stamps_[group]) return false;
    program.sent[group] = stamps_[group];
    return true;
  }

  // A negative location means that the linked program has no such uniform, which is usual as each
  // key uses only some. Such a call is neither made nor counted.
  void Uniform4fv(GLint location, GLsizei count, const float* values) {
    if (location < 0) return;
    glUniform4fv(location, count, values);
    state_.CountUniform();
  }

  void UniformMatrix(GLint location, const Matrix& matrix) {
    if (location < 0) return;
    glUniformMatrix4fv(location, 1, GL_FALSE, matrix.m.data());
    state_.CountUniform();
  }

  // Relies on the texture transforms following one another in TransformKind. The matrices are
  // packed into one array and sent together, so stage 2 starts at float 32.
  void SendTextureMatrices(const LinkedProgram& program) {
    if (program.textureMatrices < 0) return;
    std::array<float, 16 * kMaxTextureStages> matrices{};
    for (uint32_t s = 0; s < kMaxTextureStages; ++s) {
      const Matrix& matrix = in_.transforms[static_cast<size_t>(TransformKind::Texture0) + s];
      std::copy(matrix.m.begin(), matrix.m.end(), matrices.begin() + 16 * s);
    }
    glUniformMatrix4fv(program.textureMatrices, kMaxTextureStages, GL_FALSE, matrices.data());
    state_.CountUniform();
  }

  void Uniform1f(GLint location, float value) {
    if (location < 0) return;
    glUniform1f(location, value);
    state_.CountUniform();
  }

  void UniformColour(GLint location, RenderState state) {
    float colour[4];
    ColourToFloats(State(state), colour);
    Uniform4fv(location, 1, colour);
  }

  // glUniform writes to the program in use, so PrepareDraw calls UseProgram before this. Due marks
  // a group as sent when it is asked, so each question has to be followed by sending the whole
  // group.
  void SendUniforms(LinkedProgram& program) {
    if (Due(program, kUniformViewport)) {
      const float viewport[4] = {static_cast<float>(in_.viewport.x), static_cast<float>(in_.viewport.y),
                                 static_cast<float>(in_.viewport.width), static_cast<float>(in_.viewport.height)};
      Uniform4fv(program.viewport, 1, viewport);
    }
    if (Due(program, kUniformWorld)) UniformMatrix(program.world, in_.transforms[static_cast<size_t>(TransformKind::World)]);
    if (Due(program, kUniformCamera)) {
      const Matrix& view = in_.transforms[static_cast<size_t>(TransformKind::View)];
      UniformMatrix(program.view, view);
      // The product is worked out only for programs that use it, as it would cost a matrix
      // multiplication at each change of camera.
      if (program.viewProj >= 0) {
        UniformMatrix(program.viewProj, Multiply(view, in_.transforms[static_cast<size_t>(TransformKind::Projection)]));
      }
      SendTextureMatrices(program);
    }
    if (Due(program, kUniformMaterial)) {
      // Passing the address of `r` hands GL four floats, which relies on r, g, b and a lying next
      // to each other in that order.
      Uniform4fv(program.matDiffuse, 1, &in_.material.diffuse.r);
      Uniform4fv(program.matAmbient, 1, &in_.material.ambient.r);
      Uniform4fv(program.matEmissive, 1, &in_.material.emissive.r);
    }
    if (Due(program, kUniformColours)) {
      UniformColour(program.ambient, RenderState::Ambient);
      UniformColour(program.tFactor, RenderState::TextureFactor);
      UniformColour(program.fogColour, RenderState::FogColor);
      Uniform1f(program.fogStart, FloatBits(State(RenderState::FogStart)));
      Uniform1f(program.fogEnd, FloatBits(State(RenderState::FogEnd)));
      Uniform1f(program.alphaRef, static_cast<float>(State(RenderState::AlphaRef) & 0xFF));
    }
    if (Due(program, kUniformLights)) SendLights(program);
    // Due overwrites the stored stamp, so the old one is saved first. SendConstants needs it to
    // tell which registers changed since.
    const uint64_t constantsSent = program.sent[kUniformConstants];
    if (Due(program, kUniformConstants)) SendConstants(program, constantsSent);
  }

  // The enabled lights, packed from the first uniform slot on.
  void SendLights(const LinkedProgram& program) {
    if (program.lightCount < 0) return;
    // Each array has room for 8 lights of four floats, so kMaxDeviceLights must not exceed 8. The
    // zeros fill the slots that stay unused.
    float diffuse[32] = {}, ambient[32] = {}, posRange[32] = {}, dirType[32] = {}, atten[32] = {}, spot[32] = {};
    int count = 0;
    for (uint32_t i = 0; i < kMaxDeviceLights; ++i) {
      // Slots count enabled lights, not light numbers: with lights 0 and 3 on, they take slots 0
      // and 1 and the count sent is 2.
      if (!in_.lightEnabled[i]) continue;
      const Light& light = in_.lights[i];
      float* d = &diffuse[count * 4];
      d[0] = light.diffuse.r, d[1] = light.diffuse.g, d[2] = light.diffuse.b, d[3] = light.diffuse.a;
      float* a = &ambient[count * 4];
      a[0] = light.ambient.r, a[1] = light.ambient.g, a[2] = light.ambient.b, a[3] = light.ambient.a;
      float* p = &posRange[count * 4];
      p[0] = light.position.x, p[1] = light.position.y, p[2] = light.position.z, p[3] = light.range;
      float* t = &dirType[count * 4];
      t[0] = light.direction.x, t[1] = light.direction.y, t[2] = light.direction.z;
      t[3] = static_cast<float>(static_cast<uint32_t>(light.type));
      float* n = &atten[count * 4];
      n[0] = light.attenuation0, n[1] = light.attenuation1, n[2] = light.attenuation2;
      float* s = &spot[count * 4];
      // theta and phi are full cone angles in radians, so they are halved before taking the
      // cosine. A cone of 60 degrees gives the cosine of 30, about 0.866.
      s[0] = std::cos(light.theta * 0.5f), s[1] = std::cos(light.phi * 0.5f), s[2] = light.falloff;
      ++count;
    }
    glUniform1i(program.lightCount, count);
    state_.CountUniform();
    Uniform4fv(program.lightDiffuse, 8, diffuse);
    Uniform4fv(program.lightAmbient, 8, ambient);
    Uniform4fv(program.lightPosRange, 8, posRange);
    Uniform4fv(program.lightDirType, 8, dirType);
    Uniform4fv(program.lightAtten, 8, atten);
    Uniform4fv(program.lightSpot, 8, spot);
  }

  // Only the registers written since the program last received them, as
  // one run from the first to the last of them.
  void SendConstants(const LinkedProgram& program, uint64_t since) {
    // If registers 4 and 6 changed since, the run is 4 to 6: three registers in one call, with the
    // unchanged 5 sent along. When none changed, `first` stays above `last` and nothing is sent.
    uint32_t first = kVertexShaderConstantRegisters, last = 0;
    for (uint32_t reg = 0; reg < kVertexShaderConstantRegisters; ++reg) {
      if (constantStamps_[reg] <= since) continue;
      first = std::min(first, reg);
      last = reg;
    }
    if (first > last) return;
    Uniform4fv(program.constants[first], static_cast<GLsizei>(last - first + 1), &in_.shaderConstants[first * 4]);
  }

  // Programs that catch positions are linked apart from those that draw.
  LinkedProgram* FixedProgram(const ProgramKey& key, bool capture) {
    return Linked(capture ? capturePrograms_ : programs_, VertexSource(key), key, capture);
  }

  LinkedProgram* ProgrammedProgram(VertexProgram& vertex, const ProgramKey& key, bool capture) {
    return Linked(capture ? vertex.capturing : vertex.linked, vertex.source, key, capture);
  }

  // Links on the first use of a key and keeps the outcome, failures included: a program that
  // didn't link stays in the map with name 0, so later draws are refused without trying again. The
  // pointer stays valid when more programs are added, since a std::map doesn't move its elements.
  LinkedProgram* Linked(std::map<ProgramKey, LinkedProgram>& programs, const std::string& vertex, const ProgramKey& key,
                        bool capture) {
    auto found = programs.find(key);
    if (found == programs.end()) {
      found = programs.emplace(key, LinkWithUniforms(vertex, FragmentSource(key), state_, capture)).first;
    }
    return found->second.name ? &found->second : nullptr;
  }

  void DeletePrograms(std::map<ProgramKey, LinkedProgram>& programs) {
    for (auto& [key, linked] : programs) {
      state_.ForgetProgram(linked.name);
      glDeleteProgram(linked.name);
    }
    programs.clear();
  }
  void DeletePrograms(VertexProgram& vertex) {
    DeletePrograms(vertex.linked);
    DeletePrograms(vertex.capturing);
  }

  // A clear or draw of the frame is recorded until the frame is settled, and
  // may be put off while it is drawn as a frame before was; one of a texture
  // target runs at once. A draw put off returns what its checks found; what
  // GL says of it shows at the next call that asks.
  Result Submit(FrameCommand command) {
    MakeCurrent();
    bool pretransformed = false;
    // Finds, and if need be links, the program before the command can be put off, so a draw that
    // could not run is refused to its caller. A clear uses no program.
    if (command.kind != FrameCommand::Kind::Clear && !DrawProgram(pretransformed, Purpose::Draw)) {
      return kErrInvalidCall;
    }
    if (textureTarget_ || reuse_.Settled()) return Run(command, Purpose::Draw);
    // The first command decides for the whole frame: if it isn't a clear that covers what earlier
    // frames left, the frame is settled and its commands run directly.
    if (reuse_.AtFrameStart() && !StartsFrame(command)) {
      reuse_.Settle();
      return Run(command, Purpose::Draw);
    }
    FrameRecord record = Recorded(std::move(command));
    // Defer may ask ChangeArea about this command before it is in frameRecords_. pending_ makes it
    // visible there under the index it is about to get, and is cleared before the record moves.
    pending_ = &record;
    const bool deferred = reuse_.Defer(Signature(record));
    pending_ = nullptr;
    frameRecords_.push_back(std::move(record));
    if (deferred) return kOk;
    // Defer has declined, so the records up to and including this one no longer count as put off.
    // The mark is moved first and the command then runs with the live inputs.
    firstDeferred_ = frameRecords_.size();
    return Run(frameRecords_.back().command, Purpose::Draw);
  }

  Result Run(const FrameCommand& command, Purpose purpose) {
    switch (command.kind) {
      case FrameCommand::Kind::Clear: return RunClear(command);
      case FrameCommand::Kind::Draw: return RunDraw(command, purpose);
      case FrameCommand::Kind::DrawIndexed: return RunDrawIndexed(command, purpose);
      case FrameCommand::Kind::DrawIndexedFromMemory: return RunDrawFromMemory(command, purpose);
    }
    return kErrInvalidCall;
  }

  // Only a frame that starts from a clear can be drawn as another was: what
  // the frame before left in it is in no signature. The colour may stay as
  // the present left it when the swap chain discards (it is undefined then,
  // and a scene that draws its sky first clears only the depth).
  bool StartsFrame(const FrameCommand& command) const {
    const bool depth = (command.clearFlags & kClearZBuffer) || !depthBuffer_;
    const bool colour = (command.clearFlags & kClearTarget) || parameters_.swapEffect == SwapEffect::Discard;
    return command.kind == FrameCommand::Kind::Clear && depth && colour;
  }

  // The command with the inputs it was given, its own copy of what it draws
  // from memory and what its buffers held.
  FrameRecord Recorded(FrameCommand command) const {
    command.OwnMemory();
    FrameRecord record{in_, std::move(command)};
    record.pass = passes_.Current();
    // The hashes go into the signature, and AreaOf compares them later to see whether the buffers
    // still hold what this draw was given.
    if (UsesStream(record.command)) record.streamHash = buffers_.at(in_.stream).ContentHash();
    if (record.command.kind == FrameCommand::Kind::DrawIndexed) {
      record.indexHash = indexBuffers_.at(in_.indices).ContentHash();
    }
    return record;
  }

  // Draws from memory bring their own vertices in the command, so in_.stream means nothing to
  // them.
  static bool UsesStream(const FrameCommand& command) {
    return command.kind == FrameCommand::Kind::Draw || command.kind == FrameCommand::Kind::DrawIndexed;
  }

  // Everything the command reads: a clear only its values; a draw also the
  // device's inputs (a vertex program's constants only for a programmed
  // draw), what its buffers hold and the versions of its textures.
  uint64_t Signature(const FrameRecord& record) const {
    if (record.command.kind == FrameCommand::Kind::Clear) return record.command.Hash(0);
    // Hashes the inputs as raw bytes. For a fixed-function draw only the leading
    // kFixedFunctionInputBytes count, so whatever such a draw reads has to lie in that first part
    // of DrawInputs.
    uint64_t hash = HashBytes(&in_, Programmed() ? sizeof in_ : kFixedFunctionInputBytes);
    hash = HashValue(record.streamHash, HashValue(record.indexHash, hash));
    for (TextureHandle texture : in_.stageTextures) {
      auto stamp = textureStamps_.find(texture);
      // A texture that was never written or drawn to since its creation counts as version 0.
      // Stamps start at 1, so its first change already gives later draws another signature.
      hash = HashValue(stamp == textureStamps_.end() ? 0 : stamp->second, hash);
    }
    return record.command.Hash(hash);
  }

  // FrameReuse::Frame: each command recorded runs with the inputs it was given.
  void RunDeferred(size_t end) override { RunRecords(firstDeferred_, end, std::nullopt); }
  // Steps over put-off records without running them and stops at the end of the list. With 10
  // records, 3 of them done, dropping 4 leaves the ones from index 7 on.
  void DropDeferred(size_t count) override { firstDeferred_ = std::min(frameRecords_.size(), firstDeferred_ + count); }
  // Runs all records again from the first, the ones already drawn too, with drawing cut to the
  // area. An empty area draws nothing, yet all records count as done afterwards.
  void RunAllIn(const FrameReuse::Area& area) override {
    if (!area.Empty()) RunRecords(0, frameRecords_.size(), area);
    firstDeferred_ = frameRecords_.size();
  }
  bool KeepImage() override {
    MakeCurrent();
    return kept_.Keep(FrameImages(), KeptLayout(), std::nullopt, state_);
  }
  // The copy changes the GPU's frame without a draw, so frame_ has to be told; otherwise a lock
  // could hand out pixels from before.
  void PutBackImage() override {
    MakeCurrent();
    kept_.PutBack(FrameImages(), state_);
    frame_.FrameDrawn();
  }
  // The whole frame's records stay with its image: where a later frame's
  // changed commands drew before is found from them.
  bool KeepWhole(const std::optional<FrameReuse::Area>& changed) override {
    // A vector that was moved from has no defined content, so the records are cleared explicitly,
    // which also sets firstDeferred_ back to 0.
    MakeCurrent();
    wholeRecords_ = std::move(frameRecords_);
    ForgetFrameRecords();
    return whole_.Keep(FrameImages(), KeptLayout(), changed, state_);
  }
  void PutBackWhole() override {
    MakeCurrent();
    whole_.PutBack(FrameImages(), state_);
    frame_.FrameDrawn();
  }
  // Gives the area touched by replacing command `index` of the kept frame with the current one:
  // where the old one drew joined with where the new one draws. If an object moved, both its old
  // and its new place must be redrawn. nullopt means that the place of one of them can't be told;
  // an index beyond both lists gives an empty area.
  std::optional<FrameReuse::Area> ChangeArea(size_t index) override {
    FrameReuse::Area area;
    if (index < wholeRecords_.size()) {
      const std::optional<FrameReuse::Area> before = AreaOf(wholeRecords_[index]);
      if (!before) return std::nullopt;
      area = area.Union(*before);
    }
    const FrameRecord* now = index < frameRecords_.size() ? &frameRecords_[index] : nullptr;
    if (index == frameRecords_.size()) now = pending_;
    if (now) {
      const std::optional<FrameReuse::Area> after = AreaOf(*now);
      if (!after) return std::nullopt;
      area = area.Union(*after);
    }
    return area;
  }
  uint64_t FramePixels() override {
    return static_cast<uint64_t>(parameters_.backBufferWidth) * parameters_.backBufferHeight;
  }

  // Runs the records [first, end) (only inside `area`, when given).
  void RunRecords(size_t first, size_t end, const std::optional<FrameReuse::Area>& area) {
    // Run reads the live inputs, so each record's inputs are put in place first and the caller's
    // are restored at the end, along with the current pass. This can be reached from the middle of
    // a setter sequence, where the engine counts on its state being unchanged.
    end = std::min(end, frameRecords_.size());
    if (first >= end) return;
    MakeCurrent();
    const DrawInputs live = in_;
    const RenderPass livePass = passes_.Current();
    scissor_ = area;
    for (size_t i = first; i < end; ++i) {
      passes_.Mark(frameRecords_[i].pass, state_);
      ReplaceInputs(frameRecords_[i].inputs);
      Run(frameRecords_[i].command, Purpose::Draw);
    }
    // Reset before anything else draws, as a scissor left behind would cut the commands that
    // follow.
    scissor_.reset();
    passes_.Mark(livePass, state_);
    // The max keeps the mark from moving back when records that had already been drawn are run
    // again.
    firstDeferred_ = std::max(firstDeferred_, end);
    ReplaceInputs(live);
  }

  // Where the recorded command draws: a clear everywhere; a draw where its
  // vertex stage puts its primitives, while its buffers hold what they held.
  std::optional<FrameReuse::Area> AreaOf(const FrameRecord& record) {
    const FrameCommand& command = record.command;
    if (command.kind == FrameCommand::Kind::Clear) return FrameReuse::Area{0, 0, parameters_.backBufferWidth, parameters_.backBufferHeight};
    if (UsesStream(command)) {
      auto stream = buffers_.find(record.inputs.stream);
      if (stream == buffers_.end() || stream->second.Locked() || stream->second.ContentHash() != record.streamHash) {
        return std::nullopt;
      }
    }
    if (command.kind == FrameCommand::Kind::DrawIndexed) {
      auto index = indexBuffers_.find(record.inputs.indices);
      if (index == indexBuffers_.end() || index->second.Locked() || index->second.ContentHash() != record.indexHash) {
        return std::nullopt;
      }
    }
    MakeCurrent();
    // The record's inputs replace the live ones for the measurement. capture_.End reads
    // in_.viewport, so it has to come before the live inputs return. An area from a draw that
    // failed is thrown away.
    const DrawInputs live = in_;
    ReplaceInputs(record.inputs);
    std::optional<FrameReuse::Area> area;
    if (capture_.Begin(command.type, command.primitives)) {
      const Result result = Run(command, Purpose::Capture);
      area = capture_.End(in_.viewport);
      if (result != kOk) area.reset();
    }
    ReplaceInputs(live);
    return area;
  }

  GlKeptFrame::Images FrameImages() const { return {fbo_, colourTexture_, depthBuffer_ ? depthTexture_ : 0u}; }

  // A depthFormat of 0 stands for a frame without depth, matching the 0 that FrameImages gives for
  // its texture.
  GlKeptFrame::Layout KeptLayout() const {
    GlKeptFrame::Layout layout{parameters_.backBufferWidth, parameters_.backBufferHeight, 0};
    if (depthBuffer_) layout.depthFormat = IsShallowDepth(depthBuffer_->Desc().format) ? GL_DEPTH_COMPONENT16 : GL_DEPTH24_STENCIL8;
    return layout;
  }

  // The inputs swapped whole; as the setters do, only the uniform groups
  // whose values change are stamped to be sent.
  void ReplaceInputs(const DrawInputs& inputs) {
    // Each comparison needs the old values, so in_ is overwritten only at the end. Without the
    // stamps, programs would keep uniforms from the inputs before; stamping everything would send
    // all groups again for every record.
    auto differ = [](const auto& a, const auto& b) { return std::memcmp(&a, &b, sizeof a) != 0; };
    const auto transform = [](TransformKind kind) { return static_cast<size_t>(kind); };
    if (differ(in_.viewport, inputs.viewport)) Touch(kUniformViewport);
    if (differ(in_.transforms[transform(TransformKind::World)], inputs.transforms[transform(TransformKind::World)])) {
      Touch(kUniformWorld);
    }
    // These are the kinds that SendUniforms sends under kUniformCamera. A new transform sent with
    // that group has to be added here too.
    for (TransformKind kind : {TransformKind::View, TransformKind::Projection, TransformKind::Texture0,
                               TransformKind::Texture1, TransformKind::Texture2, TransformKind::Texture3}) {
      if (differ(in_.transforms[transform(kind)], inputs.transforms[transform(kind)])) Touch(kUniformCamera);
    }
    if (differ(in_.material, inputs.material)) Touch(kUniformMaterial);
    if (differ(in_.lights, inputs.lights) || differ(in_.lightEnabled, inputs.lightEnabled)) Touch(kUniformLights);
    for (size_t i = 0; i < in_.renderStates.size(); ++i) {
      if (in_.renderStates[i] != inputs.renderStates[i] && IsUniformColourState(static_cast<RenderState>(i))) {
        Touch(kUniformColours);
      }
    }
    for (uint32_t reg = 0; reg < kVertexShaderConstantRegisters; ++reg) {
      if (std::memcmp(&in_.shaderConstants[reg * 4], &inputs.shaderConstants[reg * 4], 4 * sizeof(float)) == 0) continue;
      Touch(kUniformConstants);
      constantStamps_[reg] = stamps_[kUniformConstants];
    }
    in_ = inputs;
  }

  // A buffer is about to change: a frame with commands put off that draw
  // from it is settled first (they must draw what they were given).
  void BeforeBufferChanges(uint32_t handle) {
    // Records before firstDeferred_ are already drawn and don't matter. Comparing one handle with
    // both streams and index buffers works because the two kinds share a counter. One match is
    // enough, since settling deals with all put-off commands.
    for (size_t i = firstDeferred_; i < frameRecords_.size(); ++i) {
      const FrameRecord& record = frameRecords_[i];
      const bool stream = UsesStream(record.command) && record.inputs.stream == handle;
      const bool indices = record.command.kind == FrameCommand::Kind::DrawIndexed && record.inputs.indices == handle;
      if (stream || indices) return reuse_.Settle();
    }
  }

  // A texture is about to change (or go): a frame with commands put off is
  // settled first, and the texture's draws from now on differ from the ones
  // before.
  void BeforeTextureChanges(TextureHandle handle) {
    SettleIfDeferred();
    textureStamps_[handle] = nextTextureStamp_++;
  }

  // A new frame records anew.
  void ForgetFrameRecords() {
    frameRecords_.clear();
    firstDeferred_ = 0;
  }

  // With nothing put off there is nothing to protect, and the frame can go on being compared with
  // earlier ones.
  void SettleIfDeferred() {
    if (firstDeferred_ < frameRecords_.size()) reuse_.Settle();
  }

  // Whether the inputs draw through a vertex program.
  bool Programmed() const { return in_.vertexFormat != kFvfUnset && (in_.vertexFormat & kVertexShaderHandleFlag); }

  // The program the inputs draw with (linked on first use); null when the
  // vertex program is unknown or the program does not link.
  LinkedProgram* DrawProgram(bool& pretransformed, Purpose purpose) {
    pretransformed = false;
    const bool capture = purpose == Purpose::Capture;
    if (Programmed()) {
      auto found = vertexPrograms_.find(in_.vertexFormat);
      if (found == vertexPrograms_.end()) return nullptr;
      ProgramKey key = CompleteKey(ProgramKey{});
      // Lighting and vertex fog are the vertex program's own business. Zeroing them in the key
      // keeps changes of those states from linking the same program again.
      key.lighting = 0;
      key.fogLinear = 0;
      // The program writes the coordinates itself: no generated ones.
      for (StageKey& stage : key.stages) stage.reflection = stage.transformed = 0;
      return ProgrammedProgram(found->second, key, capture);
    }
    const ProgramKey key = CompleteKey(FormatKey(in_.vertexFormat));
    pretransformed = key.pretransformed != 0;
    return FixedProgram(key, capture);
  }

  // A draw binds its textures and marks the frame drawn; catching its
  // positions needs only its vertex stage.
  bool PrepareDraw(uint32_t stride, GLuint buffer, Purpose purpose) {
    // The program is found first, so a draw without one leaves GL untouched. The layout and fixed
    // state follow, and UseProgram comes before the uniforms that are written into it. The at()
    // lookup succeeds because DrawProgram has just found the same entry.
    bool pretransformed = false;
    LinkedProgram* program = DrawProgram(pretransformed, purpose);
    if (!program) return false;
    BindLayout(stride, buffer, Programmed() ? &vertexPrograms_.at(in_.vertexFormat).declaration : nullptr);
    ApplyPipelineState(pretransformed);
    state_.UseProgram(program->name);
    SendUniforms(*program);
    if (purpose == Purpose::Capture) {
      // Catching starts once the program and its uniforms are in place, right before the caller
      // issues the draw. Leaving here keeps frame_ from counting this run as a change to the
      // frame.
      capture_.Start();
      return true;
    }
    BindStageTextures();
    if (!textureTarget_) frame_.FrameDrawn();
    return true;
  }

  // Covers every register a declaration can name, as BindDeclaredAttributes takes the number from
  // four bits, 0 to 15. GL 3.3 guarantees at least this many.
  static constexpr GLuint kAttributes = 16;

  SDL_Window* window_;
  SDL_GLContext context_ = nullptr;
  PresentParameters parameters_;
  // Bindings and most state changes go through this object. A name it may hold as bound has to be
  // forgotten here before deletion while the device lives on, because GL reuses names.
  GlState state_;
  GlPassQueries passes_;
  GLuint fbo_ = 0, colourTexture_ = 0, depthTexture_ = 0;
  GLuint vao_ = 0, streamVbo_ = 0, indexVbo_ = 0, presentProgram_ = 0, gammaTexture_ = 0, whiteTexture_ = 0;
  std::shared_ptr<GlSurface> backBuffer_;
  std::shared_ptr<GlSurface> depthBuffer_;
  FrameImage frame_;
  // The inputs that setters write and draws read. They are copied whole into each record and
  // compared and hashed as bytes, so a member that points elsewhere would break the signatures.
  DrawInputs in_;
  FrameReuse reuse_{*this};
  std::vector<FrameRecord> frameRecords_;   // this frame's, until it is settled
  std::vector<FrameRecord> wholeRecords_;   // those of the kept whole frame
  size_t firstDeferred_ = 0;           // frameRecords_ from here on are put off
  const FrameRecord* pending_ = nullptr;    // the one being submitted
  GlKeptFrame kept_, whole_;
  GlPositionCapture capture_;
  std::optional<FrameReuse::Area> scissor_;  // draws reach only this area of the frame
  std::map<TextureHandle, uint64_t> textureStamps_;
  uint64_t nextTextureStamp_ = 1;
  std::vector<uint8_t> staging_;  // 32-bit rows on their way to or from the frame
  bool inScene_ = false;
  GammaRamp gamma_;
  Layout layout_;
  std::map<ProgramKey, LinkedProgram> programs_, capturePrograms_;
  std::map<uint32_t, VertexProgram> vertexPrograms_;
  std::map<SamplerKey, GLuint> samplers_;
  // The number of the last change of each uniform group, compared with the number a program was
  // last sent. The first Touch gives 2, above the 1 that all groups start with. A program left
  // unused for a while catches up on just the groups that moved on.
  std::array<uint64_t, kUniformGroups> stamps_{};
  uint64_t nextStamp_ = 1;
  std::array<uint64_t, kVertexShaderConstantRegisters> constantStamps_{};
  std::map<VertexBufferHandle, GlBuffer> buffers_;
  std::map<IndexBufferHandle, GlBuffer> indexBuffers_;
  std::map<TextureHandle, GLuint> textures_;
  // Filled by CreateTexture alone, for WriteTexture to know how much to upload; textures with
  // surfaces keep their sizes there.
  std::map<TextureHandle, std::pair<uint32_t, uint32_t>> textureSizes_;
  std::map<TextureHandle, TextureObject> textureObjects_;
  uint32_t videoBytes_ = 0;
  // Rendering into a texture level instead of the frame.
  GLuint targetFbo_ = 0;
  bool textureTarget_ = false;
  bool targetHasDepth_ = false;
  TextureHandle targetTexture_ = 0;
  uint32_t targetWidth_ = 0;
  uint32_t targetHeight_ = 0;
  std::vector<std::pair<std::weak_ptr<GlSurface>, GLuint>> renderbuffers_;
  // One counter serves buffers, textures and vertex programs, so no two of them share a number,
  // and numbers of released objects are not given out again. It starts at 1 because 0 means none.
  uint32_t nextHandle_ = 1;
};

// Stands for one successful start of SDL's video subsystem, which its destructor ends. SDL counts
// starts and stops, so an instance must be made only after SDL_InitSubSystem has succeeded, as
// CreateGlSystem does.
class GlSystem : public ISystem {
 public:
  GlSystem() = default;
  ~GlSystem() override { SDL_QuitSubSystem(SDL_INIT_VIDEO); }

  // SDL reports failure as a negative number. Turning it into 0 makes the adapter checks in the
  // other methods fail, where a plain cast would give a huge count.
  uint32_t GetAdapterCount() override {
    const int count = SDL_GetNumVideoDisplays();
    return count > 0 ? static_cast<uint32_t>(count) : 0;
  }

  uint32_t GetAdapterModeCount(uint32_t adapter) override {
    return adapter < GetAdapterCount() ? static_cast<uint32_t>(ListModes(static_cast<int>(adapter)).size()) : 0;
  }

  // `out` is written only on success, so a caller can go through the indices until the answer is
  // false.
  bool EnumAdapterMode(uint32_t adapter, uint32_t index, DisplayMode& out) override {
    if (adapter >= GetAdapterCount()) return false;
    const std::vector<DisplayMode> modes = ListModes(static_cast<int>(adapter));
    if (index >= modes.size()) return false;
    out = modes[index];
    return true;
  }

  bool GetAdapterDisplayMode(uint32_t adapter, DisplayMode& out) override {
    SDL_DisplayMode sdl;
    if (adapter >= GetAdapterCount() || SDL_GetDesktopDisplayMode(static_cast<int>(adapter), &sdl) != 0) return false;
    out = DisplayMode{static_cast<uint32_t>(sdl.w), static_cast<uint32_t>(sdl.h), static_cast<uint32_t>(sdl.refresh_rate),
                      FormatFromSdl(sdl.format)};
    // The desktop does have a mode, so an unknown layout is reported as 32-bit here, while
    // ListModes would leave such a mode out.
    if (out.format == kFormatUnknown) out.format = kFormatX8R8G8B8;
    return true;
  }

  bool CheckDepthStencil(uint32_t adapter, uint32_t /*deviceType*/, uint32_t /*adapterFormat*/,
                         uint32_t depthFormat) override {
    return adapter < GetAdapterCount() && IsSupportedDepth(depthFormat);
  }

  // Fixed answers, given without a context to ask. The stage and light limits are the sizes of the
  // device's own arrays, so they follow when those constants change.
  bool GetDeviceCaps(uint32_t adapter, uint32_t /*deviceType*/, DeviceCaps& out) override {
    if (adapter >= GetAdapterCount()) return false;
    out = DeviceCaps{};
    out.devCaps = kDevCapsHardwareTnL;
    out.textureCaps = kTextureCapsCubeMap;
    out.textureFilterCaps = kFilterCapsMipLinear;
    out.textureOpCaps = kTextureOpCapsSelectArg2 | kTextureOpCapsModulate4x;
    out.maxTextureBlendStages = kMaxTextureStages;
    out.maxSimultaneousTextures = kMaxTextureStages;
    out.maxActiveLights = kMaxDeviceLights;
    // Vertex programs arrive with the shader linker; until then the fixed
    // pipeline serves every draw.
    out.vertexShaderVersion = kVertexShaderVersion11;
    out.maxVertexShaderConst = 96;
    out.pixelShaderVersion = 0;
    out.maxTextureWidth = 2048;
    out.maxTextureHeight = 2048;
    out.cubeTextureFilterCaps = kFilterCapsMipLinear;
    return true;
  }

  // X1R5G5B5, for example, is accepted for a plain texture but not with kUsageRenderTarget. The
  // answer for DXT3 follows S3tcAvailable.
  bool CheckDeviceFormat(uint32_t adapter, uint32_t /*deviceType*/, uint32_t /*adapterFormat*/, uint32_t usage,
                         ResourceKind kind, uint32_t format) override {
    if (adapter >= GetAdapterCount() || kind == ResourceKind::VolumeTexture || !IsTextureFormat(format)) return false;
    return (usage & kUsageRenderTarget) == 0 || IsRenderTargetFormat(format);
  }

  // A window without an area counts as a failure and leaves both outputs as they were.
  bool GetClientSize(WindowHandle window, uint32_t& width, uint32_t& height) override {
    if (!window) return false;
    int w = 0, h = 0;
    SDL_GetWindowSize(ToSdl(window), &w, &h);
    if (w <= 0 || h <= 0) return false;
    width = static_cast<uint32_t>(w);
    height = static_cast<uint32_t>(h);
    return true;
  }

  // The constructor can't report failure, so the GL work is done by Init. If that fails, the
  // device is destroyed on return, which releases whatever it had made, and `out` is not touched.
  Result CreateDevice(uint32_t adapter, uint32_t /*deviceType*/, WindowHandle window, uint32_t /*behaviour*/,
                      const PresentParameters& parameters, DevicePtr& out) override {
    if (adapter >= GetAdapterCount() || !window) return kErrInvalidCall;
    auto device = std::make_shared<GlDevice>(ToSdl(window), parameters);
    if (!device->Init()) return kErrNotAvailable;
    out = device;
    return kOk;
  }
};

}  // namespace

// Returns null after logging SDL's reason when there is no video. In that case no GlSystem exists
// whose destructor would stop a subsystem that never started.
SystemPtr CreateGlSystem() {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    GlLog(std::string("no video: ") + SDL_GetError());
    return nullptr;
  }
  return std::make_shared<GlSystem>();
}

}  // namespace platform::gfx

// What the player sees of a character beyond its mesh: its shadow, its
// thought bubble and, for developers, its path; and the box the octree files it under.
#include <cmath>

#include "framework/Camera.h"
#include "framework/DebugSwitches.h"
#include "framework/GameWorld.h"
#include "framework/ResourceRegistry.h"
#include "people/BoatCharacter.h"
#include "people/BoatCharacterThought.h"
#include "people/WorldLookup.h"
#include "platform/InputState.h"
#include "render/Texture.h"
#include "scene/RenderContext.h"

namespace {

constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr uint32_t kSpriteBlendMode = 768;
constexpr uint32_t kVkT = 'T';
constexpr uint32_t kVkV = 'V';

bool KeyHeld(uint32_t key) { return (platform::GetAsyncKeyState(key) & platform::kKeyDownBit) != 0; }

// Null when the registry has no image of that name.
CTexture* SpriteTexture(const char* path) {
  CGameWorld* world = GetGameWorld();
  CResourceRegistry* registry = world != nullptr ? world->GetResourceRegistry() : nullptr;
  if (registry == nullptr) return nullptr;
  const ResourceHandle handle = registry->GetIndex(path);
  const uint32_t type = registry->GetType(handle) & kResourceTypeMask;
  if (type != kResourceTexture && type != kResourceTarga) return nullptr;
  auto* texture = static_cast<CTexture*>(registry->GetObject(handle));
  if (texture != nullptr) texture->SetBlendMode(kSpriteBlendMode, 0, 0, true);
  return texture;
}

}  // namespace

void CBoatCharacter::Draw(CRenderContext& context) {
  const TVector& at = Placement.GetPosition();
  if (EngineDiagSwitch != 0 && KeyHeld(kVkV) && state_ == kStateWalking) {
    const TVector lift(0.0f, 0.0f, 0.5f);
    for (size_t i = 1; i < path_.size(); ++i) context.DrawLine(path_[i - 1] + lift, path_[i] + lift, kWhite);
  }
  CAnimatedObject::Draw(context);
  if (state_ != kStateHeld && state_ != kStateFalling) {
    if (CTexture* shadow = SpriteTexture("data/textures/shadow.tga")) {
      // The shadow trembles a little so that it does not look painted on.
      const float h = 0.375f + (UnitRandom() * 0.05f - 0.025f);
      context.DrawWorldQuad(at + TVector(-h, -h, 0.05f), at + TVector(h, -h, 0.05f), at + TVector(h, h, 0.05f),
                            at + TVector(-h, h, 0.05f), kWhite, shadow);
    }
  }
  if (EngineDiagSwitch != 0 && KeyHeld(kVkT)) thought_ = -1;
  const char* bubblePath = ThoughtTexturePath(thought_);
  CTexture* bubble = bubblePath != nullptr ? SpriteTexture(bubblePath) : nullptr;
  if (bubble == nullptr) return;
  // The camera frame: forward, side, up.
  const COrientation& camera = context.GetCamera().frame;
  context.DrawSprite(at + TVector(0.0f, 0.0f, 1.85f), camera.GetAxis(1) * 0.4f, camera.GetAxis(2) * 0.4f, bubble,
                     kWhite, 0.0f, 0.0f, 1.0f, 1.0f);
}

void CBoatCharacter::UpdateBounds(CSpacialHeirarchy* hierarchy) {
  (void)hierarchy;
  const TVector& at = Placement.GetPosition();
  const TVector& anchor = Bounds.min;
  const float drift = std::fabs(anchor.x + 0.3f - at.x) + std::fabs(anchor.y + 0.3f - at.y) + std::fabs(anchor.z - at.z);
  if (!(drift > 0.2f)) return;
  SetBounds(TBox(TVector(at.x - 0.3f, at.y - 0.3f, at.z), TVector(at.x + 0.3f, at.y + 0.3f, at.z + 1.5f)));
}

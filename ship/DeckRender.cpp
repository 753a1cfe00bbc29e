// Drawing a deck: its meshes, then the structures, marks and people on it.
#include <algorithm>

#include "framework/FileUtils.h"
#include "framework/GameWorld.h"
#include "framework/ResourceRegistry.h"
#include "level/GameLevel.h"
#include "render/RasterizerInterface.h"
#include "render/ScopedRenderPass.h"
#include "render/Texture.h"
#include "scene/DebugDraw.h"
#include "scene/RenderContext.h"
#include "ship/AnimatedObject.h"
#include "ship/Deck.h"
#include "ship/PlaceableObject.h"
#include "ship/Ship.h"

namespace {

constexpr const char* kDecalTexture = "data/textures/vomit.tga";
constexpr uint32_t kDecalBlendMode = 0x300;
constexpr float kDecalLift = 0.15f;

// Packs alpha into the top byte, then red, green and blue. Values are clamped and truncated, so
// (1, 1, 1, 0.5) gives 0x7FFFFFFF because 127.5 becomes 127.
uint32_t ColorToBytes(float r, float g, float b, float a) {
  auto channel = [](float v) { return static_cast<uint32_t>(std::clamp(v * 255.0f, 0.0f, 255.0f)); };
  return channel(a) << 24 | channel(r) << 16 | channel(g) << 8 | channel(b);
}

CTexture* FindDecalTexture() {
  CGameWorld* world = GetGameWorld();
  CResourceRegistry* registry = world != nullptr ? world->GetResourceRegistry() : nullptr;
  if (registry == nullptr) return nullptr;
  const ResourceHandle handle = registry->GetIndex(kDecalTexture);
  const uint32_t type = registry->GetType(handle);
  // The type is checked before the cast, since the registry can hold other kinds of resource under
  // a handle.
  if (handle < 0 || (type != kResourceTexture && type != kResourceTarga)) return nullptr;
  return static_cast<CTexture*>(registry->GetObject(handle));
}

bool LevelHasVisibility() {
  const auto* level = dynamic_cast<const CGameLevel*>(GetCurrentLevel());
  return level != nullptr && level->GetVisibilityNetwork() != nullptr;
}

// The cell's position is the low corner of a one-metre square; its own height is replaced by the
// given floor height.
void DrawCellSquare(CRenderContext& context, const WalkGridCell& cell, float floor, uint32_t colour) {
  const TVector a(cell.Position.x, cell.Position.y, floor);
  const TVector b = a + TVector(1, 0, 0);
  const TVector c = a + TVector(1, 1, 0);
  const TVector d = a + TVector(0, 1, 0);
  context.DrawLine(a, b, colour);
  context.DrawLine(b, c, colour);
  context.DrawLine(c, d, colour);
  context.DrawLine(d, a, colour);
}

}  // namespace

void CDeck::Render(CRenderContext& context, bool viewed) {
  if (outside_ != nullptr) context.DrawMesh(outside_);
  if (viewed && inside_ != nullptr) context.DrawMesh(inside_);
  // An empty deck still has to flush the meshes queued above.
  if (Buildings.empty() && Guests.empty() && Staff.empty() && Decals.empty()) {
    context.Flush();
    return;
  }
  if (CRasterizerInterface* rasterizer = context.GetActiveRasterizer()) {
    rasterizer->EnableDepthTest(true, false);
    rasterizer->EnableDepthWrite(true);
  }
  RenderObjectList(context, Buildings, viewed);
  RenderDecals(context);
  // The pass lasts until the end of the function, so the final flush still falls inside it and the
  // people queued here are drawn in their pass.
  const ScopedRenderPass people(context.GetActiveRasterizer(), platform::gfx::RenderPass::kPeople);
  RenderObjectList(context, Guests, viewed);
  RenderObjectList(context, Staff, viewed);
  context.Flush();
}

void CDeck::RenderObjectList(CRenderContext& context, std::vector<uint32_t>& ids, bool viewed) {
  CGameWorld* world = GetGameWorld();
  const bool canDraw = !grid_.Empty() && LevelHasVisibility();
  // The index advances only past entries that are kept, because an erase moves the next id into
  // the same slot. Dead ids are pruned even when nothing can be drawn.
  for (size_t i = 0; i < ids.size();) {
    CGameObject* found = world != nullptr ? world->FindObject(ids[i]) : nullptr;
    if (found == nullptr) {
      DebugPrintf("Invalid object in list to render, ID=%i\n", static_cast<int>(ids[i]));
      ids.erase(ids.begin() + static_cast<std::ptrdiff_t>(i));
      continue;
    }
    ++i;
    auto* object = dynamic_cast<CAnimatedObject*>(found);
    if (!canDraw || object == nullptr) continue;
    const WalkGridCell* cell = GetGridCell(object->GetMeshPosition());
    const bool covered = cell != nullptr && (cell->Flags & walk_cell::kCovered) != 0;
    // On a covered cell an object shows only while the deck is viewed or when it has fallen. An
    // object without a cell counts as uncovered.
    if (object->IsFallen() || !covered || viewed) object->RenderVisible(context);
  }
}

void CDeck::RenderDecals(CRenderContext& context) {
  // What is already queued goes out before the decals change the blend mode.
  context.Flush();
  if (!Decals.empty()) {
    CTexture* texture = FindDecalTexture();
    if (texture != nullptr) texture->SetBlendMode(kDecalBlendMode, 0, 0, true);
    for (size_t i = 0; i < Decals.size();) {
      const DeckDecal* decal = DeckDecalTable::Find(Decals[i]);
      if (decal == nullptr) {
        // Stale decal ids are dropped even if the texture is missing, so the list does not depend
        // on the texture being loaded.
        Decals.erase(Decals.begin() + static_cast<std::ptrdiff_t>(i));
        continue;
      }
      ++i;
      if (texture == nullptr) continue;
      const TVector p = decal->Placement.GetPosition() + TVector(0, 0, kDecalLift);
      const TVector a = decal->Placement.GetAxis(0);
      const TVector b = decal->Placement.GetAxis(1);
      // The quad is offset from the placement: it runs from 0.2 to 0.57 along the first axis and
      // 0.17 to either side along the second. The decal's Scale sets its opacity, not its size.
      context.DrawWorldQuad(p + a * 0.2f - b * 0.17f, p + a * 0.57f - b * 0.17f, p + a * 0.57f + b * 0.17f,
                            p + a * 0.2f + b * 0.17f, ColorToBytes(1, 1, 1, decal->Scale), texture);
    }
  }
  context.Flush();
}

void CDeck::DrawDebugGrid(CRenderContext& context, bool chunkGraphs) {
  DrawDebugBox(context, grid_.Box(), 0xFFFFFFFFu);
  for (int32_t x = 0; x < grid_.Width(); ++x) {
    for (int32_t y = 0; y < grid_.Height(); ++y) {
      const WalkGridCell& cell = *grid_.At(x, y);
      if (chunkGraphs) {
        cell.Chunk.Draw(context, 0x7F7F7Fu);
        continue;
      }
      if (!cell.IsWalkable()) continue;
      // Later tests override earlier ones, so an occupied cell is red even if covered, and a
      // covered one is green even if open.
      uint32_t colour = 0xFF007F7Fu;
      if ((cell.Flags & walk_cell::kOpen) != 0) colour = 0xFF0000FFu;
      if ((cell.Flags & walk_cell::kCovered) != 0) colour = 0xFF00FF00u;
      if (cell.Occupant != kNoOccupant) colour = 0xFFFF0000u;
      DrawCellSquare(context, cell, grid_.FloorHeight(), colour);
    }
  }
  CGameWorld* world = GetGameWorld();
  if (world == nullptr) return;
  // The structures' own chunks are drawn in both modes, since they are not part of the grid cells.
  for (uint32_t id : Buildings) {
    if (const auto* structure = dynamic_cast<const CPlaceableObject*>(world->FindObject(id)))
      structure->GetPathChunk().Draw(context, 0x7F7Fu);
  }
}

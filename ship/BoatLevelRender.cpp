// The cruise level's two drawing passes around the engine level's scene: the
// port model, the ship's hull and the sea with the sky; the port's top, the
// ship's effects and decks and the building being placed at the end.
#include "framework/Settings.h"
#include "mesh/MeshInstance.h"
#include "render/RasterizerInterface.h"
#include "render/ScopedRenderPass.h"
#include "scene/RenderContext.h"
#include "ship/BoatLevel.h"
#include "ship/PortMesh.h"
#include "ship/Ship.h"

using platform::gfx::RenderPass;

namespace {

// A scenery detail of exactly 0.75 still gets the coarse water; a value has to be above it for
// level 0.
constexpr float kFineWaterDetail = 0.75f;

void ShowNode(CMeshInstance& mesh, const char* name, bool visible) {
  if (CMeshInstance* node = mesh.FindInstance(name, false)) node->SetVisible(visible, false);
}

void DrawPortEffects(CRenderContext& context, CPortMesh& port) {
  for (const auto& effect : port.GetAttachObjects()) effect->Render(context);
}

}  // namespace

// What follows the engine's sky needs the logic pointer, so without logic the water is not drawn
// either. The terrain scope lives to the end of the function; the hull's scope nests inside it and
// closes before the water is drawn.
void CBoatLevel::RenderSky(CRenderContext& context, const float* viewport) {
  CGameLevel::RenderSky(context, viewport);
  if (logic_ == nullptr) return;
  CRasterizerInterface* rasterizer = context.GetActiveRasterizer();
  const ScopedRenderPass terrain(rasterizer, RenderPass::kTerrainAndSea);
  CPortMesh* port = logic_->GetPortMesh();
  if (port != nullptr && port->GetModel() != nullptr) {
    // RenderLatePass makes this node visible again before it draws the same model a second time,
    // so the two passes have to be changed together.
    ShowNode(*port->GetModel(), "top", false);
    context.DrawMesh(port->GetModel());
    DrawPortEffects(context, *port);
    context.Flush();
  }
  CMeshInstance* ship = logic_->GetShipMesh();
  if (CMeshInstance* hull = ship != nullptr ? ship->FindInstance("hull", false) : nullptr) {
    const ScopedRenderPass pass(rasterizer, RenderPass::kShip);
    // The hull is switched on just for this draw and then left hidden, whatever its state was
    // before.
    hull->SetVisible(true, false);
    context.DrawMesh(hull);
    hull->SetVisible(false, false);
  }
  if (water_ != nullptr) {
    const CSettings* settings = GetSettings();
    // Without settings the water uses level 0. The level is forced anew on each call, so a changed
    // setting shows at the next draw.
    const bool coarse = settings != nullptr && settings->Display().sceneryDetail <= kFineWaterDetail;
    water_->ForceLod(coarse ? 1 : 0, true);
    context.DrawMesh(water_.get());
  }
}

void CBoatLevel::RenderLatePass(CRenderContext& context) {
  // This flush stands before the logic test, so it happens in a level without logic too.
  context.Flush();
  if (logic_ == nullptr) return;
  CRasterizerInterface* rasterizer = context.GetActiveRasterizer();
  CPortMesh* port = logic_->GetPortMesh();
  MarkRenderPass(rasterizer, RenderPass::kTerrainAndSea);
  if (port != nullptr && port->GetModel() != nullptr) {
    ShowNode(*port->GetModel(), "top", true);
    context.DrawMesh(port->GetModel());
  }
  context.Flush();
  MarkRenderPass(rasterizer, RenderPass::kParticles);
  CShip* ship = logic_->GetShip();
  // The attachments take two calls, with false before the ship's own rendering and with true after
  // it.
  if (ship != nullptr) ship->RenderAttachments(context, false);
  context.Flush();
  MarkRenderPass(rasterizer, RenderPass::kShip);
  if (rasterizer != nullptr) rasterizer->EnableDepthTest(true, true);
  if (ship != nullptr) {
    ship->Render(context);
    context.Flush();
    MarkRenderPass(rasterizer, RenderPass::kParticles);
    ship->RenderAttachments(context, true);
    context.Flush();
    MarkRenderPass(rasterizer, RenderPass::kShip);
  }
  logic_->RenderPlacedObject(context);
  context.Flush();
  MarkRenderPass(rasterizer, RenderPass::kLevelObjects);
}

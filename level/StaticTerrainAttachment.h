#pragma once
// The level object that holds the attached effects of one node of a static
// terrain mesh: it updates them each tick and draws them when the scene finds
// its box visible.
#include "framework/GameObject.h"
#include "level/AttachObjectCarrier.h"
#include "spatial/BoundedObject.h"

class CStaticTerrainAttachment : public CGameObject, public CAttachObjectCarrier, public CBoundedObject {
 public:
  CStaticTerrainAttachment();

  void Update(float dt) override { UpdateAttachObjects(dt); }
  void RenderVisible(CRenderContext& context) override { RenderAttachObjects(context); }
  const char* GetName() const override { return "<Static Terrain Attachment>"; }
  // The union of the effects' boxes that are not a single point.
  void UpdateBounds();
};

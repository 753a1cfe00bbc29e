#pragma once
// How the level's small objects draw through the scene's render context.
#include <cstdint>

#include "framework/Orientation.h"

class CMeshInstance;
class CRenderContext;
class CTexture;

struct AttachSpriteQuad {
  // 0 facing the camera, 1 a streak along the node's third axis, 2 in the plane of its first and third axes.
  uint32_t orientType = 0;
  COrientation frame;       // the node's world frame
  float halfWidth = 0.0f;
  float halfHeight = 0.0f;
  float offset = 0.0f;      // towards the camera, type 0
  CTexture* texture = nullptr;
  uint32_t colour = 0;
};

void DrawAttachSprite(CRenderContext& context, const AttachSpriteQuad& quad);
// Queues the instance for drawing.
void DrawLevelMesh(CRenderContext& context, CMeshInstance& instance);

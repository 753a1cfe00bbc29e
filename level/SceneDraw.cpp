/*
 * Turns a filled quad into one draw call on the render context, choosing the call by the quad's
 * orientation type. Half sizes are passed as half axes around the centre.
 */
#include "level/SceneDraw.h"

#include "framework/Camera.h"
#include "mesh/MeshInstance.h"
#include "scene/RenderContext.h"

void DrawAttachSprite(CRenderContext& context, const AttachSpriteQuad& quad) {
  const TVector& p = quad.frame.position;
  const float w = quad.halfWidth;
  const float h = quad.halfHeight;
  switch (quad.orientType) {
    case 0: {
      // Facing the camera; the axes are in camera space.
      const TVector towardCamera = context.GetCamera().frame.GetAxis(0) * -quad.offset;
      context.DrawOrientedSprite(p + towardCamera, TVector(0, w, 0), TVector(0, 0, -h), quad.texture, quad.colour);
      break;
    }
    case 1: {
      // The streak reaches h to either side of p: a halfHeight of 3 gives a length of 6 if the
      // axis has unit length.
      const TVector along = quad.frame.GetAxis(2) * h;
      context.DrawStreakSprite(p - along, p + along, w, quad.texture, quad.colour, quad.colour, 0.0f, 0.0f, 1.0f,
                               1.0f);
      break;
    }
    case 2:
      context.DrawSprite(p, quad.frame.GetAxis(0) * w, quad.frame.GetAxis(2) * -h, quad.texture, quad.colour, 0.0f,
                         0.0f, 1.0f, 1.0f);
      break;
    // An orientation type above 2 draws nothing.
    default:
      break;
  }
}

void DrawLevelMesh(CRenderContext& context, CMeshInstance& instance) { context.DrawMesh(&instance); }

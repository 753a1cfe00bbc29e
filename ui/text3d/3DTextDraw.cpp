// Drawing lives apart from the rest of C3DText so that code which only lays
// text out does not need the scene renderer.
#include "mesh/MeshInstance.h"
#include "scene/RenderContext.h"
#include "ui/text3d/3DText.h"

void C3DText::Draw(CRenderContext* context) {
  if (context == nullptr || instance_ == nullptr) return;
  context->DrawMesh(instance_);
  if (shadow_ && shadowInstance_ != nullptr) context->DrawMesh(shadowInstance_);
}

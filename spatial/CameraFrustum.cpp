// The camera's frustum lives here because the polyhedron is spatial code,
// which the camera record's own folder comes before.
#include "framework/Camera.h"
#include "spatial/Polyhedron.h"

TCamera::~TCamera() { FreeFrustum(); }

bool TCamera::BuildFrustum(bool forceOrthographic) {
  delete frustum;
  frustum = new CPolyhedron();
  return frustum->BuildFrustum(*this, forceOrthographic || orthographic != 0);
}

void TCamera::FreeFrustum() {
  delete frustum;
  frustum = nullptr;
}

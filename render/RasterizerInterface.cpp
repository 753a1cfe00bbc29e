/*
 * Keeps two process-wide states, the current rasterizer and the lighting modulation record, and
 * gives the rasterizer base class its neutral method bodies. Those bodies ignore their arguments
 * and mostly report that nothing was done. Neither state is locked.
 */
#include "render/RasterizerInterface.h"

namespace {

uint32_t IdentityColour(uint32_t colour) { return colour; }

LightingModulation DefaultLightingModulation() {
  LightingModulation record;
  // The hook starts as a function that returns its input, so it can be called without a null test.
  record.vertexColourHook = IdentityColour;
  return record;
}

// Returns the pointer itself by reference, so the getter, the setter and the destructor all work
// on one variable. It does not own the rasterizer.
CRasterizerInterface*& GlobalRasterizer() {
  static CRasterizerInterface* rasterizer = nullptr;
  return rasterizer;
}

}  // namespace

// The record is handed out by reference: changes by one caller are seen by all until the next
// reset.
LightingModulation& GetLightingModulation() {
  static LightingModulation record = DefaultLightingModulation();
  return record;
}

// Replaces the whole record, so any other modulation values set before are lost along with the
// hook.
void ResetVertexColourHook() { GetLightingModulation() = DefaultLightingModulation(); }

CRasterizerInterface* GetRasterizer() { return GlobalRasterizer(); }
void SetRasterizer(CRasterizerInterface* rasterizer) { GlobalRasterizer() = rasterizer; }

// A rasterizer that goes away must not stay reachable through the accessor.
CRasterizerInterface::~CRasterizerInterface() {
  // The comparison matters when a new rasterizer is registered before the old one is destroyed:
  // the new one then stays registered.
  if (GlobalRasterizer() == this) GlobalRasterizer() = nullptr;
}

void CRasterizerInterface::CreateInstanceDeviceData(CMeshInstance*) {}
void CRasterizerInterface::SetScreenshotFileName(const char*) {}
void CRasterizerInterface::SetEnvironment(CRasterizerEnvironment*) {}
bool CRasterizerInterface::SetRenderTarget(CTexture*, int, int, bool) { return false; }
void CRasterizerInterface::SetCamera(TCamera*, const float*) {}
void CRasterizerInterface::DrawLines2D(TLVertex*, uint32_t, const uint16_t*, uint32_t) {}
// Unlike the other bodies with a bool result, this one reports success, so a rasterizer that keeps
// no mesh data of its own doesn't look like a failure.
bool CRasterizerInterface::CreateMeshDeviceData(CMeshInstance*) { return true; }
bool CRasterizerInterface::DrawMeshInstance(CMeshInstance*, uint32_t) { return false; }
void CRasterizerInterface::DrawMeshPart(CMeshSection*, MeshSortRecord*) {}
void CRasterizerInterface::DrawMeshSimple(CMeshSection*, uint32_t) {}
void CRasterizerInterface::DrawLine3D(const TVector*, const TVector*, uint32_t, uint32_t) {}
void CRasterizerInterface::SetGamma(float) {}
void CRasterizerInterface::Clear(bool, bool, uint32_t) {}
bool CRasterizerInterface::UploadTexture(CTexture*) { return false; }
void CRasterizerInterface::ReleaseTexture(CTexture*) {}
void CRasterizerInterface::SaveTextureToTGA(CBitmapBase*, const char*) {}
void CRasterizerInterface::SaveCustomTexture(int, const char*) {}

// The candidate list is taken by value and released here.
int CRasterizerInterface::CreateCustomTextureList(CBitmapBase*, std::vector<uint32_t> formats, uint32_t, uint32_t,
                                                  uint32_t, bool, bool, bool, bool) {
  formats.clear();
  formats.shrink_to_fit();
  return 0;
}

int CRasterizerInterface::CreateCustomTexture(CBitmapBase*, uint32_t, uint32_t, uint32_t, uint32_t, bool, bool, bool,
                                              bool) {
  return 0;
}

uint32_t CRasterizerInterface::GetCustomTextureState(int) { return 2; }
uint32_t CRasterizerInterface::GetTextureState(CBitmapBase*) { return 2; }

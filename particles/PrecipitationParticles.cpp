/*
 * Adapts a particle system to the weather's precipitation interface and supplies the factory that
 * makes such systems by definition name.
 */
#include "particles/PrecipitationParticles.h"

#include "framework/FileUtils.h"
#include "framework/ResourceRegistry.h"
#include "particles/ParticleServices.h"
#include "particles/SceneParticleView.h"

void CPrecipitationParticles::SetPosition(const TVector& position) {
  // Only the position is replaced; the orientation in the local frame is kept.
  COrientation frame = system_.GetLocal();
  frame.position = position;
  system_.SetLocal(frame);
}

void CPrecipitationParticles::Render(CRenderContext& context) {
  // The view is a thin wrapper made for this one call, so nothing holds the context afterwards.
  CSceneParticleView view(context);
  system_.Render(view);
}

std::unique_ptr<CPrecipitationSystem> CPrecipitationParticleFactory::Create(const char* definitionName) {
  CResourceRegistry* registry = GetParticleResources();
  if (registry == nullptr || definitionName == nullptr) return nullptr;
  const ResourceHandle handle = registry->GetIndex(definitionName);
  // The handle is tested before it is used to ask for the type, and another kind of resource with
  // the same name is refused.
  if (handle < 0 || registry->GetType(handle) != kResourceParticleSystem) return nullptr;
  auto precipitation = std::make_unique<CPrecipitationParticles>(definitionName);
  COrientation origin;
  origin.SetIdentity();
  // Silent until a zone's intensity reaches it.
  precipitation->System().Create(handle, nullptr, origin, 0.0f);
  // Create returns nothing, so a missing definition is the sign that it failed.
  if (precipitation->System().GetDesc() == nullptr) return nullptr;
  DebugPrintf("Precipitation system made: %s\n", definitionName);
  return precipitation;
}

void InstallPrecipitationParticleFactory() {
  // Static, because the weather is given its address and uses it after this function returns.
  static CPrecipitationParticleFactory factory;
  InstallPrecipitationFactory(&factory);
}

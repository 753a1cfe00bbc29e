// Light node records of mesh files on arbitrary bytes: decoded, made into a
// light and sampled.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/DebugSink.h"
#include "scene/lighting/Light.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  platform::DebugCapture quiet;
  LightNodeRecord record;
  if (!record.Decode(data, size)) return 0;
  std::unique_ptr<CLight> light(CreateLightFromNode(&record));
  if (light == nullptr) return 0;
  const TVector point(1.0f, 2.0f, 3.0f);
  light->LightSample(point, nullptr, light->GetWorld(), false, 0x400);
  light->LightVertex(TVector(0.0f, 0.0f, 1.0f), point, light->GetWorld());
  return 0;
}

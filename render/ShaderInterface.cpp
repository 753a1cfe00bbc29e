/*
 * Packs a shader key into one number; keys stay distinct while bone weights and fog mode are below
 * 4, light counts below 8 and flags 0 or 1.
 */
#include "render/ShaderInterface.h"

uint32_t ShaderKey::Value() const {
  uint32_t value = vertexColoured;
  value = spare + 2u * value;
  value = lightmapUV + 2u * value;
  value = refraction + 2u * value;
  value = waveWarp + 2u * value;
  value = animatedTexture + 2u * value;
  value = fogMode + 4u * value;
  value = basisVectors + 2u * value;
  value = reflective + 2u * value;
  value = directionalLights + 8u * value;
  value = pointLights + 8u * value;
  return boneWeights + 4u * value;
}

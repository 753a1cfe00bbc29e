// The mesh reader on arbitrary file images: every outcome must be a clean
// refusal or a consistent record.
#include <cstddef>
#include <cstdint>

#include "mesh/MeshData.h"
#include "platform/DebugSink.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  platform::DebugCapture quiet;
  MeshData mesh;
  if (mesh.Parse(data, size, false)) {
    // The arrays agree with the counts the rest of the program trusts.
    if (mesh.faces.size() != mesh.faceCount || mesh.faceTextures.size() != mesh.faceCount) __builtin_trap();
    if (mesh.allPositions.size() != size_t{mesh.frameCount} * mesh.vertexCount) __builtin_trap();
    for (const MeshFace& face : mesh.faces) {
      for (uint16_t v : face.v) {
        if (v >= mesh.vertexCount) __builtin_trap();
      }
    }
    for (const FaceTextureRecord& record : mesh.faceTextures) {
      for (const CornerTexture& corner : record.corners) {
        if (corner.uvIndex >= mesh.UvCount()) __builtin_trap();
      }
    }
  }
  return 0;
}

#include "tools/content/PathImage.h"

#include "framework/ByteWriter.h"
#include "level/3DPath.h"

namespace {

// The path image's header: five u32 words, then the 16-byte identity.
constexpr size_t kGuidOffset = 20;
constexpr size_t kGuidSize = 16;

// Writing a path gives it a fresh identity; ours is made from the name.
void FixIdentity(std::vector<uint8_t>& image, const std::string& name) {
  uint32_t hash = 2166136261u;
  for (size_t i = 0; i < kGuidSize && kGuidOffset + i < image.size(); ++i) {
    for (char c : name) hash = (hash ^ static_cast<uint8_t>(c)) * 16777619u;
    hash = (hash ^ static_cast<uint32_t>(i)) * 16777619u;
    image[kGuidOffset + i] = static_cast<uint8_t>(hash >> 24);
  }
}

}  // namespace

std::vector<uint8_t> PathImage(const std::vector<PathImagePoint>& points, PathJoin join, const std::string& name) {
  C3DPath path;
  for (const PathImagePoint& point : points) path.AddNode(point.at, point.mergeRadius);
  const auto count = static_cast<uint32_t>(points.size());
  const uint32_t edges = join == PathJoin::kLoop ? count : count - 1;
  for (uint32_t i = 0; count > 1 && i < edges; ++i) {
    const uint32_t next = (i + 1) % count;
    path.AddEdge(i, next, path.NewEdge(), true);
    if (join == PathJoin::kBothWays) path.AddEdge(next, i, path.NewEdge(), true);
  }
  ByteWriter out;
  path.WriteToBuffer(out);
  std::vector<uint8_t> image = out.Buffer();
  FixIdentity(image, name);
  return image;
}

// The cruise level's navigation path (a C3DPath image) from sources/level.
#include "framework/ByteWriter.h"
#include "level/3DPath.h"
#include "tools/content/ContentModules.h"
#include "tools/content/output/ContentOutput.h"
#include "tools/content/SourceText.h"

namespace {

// The path image's header: five u32 words, then the 16-byte identity.
constexpr size_t kGuidOffset = 20;
constexpr size_t kGuidSize = 16;

// Writing a path gives it a fresh identity; ours is made from the file's
// name instead, so the same sources give the same bytes.
void FixIdentity(std::vector<uint8_t>& image, const std::string& name) {
  uint32_t hash = 2166136261u;
  for (size_t i = 0; i < kGuidSize && kGuidOffset + i < image.size(); ++i) {
    for (char c : name) hash = (hash ^ static_cast<uint8_t>(c)) * 16777619u;
    hash = (hash ^ static_cast<uint32_t>(i)) * 16777619u;
    image[kGuidOffset + i] = static_cast<uint8_t>(hash >> 24);
  }
}

std::vector<uint8_t> PathImage(const SourceSection& s) {
  C3DPath path;
  const std::vector<std::string> nodes = s.All("Node");
  for (const std::string& node : nodes) {
    const std::vector<float> n = SourceNumbers(node, 4);
    path.AddNode(TVector(n[0], n[1], n[2]), n[3]);
  }
  const uint32_t count = static_cast<uint32_t>(nodes.size());
  const uint32_t edges = s.Number("Loop") != 0.0f ? count : count - 1;
  for (uint32_t i = 0; count > 1 && i < edges; ++i) path.AddEdge(i, (i + 1) % count, path.NewEdge(), true);
  ByteWriter out;
  path.WriteToBuffer(out);
  std::vector<uint8_t> image = out.Buffer();
  FixIdentity(image, s.name);
  return image;
}

}  // namespace

bool WriteLevelContent(const std::filesystem::path& sourceRoot, const std::filesystem::path& dataRoot,
                       std::vector<std::string>& written) {
  ContentOutput out(dataRoot, written);
  const std::vector<SourceSection> paths =
      ParseSourceText(ReadSourceText(sourceRoot / "tools/content/sources/level/navpath.txt"));
  bool ok = !paths.empty();
  for (const SourceSection& s : paths) ok = out.Bytes(s.name, PathImage(s)) && ok;
  return ok;
}

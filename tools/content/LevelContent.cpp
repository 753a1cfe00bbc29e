// The cruise level's navigation path (a C3DPath image) from sources/level, its
// list of manual triggers and its player start.
#include "framework/ByteWriter.h"
#include "tools/content/ContentModules.h"
#include "tools/content/PathImage.h"
#include "tools/content/output/ContentOutput.h"
#include "tools/content/SourceText.h"

namespace {

std::vector<uint8_t> NavigationPathImage(const SourceSection& s) {
  std::vector<PathImagePoint> points;
  for (const std::string& node : s.All("Node")) {
    const std::vector<float> n = SourceNumbers(node, 4);
    points.push_back({TVector(n[0], n[1], n[2]), n[3]});
  }
  return PathImage(points, s.Number("Loop") != 0.0f ? PathJoin::kLoop : PathJoin::kChain, s.name);
}

// Where the local player's avatar request puts its actor: upright, far out
// at sea, clear of the ship and the ports.
std::vector<uint8_t> PlayerStartImage() {
  ByteWriter out;
  const float rotation[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  for (float value : rotation) out.F32(value);
  for (float value : {1200.0f, 1200.0f, 100.0f}) out.F32(value);
  return out.Take();
}

}  // namespace

bool WriteLevelContent(const std::filesystem::path& sourceRoot, const std::filesystem::path& dataRoot,
                       std::vector<std::string>& written) {
  ContentOutput out(dataRoot, written);
  const std::vector<SourceSection> paths =
      ParseSourceText(ReadSourceText(sourceRoot / "tools/content/sources/level/navpath.txt"));
  bool ok = !paths.empty();
  for (const SourceSection& s : paths) ok = out.Bytes(s.name, NavigationPathImage(s)) && ok;
  // The level has no region switches of its own: the list the level reads
  // holds no record (its count, a u32, is 0).
  ok = out.Bytes("levels/cruise/BigBoat_triggers.bin", std::vector<uint8_t>(4, 0)) && ok;
  ok = out.Bytes("levels/cruise/BigBoat_playerstart.bin", PlayerStartImage()) && ok;
  return ok;
}

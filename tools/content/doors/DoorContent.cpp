#include "tools/content/doors/DoorContent.h"

#include <algorithm>
#include <optional>

#include "framework/ByteWriter.h"
#include "level/GameLevel.h"
#include "level/TriggerManager.h"
#include "tools/content/output/ContentOutput.h"
#include "tools/content/Model.h"

namespace {

constexpr const char* kSource = "tools/content/doors/gates.txt";
constexpr float kPanelThickness = 0.2f;
constexpr float kPostWidth = 0.6f;
constexpr float kLintelHeight = 0.6f;
// The reference record's header size, which also says it holds properties.
constexpr uint32_t kXrefHeaderSize = 16;
constexpr uint32_t kXrefCastsShadows = 0x1;

TVector Numbers3(const std::string& text) {
  const std::vector<float> n = SourceNumbers(text, 3);
  return TVector(n[0], n[1], n[2]);
}

MeshWriterNode NodeAt(uint32_t type, const TVector& at, std::vector<uint8_t> data) {
  MeshWriterNode node;
  node.type = type;
  node.position = at;
  node.data = std::move(data);
  return node;
}

// A reference to another mesh, placed at the node: header, flags (bit 0: it
// casts shadows), the offsets of the name and of the properties, then both texts.
MeshWriterNode MeshReference(const std::string& mesh, const std::string& properties, const TVector& at,
                             bool castsShadows) {
  ByteWriter w;
  const auto nameAt = kXrefHeaderSize;
  w.U32(kXrefHeaderSize);
  w.U32(castsShadows ? kXrefCastsShadows : 0u);
  w.U32(nameAt);
  w.U32(nameAt + static_cast<uint32_t>(mesh.size()) + 1);
  w.CString(mesh);
  w.CString(properties);
  return NodeAt(kXrefNodeType, at, w.Take());
}

// A trigger node: its box (about the node), the radius, then its texts.
MeshWriterNode Trigger(const TVector& at, const TVector& low, const TVector& high, const std::string& text) {
  ByteWriter w;
  for (float v : {low.x, low.y, low.z, high.x, high.y, high.z}) w.F32(v);
  w.F32((high - low).Length() * 0.5f);
  w.U32(1);
  w.CString(text);
  return NodeAt(kTriggerNodeType, at, w.Take());
}

std::string FileName(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The frame around the opening: two posts and a lintel, in level
// coordinates, with the door's reference and its trigger, and the lamps'
// references over the posts when the gate has lamps, and the gate's message
// on its trigger when it has one; null when that does not compile.
std::optional<Model> GateFrame(const SourceSection& gate, const std::string& doorName) {
  Model model(gate.Get("File"));
  const uint32_t stone = model.Material("gatestone", PaintColour{150, 140, 125, 255});
  const TVector at = Numbers3(gate.Get("At"));
  const bool castsShadows = gate.Number("CastShadows") != 0.0f;
  const std::vector<float> opening = SourceNumbers(gate.Get("Opening"), 2);
  const float half = opening[0] * 0.5f;
  const float height = opening[1];
  ModelPart& frame = model.Part("gate");
  for (const float side : {-1.0f, 1.0f}) {
    const float inner = side * half;
    const float outer = side * (half + kPostWidth);
    model.Box(frame, at + TVector(-kPostWidth * 0.5f, std::min(inner, outer), 0),
              at + TVector(kPostWidth * 0.5f, std::max(inner, outer), height + kLintelHeight), stone);
    const std::string lamp = gate.Get("LampFile");
    if (!lamp.empty()) {
      const TVector top = at + TVector(0, (inner + outer) * 0.5f, height + kLintelHeight);
      frame.nodes.push_back(MeshReference(FileName(lamp), "type = none", top, castsShadows));
    }
  }
  model.Box(frame, at + TVector(-kPostWidth * 0.5f, -half, height), at + TVector(kPostWidth * 0.5f, half, height + kLintelHeight),
            stone);
  const std::string id = gate.Get("DoorId");
  frame.nodes.push_back(MeshReference(doorName, "type = door, id = " + id, at, castsShadows));
  const std::vector<float> box = SourceNumbers(gate.Get("TriggerBox"), 6);
  frame.nodes.push_back(Trigger(at, TVector(box[0], box[1], box[2]), TVector(box[3], box[4], box[5]),
                                "type = prox_cam, id = " + id));
  const std::string message = gate.Get("Message");
  const std::string shown = "text; triggerID: " + id + "; text: \"" + message + "\"";
  if (!message.empty() && !model.AttachNode(frame, at, 0.0f, shown)) return std::nullopt;
  return model;
}

// The panel that fills the opening, about the door's own origin (the middle
// of the gate's foot); its "open" frames slide it along y, clear of the opening.
Model DoorPanel(const SourceSection& gate) {
  Model model(gate.Get("DoorFile"));
  const uint32_t wood = model.Material("gatedoor", PaintColour{120, 80, 45, 255});
  const std::vector<float> opening = SourceNumbers(gate.Get("Opening"), 2);
  const float half = opening[0] * 0.5f;
  ModelPart& panel = model.Part("door");
  model.Box(panel, TVector(-kPanelThickness * 0.5f, -half, 0), TVector(kPanelThickness * 0.5f, half, opening[1]), wood);
  const auto frames = static_cast<uint32_t>(gate.Number("Frames", 2));
  const float slide = gate.Number("Slide");
  for (uint32_t f = 1; f < frames; ++f) {
    const TVector shift(0, slide * static_cast<float>(f) / static_cast<float>(frames - 1), 0);
    for (const TVector& p : panel.positions) panel.laterFrames.push_back(p + shift);
  }
  model.SetFrameCount(frames);
  model.Sequences().push_back(ModelSequence{"open", 0, frames, true});
  return model;
}

}  // namespace

bool WriteDoorContent(const std::filesystem::path& sourceRoot, const std::filesystem::path& dataRoot,
                      std::vector<std::string>& written) {
  ContentOutput out(dataRoot, written);
  const std::vector<SourceSection> sections = ParseSourceText(ReadSourceText(sourceRoot / kSource));
  bool any = false;
  bool ok = true;
  for (const SourceSection& gate : sections) {
    if (gate.name.rfind("gate", 0) != 0) continue;
    any = true;
    // The level finds the door's mesh beside the gate's by its file name.
    const std::optional<Model> frame = GateFrame(gate, FileName(gate.Get("DoorFile")));
    ok = frame && out.Files(frame->Write()) && ok;
    ok = out.Files(DoorPanel(gate).Write()) && ok;
  }
  return any && ok;
}

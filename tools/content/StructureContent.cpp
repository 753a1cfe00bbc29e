// The structures' meshes. The ten kind files of data/objects/buildings name
// every structure type and its mesh; sources/structures.txt gives each kind
// (and any type that differs) a look: colour, height, shape, and the use
// points its mesh carries. Each mesh fits the type's footprint (one walk-grid
// cell is one metre) and carries the type's name as a label.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iterator>

#include "tools/content/ContentModules.h"
#include "tools/content/output/ContentOutput.h"
#include "mesh/MeshNode.h"
#include "tools/content/Model.h"

namespace {

// The kind files and their list sections, in the catalogue's reading order.
constexpr const char* kKindFiles[][2] = {
    {"Bars.ini", "BarTypes"},
    {"Bathrooms.ini", "BathroomTypes"},
    {"DecorativeObjects.ini", "DecorativeObjectTypes"},
    {"EmployeeFacilities.ini", "EmployeeFacilityTypes"},
    {"ExteriorEntertainment.ini", "ExteriorEntertainmentTypes"},
    {"GuestRooms.ini", "RoomTypes"},
    {"InteriorEntertainment.ini", "InteriorEntertainmentTypes"},
    {"Restaurants.ini", "RestaurantTypes"},
    {"RetailShops.ini", "RetailShopTypes"},
    {"ServiceBuildings.ini", "ServiceBuildingTypes"},
};

const SourceSection* FindSection(const std::vector<SourceSection>& sections, const std::string& name) {
  for (const SourceSection& s : sections) {
    if (s.name == name) return &s;
  }
  return nullptr;
}

// A type's value from its own look section, else from its kind's.
std::string LookValue(const SourceSection* own, const SourceSection* kind, const char* key, const char* fallback) {
  if (own != nullptr && !own->Get(key).empty()) return own->Get(key);
  if (kind != nullptr && !kind->Get(key).empty()) return kind->Get(key);
  return fallback;
}

struct Footprint {
  float x0 = 0, y0 = 0, x1 = 1, y1 = 1;  // metres, cell corners
};

Footprint ReadFootprint(const SourceSection& type) {
  Footprint f{1e9f, 1e9f, -1e9f, -1e9f};
  const int count = static_cast<int>(type.Number("NumFootPrints"));
  for (int i = 1; i <= count; ++i) {
    const std::vector<float> n = SourceNumbers(type.Get("FootPrint" + std::to_string(i), "0,0,0,0"), 4);
    f.x0 = std::min(f.x0, n[0]), f.y0 = std::min(f.y0, n[1]);
    f.x1 = std::max(f.x1, n[2] + 1), f.y1 = std::max(f.y1, n[3] + 1);
  }
  if (count <= 0) f = Footprint{};
  return f;
}

// The shapes a look may name; all stand on z = 0 inside the footprint.
void BuildShape(Model& model, ModelPart& part, const std::string& shape, const Footprint& f, float height,
                uint32_t body, uint32_t accent) {
  const float cx = (f.x0 + f.x1) * 0.5f, cy = (f.y0 + f.y1) * 0.5f;
  const float r = std::min(f.x1 - f.x0, f.y1 - f.y0) * 0.5f;
  if (shape == "pool") {
    model.Box(part, {f.x0, f.y0, 0}, {f.x1, f.y1, 0.3f}, body);
    model.Box(part, {f.x0 + 0.4f, f.y0 + 0.4f, 0.3f}, {f.x1 - 0.4f, f.y1 - 0.4f, 0.32f}, accent);
  } else if (shape == "round") {
    model.Cylinder(part, {cx, cy, 0}, r * 0.9f, height * 0.4f, 12, body);
    model.Cylinder(part, {cx, cy, height * 0.4f}, r * 0.3f, height * 0.6f, 8, accent);
  } else if (shape == "post") {
    model.Box(part, {cx - 0.1f, cy - 0.1f, 0}, {cx + 0.1f, cy + 0.1f, height}, body);
    model.Box(part, {cx - 0.3f, cy - 0.3f, height}, {cx + 0.3f, cy + 0.3f, height + 0.4f}, accent);
  } else if (shape == "seat") {
    model.Box(part, {f.x0 + 0.1f, f.y0 + 0.1f, 0.4f}, {f.x1 - 0.1f, f.y1 - 0.1f, 0.5f}, body);
    model.Box(part, {f.x0 + 0.1f, f.y1 - 0.25f, 0.5f}, {f.x1 - 0.1f, f.y1 - 0.1f, height}, accent);
    model.Box(part, {f.x0 + 0.1f, f.y0 + 0.1f, 0}, {f.x0 + 0.25f, f.y0 + 0.25f, 0.4f}, accent);
    model.Box(part, {f.x1 - 0.25f, f.y0 + 0.1f, 0}, {f.x1 - 0.1f, f.y0 + 0.25f, 0.4f}, accent);
  } else if (shape == "plant") {
    model.Box(part, {cx - 0.3f, cy - 0.3f, 0}, {cx + 0.3f, cy + 0.3f, 0.5f}, accent);
    model.Box(part, {cx - 0.45f, cy - 0.45f, 0.5f}, {cx + 0.45f, cy + 0.45f, height}, body);
  } else if (shape == "court") {
    model.Box(part, {f.x0, f.y0, 0}, {f.x1, f.y1, 0.05f}, body);
    model.Box(part, {f.x0 + 0.2f, cy - 0.1f, 0}, {f.x0 + 0.4f, cy + 0.1f, height}, accent);
    model.Box(part, {f.x1 - 0.4f, cy - 0.1f, 0}, {f.x1 - 0.2f, cy + 0.1f, height}, accent);
  } else {
    // A room: walls, a band of the accent colour and a flat roof.
    model.Box(part, {f.x0 + 0.1f, f.y0 + 0.1f, 0}, {f.x1 - 0.1f, f.y1 - 0.1f, height}, body);
    model.Box(part, {f.x0 + 0.05f, f.y0 + 0.05f, height * 0.45f}, {f.x1 - 0.05f, f.y1 - 0.05f, height * 0.6f}, accent);
  }
}

// A door panel before the front wall that slides aside while anyone stands
// at the front edge, where the use points are: frames 0 to 2 open it, 2 to 4
// shut it again.
void AddSlidingDoor(Model& model, const Footprint& f, uint32_t material) {
  constexpr float kHalfWidth = 0.4f, kHeight = 2.0f;
  constexpr float kSlide[] = {0.0f, 0.5f, 1.0f, 0.5f, 0.0f};
  const float cx = (f.x0 + f.x1) * 0.5f;
  ModelPart& door = model.Part("JOINT_door");
  model.Box(door, {cx - kHalfWidth, f.y0 + 0.02f, 0}, {cx + kHalfWidth, f.y0 + 0.08f, kHeight}, material);
  const auto frames = static_cast<uint32_t>(std::size(kSlide));
  for (uint32_t k = 1; k < frames; ++k) {
    const TVector shift(kSlide[k] * 2.0f * kHalfWidth, 0, 0);
    for (const TVector& p : door.positions) door.laterFrames.push_back(p + shift);
  }
  door.sequences = {ModelSequence{"open", 0, 3, true}, ModelSequence{"shut", 2, 3, true}};
  model.SetFrameCount(frames);
  ModelPart& root = model.Parts().front();
  const TVector at(cx, f.y0 - 0.5f, 0);
  Model::TriggerRegionNode(root, at, {f.x0 - cx, -0.8f, -0.5f}, {f.x1 - cx, 0.6f, 2.5f},
                           "JointName = JOINT_door\nActivateAnimationName = open\nDeactivateAnimationName = shut\n");
}

Model StructureModel(const SourceSection& type, const SourceSection* own, const SourceSection* kind) {
  Model model("objects/buildings/" + type.Get("MeshName"));
  const std::string name = type.Get("UniqueName");
  const Footprint f = ReadFootprint(type);
  const float height = std::strtof(LookValue(own, kind, "Height", "2.5").c_str(), nullptr);
  std::string label = LookValue(own, kind, "Label", name.c_str());
  const uint32_t body = model.Material("body", ParsePaintColour(LookValue(own, kind, "Colour", "200, 200, 200")), 0, label);
  const uint32_t accent = model.Material("accent", ParsePaintColour(LookValue(own, kind, "Accent", "60, 60, 60")));
  const std::string shape = LookValue(own, kind, "Shape", "room");
  ModelPart& root = model.Part(name);
  BuildShape(model, root, shape, f, height, body, accent);
  // Use points stand along the front edge (y0), one metre apart. "Name:2"
  // puts the point in group 2: a table's seats and its server, a cabin's bed
  // and the maid's tidy point, the two tryst points.
  const std::vector<std::string> points = SourceWords(LookValue(own, kind, "UsePoints", ""));
  for (size_t i = 0; i < points.size(); ++i) {
    const float x = std::min(f.x0 + 0.5f + static_cast<float>(i), f.x1 - 0.5f);
    const size_t colon = points[i].find(':');
    const std::string group = colon == std::string::npos ? "0" : points[i].substr(colon + 1);
    Model::TextNode(root, kNodeProperties, TVector(x, f.y0 - 0.5f, 0),
                    "USEPOINT\nINIFile = data/objects/usepoints/" + points[i].substr(0, colon) +
                        ".ini\nGroup = " + group + "\n");
  }
  if (shape == "room" && LookValue(own, kind, "Roof", "0") == "1") {
    ModelPart& roof = model.Part("JOINT_roof");
    model.Box(roof, {f.x0, f.y0, height}, {f.x1, f.y1, height + 0.2f}, accent);
    roof.sequences = {ModelSequence{"hide", 0, 1}, ModelSequence{"unhide", 0, 1}};
  }
  if (shape == "room" && LookValue(own, kind, "Door", "0") == "1") AddSlidingDoor(model, f, accent);
  model.Sequences().push_back(ModelSequence{"idle", 0, 1});
  return model;
}

}  // namespace

bool WriteStructureContent(const std::filesystem::path& sourceRoot, const std::filesystem::path& dataRoot,
                           std::vector<std::string>& written) {
  const std::vector<SourceSection> looks =
      ParseSourceText(ReadSourceText(sourceRoot / "tools/content/sources/structures.txt"));
  ContentOutput out(dataRoot, written);
  bool ok = !looks.empty();
  for (const auto& [file, list] : kKindFiles) {
    const std::vector<SourceSection> kindFile =
        ParseSourceText(ReadSourceText(sourceRoot / "data/objects/buildings" / file));
    const SourceSection* names = FindSection(kindFile, list);
    const SourceSection* kind = FindSection(looks, std::string("Kind ") + list);
    if (names == nullptr) {
      std::fprintf(stderr, "content: %s has no [%s]\n", file, list);
      ok = false;
      continue;
    }
    for (const SourceLine& entry : names->lines) {
      const SourceSection* type = FindSection(kindFile, entry.key);
      if (type == nullptr || type->Get("MeshName").empty()) {
        std::fprintf(stderr, "content: %s: type %s has no section or mesh\n", file, entry.key.c_str());
        ok = false;
        continue;
      }
      const Model model = StructureModel(*type, FindSection(looks, type->Get("UniqueName")), kind);
      ok = out.Files(model.Write()) && ok;
    }
  }
  return ok;
}

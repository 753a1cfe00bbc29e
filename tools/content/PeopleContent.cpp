// The characters' meshes. Guests.ini and Staff.ini name every type and its
// mesh; sources/people.txt gives each type its figure: a block body with
// legs, arms and head on pivots, a hat for the crew, animated by vertex
// frames in every sequence the people code plays. Guests and each crew kind
// differ in size, build and colours.
#include <cmath>
#include <cstdio>

#include "tools/content/ContentModules.h"
#include "tools/content/ContentOutput.h"
#include "tools/content/Model.h"

namespace {

constexpr float kPi = 3.14159265f;
constexpr uint32_t kFramesPerSequence = 4;

// One pose of the figure: swings are radians about the side (y) axis.
struct Pose {
  float legSwing = 0;   // legs opposite ways
  float armSwing = 0;   // arms opposite ways
  float leftRaise = 0;  // both arms forward and up
  float rightRaise = 0;
  float lean = 0;       // upper body forward
  float lie = 0;        // 0 standing .. 1 flat on the back
  float sit = 0;        // 0 standing .. 1 seated
};

enum class Motion { kStill, kWalk, kWave, kWork, kTalk, kFall, kLie, kSit, kLean, kFlail, kScratch };

struct SequenceMotion {
  const char* name;
  Motion motion;
  float amount;
};

// Every sequence the characters play: walking styles, moods, reactions,
// crew work and the use-point animations of data/objects/usepoints.
constexpr SequenceMotion kSequences[] = {
    {"Idle", Motion::kStill, 0.05f},         {"Walk", Motion::kWalk, 0.5f},
    {"WalkDrunk", Motion::kWalk, 0.7f},      {"WalkHappy", Motion::kWalk, 0.6f},
    {"WalkSad", Motion::kWalk, 0.25f},       {"Puke", Motion::kLean, 0.9f},
    {"seasick", Motion::kLean, 0.7f},        {"drunkFallOver", Motion::kFall, 1.0f},
    {"fall", Motion::kFall, 1.0f},           {"flail", Motion::kFlail, 1.0f},
    {"LookAround", Motion::kTalk, 0.2f},     {"ScratchHead", Motion::kScratch, 2.6f},
    {"ScratchChin", Motion::kScratch, 1.8f}, {"laugh", Motion::kTalk, 0.3f},
    {"talk", Motion::kTalk, 0.15f},          {"chat", Motion::kTalk, 0.15f},
    {"angry", Motion::kWave, 1.5f},          {"bitching", Motion::kWave, 1.2f},
    {"greetHappy", Motion::kWave, 2.8f},     {"reactHappy", Motion::kWave, 2.4f},
    {"greetAngry", Motion::kWave, 1.6f},     {"reactAngry", Motion::kWave, 1.3f},
    {"slap", Motion::kWave, 2.0f},           {"mopping", Motion::kWork, 1.0f},
    {"clean", Motion::kWork, 1.0f},          {"serve", Motion::kWork, 1.3f},
    {"use", Motion::kWork, 0.8f},            {"applyFirstAid", Motion::kWork, 1.5f},
    {"guestRoom_sleeping", Motion::kLie, 1.0f}, {"sleep", Motion::kLie, 1.0f},
    {"sit", Motion::kSit, 1.0f},
};

Pose PoseAt(const SequenceMotion& s, uint32_t frame) {
  const float wave = std::sin(2.0f * kPi * static_cast<float>(frame) / kFramesPerSequence);
  const float progress = static_cast<float>(frame + 1) / kFramesPerSequence;
  Pose p;
  switch (s.motion) {
    case Motion::kStill: p.armSwing = s.amount * wave; break;
    case Motion::kWalk: p.legSwing = s.amount * wave, p.armSwing = -0.8f * s.amount * wave; break;
    case Motion::kWave: p.rightRaise = s.amount * (0.8f + 0.2f * wave); break;
    case Motion::kWork: p.leftRaise = p.rightRaise = s.amount * (0.9f + 0.3f * wave), p.lean = 0.3f; break;
    case Motion::kTalk: p.armSwing = s.amount * wave, p.lean = -0.1f * wave; break;
    case Motion::kFall: p.lie = s.amount * progress, p.leftRaise = p.rightRaise = 2.0f * progress; break;
    case Motion::kLie: p.lie = s.amount; break;
    case Motion::kSit: p.sit = s.amount; break;
    case Motion::kLean: p.lean = s.amount * (0.8f + 0.2f * wave); break;
    case Motion::kFlail: p.leftRaise = 2.6f + 0.5f * wave, p.rightRaise = 2.6f - 0.5f * wave, p.legSwing = 0.3f * wave; break;
    case Motion::kScratch: p.rightRaise = s.amount; break;
  }
  return p;
}

// A figure's boxes, each swung about its pivot, then the whole body.
struct Limb {
  TVector low, high;
  TVector pivot;
  uint32_t material;
  int role;  // 0 body, 1 head, 2 left arm, 3 right arm, 4 left leg, 5 right leg
};

TVector Swing(const TVector& p, const TVector& pivot, float angle) {
  const float c = std::cos(angle), s = std::sin(angle);
  const TVector d = p - pivot;
  // Positive angles swing forward (+x) and up.
  return TVector(pivot.x + d.x * c - d.z * s, p.y, pivot.z + d.x * s + d.z * c);
}

TVector Posed(const TVector& p, const Limb& limb, const Pose& pose, float hip) {
  TVector q = p;
  const float legs[2] = {pose.legSwing + pose.sit * 1.5f, -pose.legSwing + pose.sit * 1.5f};
  const float arms[2] = {pose.armSwing + pose.leftRaise, -pose.armSwing + pose.rightRaise};
  if (limb.role == 2 || limb.role == 3) q = Swing(q, limb.pivot, -arms[limb.role - 2]);
  if (limb.role == 4 || limb.role == 5) q = Swing(q, limb.pivot, -legs[limb.role - 4]);
  if (limb.role <= 3) q = Swing(q, TVector(0, 0, hip), -pose.lean);
  q.z -= pose.sit * hip * 0.5f;
  return Swing(q, TVector(0, 0, 0), pose.lie * kPi * 0.5f);
}

Model PersonModel(const std::string& file, const SourceSection& look) {
  Model model(file);
  const float h = look.Number("Height", 1.75f);
  const float w = look.Number("Build", 0.45f);
  const uint32_t skin = model.Material("skin", ParsePaintColour(look.Get("Skin", "230, 190, 160")));
  const uint32_t shirt = model.Material("shirt", ParsePaintColour(look.Get("Shirt", "200, 200, 200")));
  const uint32_t trousers = model.Material("trousers", ParsePaintColour(look.Get("Trousers", "60, 60, 90")));
  const uint32_t hair = model.Material("hair", ParsePaintColour(look.Get("Hair", "60, 40, 20")));
  const float hip = h * 0.47f, shoulder = h * 0.8f, neck = h * 0.84f, d = w * 0.3f;
  const float limbW = w * 0.22f;
  std::vector<Limb> limbs = {
      {{-d, -w / 2, hip}, {d, w / 2, shoulder + h * 0.02f}, {}, shirt, 0},
      {{-d * 0.9f, -w * 0.3f, neck}, {d * 0.9f, w * 0.3f, h * 0.96f}, {}, skin, 1},
      {{-d, -w * 0.32f, h * 0.96f}, {d, w * 0.32f, h}, {}, hair, 1},
      {{-limbW / 2, -w / 2 - limbW, hip}, {limbW / 2, -w / 2, shoulder}, {0, 0, shoulder}, shirt, 2},
      {{-limbW / 2, w / 2, hip}, {limbW / 2, w / 2 + limbW, shoulder}, {0, 0, shoulder}, shirt, 3},
      {{-limbW / 2, -w / 2, 0}, {limbW / 2, -w / 2 + limbW * 1.4f, hip}, {0, 0, hip}, trousers, 4},
      {{-limbW / 2, w / 2 - limbW * 1.4f, 0}, {limbW / 2, w / 2, hip}, {0, 0, hip}, trousers, 5},
  };
  if (!look.Get("Hat").empty()) {
    const uint32_t hat = model.Material("hat", ParsePaintColour(look.Get("Hat")));
    limbs.push_back({{-d * 1.3f, -w * 0.4f, h}, {d * 1.3f, w * 0.4f, h * 1.06f}, {}, hat, 1});
  }
  ModelPart& body = model.Part(look.name);
  std::vector<size_t> firstVertex;
  for (const Limb& limb : limbs) {
    firstVertex.push_back(body.positions.size());
    model.Box(body, limb.low, limb.high, limb.material);
  }
  firstVertex.push_back(body.positions.size());
  const std::vector<TVector> rest = body.positions;
  uint32_t frame = 0;
  for (const SequenceMotion& sequence : kSequences) {
    model.Sequences().push_back(ModelSequence{sequence.name, frame, kFramesPerSequence});
    for (uint32_t f = 0; f < kFramesPerSequence; ++f, ++frame) {
      const Pose pose = PoseAt(sequence, f);
      std::vector<TVector>& out = frame == 0 ? body.positions : body.laterFrames;
      if (frame == 0) out.clear();
      for (size_t l = 0; l < limbs.size(); ++l) {
        for (size_t v = firstVertex[l]; v < firstVertex[l + 1]; ++v) out.push_back(Posed(rest[v], limbs[l], pose, hip));
      }
    }
  }
  model.SetFrameCount(frame);
  return model;
}

bool WriteTypes(const std::filesystem::path& sourceRoot, const char* file, const char* list,
                const std::vector<SourceSection>& looks, ContentOutput& out) {
  const std::vector<SourceSection> types = ParseSourceText(ReadSourceText(sourceRoot / "data/objects/people" / file));
  const SourceSection* names = nullptr;
  for (const SourceSection& s : types) names = s.name == list ? &s : names;
  if (names == nullptr) return false;
  bool ok = true;
  for (const SourceLine& entry : names->lines) {
    const SourceSection* type = nullptr;
    const SourceSection* look = nullptr;
    for (const SourceSection& s : types) type = s.name == entry.key ? &s : type;
    for (const SourceSection& s : looks) look = type != nullptr && s.name == type->Get("UniqueName") ? &s : look;
    if (type == nullptr || look == nullptr || type->Get("MeshName").empty()) {
      std::fprintf(stderr, "content: %s: type %s has no section, look or mesh\n", file, entry.key.c_str());
      ok = false;
      continue;
    }
    for (const auto& [path, bytes] : PersonModel("objects/people/" + type->Get("MeshName"), *look).Write())
      ok = out.Bytes(path, bytes) && ok;
  }
  return ok;
}

}  // namespace

bool WritePeopleContent(const std::filesystem::path& sourceRoot, const std::filesystem::path& dataRoot,
                        std::vector<std::string>& written) {
  const std::vector<SourceSection> looks = ParseSourceText(ReadSourceText(sourceRoot / "tools/content/sources/people.txt"));
  ContentOutput out(dataRoot, written);
  const bool guests = WriteTypes(sourceRoot, "Guests.ini", "GuestTypes", looks, out);
  return WriteTypes(sourceRoot, "Staff.ini", "StaffTypes", looks, out) && guests;
}

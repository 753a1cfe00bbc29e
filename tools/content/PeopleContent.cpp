// The characters' meshes. Guests.ini and Staff.ini name every type and its
// mesh; sources/people.txt gives each type its figure: a block body with
// legs, arms and head, a hat for the crew, skinned to a skeleton of six bones
// (root, spine, arms at the shoulders, legs at the hips) whose key tracks
// play every sequence the people code plays. Guests and each crew kind
// differ in size, build and colours. Beside each mesh, its sound triggers
// (sources/animsounds.txt): the sounds its animations play.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

#include "framework/Orientation.h"
#include "mesh/SoundTrigger.h"
#include "tools/MeshWriter.h"
#include "tools/content/ContentModules.h"
#include "tools/content/output/ContentOutput.h"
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

// A figure's boxes and the limb each belongs to.
struct Limb {
  TVector low, high;
  uint32_t material;
  int role;  // 0 body, 1 head, 2 left arm, 3 right arm, 4 left leg, 5 right leg
};

enum Bone : uint16_t { kRoot, kSpine, kLeftArm, kRightArm, kLeftLeg, kRightLeg, kBoneCount };
constexpr const char* kBoneNames[kBoneCount] = {"root", "spine", "leftArm", "rightArm", "leftLeg", "rightLeg"};
// Key frames per second of the bones' tracks; a sequence's frame f is read at f / this.
constexpr float kKeysPerSecond = 8.0f;

uint16_t BoneOfRole(int role) {
  static constexpr uint16_t kBones[] = {kSpine, kSpine, kLeftArm, kRightArm, kLeftLeg, kRightLeg};
  return kBones[role];
}

// A turn about the side (y) axis; positive angles swing forward (+x) and up.
COrientation SideTurn(float angle) {
  const float c = std::cos(angle), s = std::sin(angle);
  COrientation turn;
  turn.SetIdentity();
  const float rows[9] = {c, 0, s, 0, 1, 0, -s, 0, c};
  std::copy(std::begin(rows), std::end(rows), turn.matrix.m);
  return turn;
}

using BonePose = std::array<COrientation, kBoneCount>;

// The bones' turns for one pose: arms at the shoulders and legs at the hips,
// the upper body leaning at the hip, the whole figure sinking to sit and
// turning onto its back to lie.
BonePose PoseBones(const Pose& pose, float hip) {
  const float legs[2] = {pose.legSwing + pose.sit * 1.5f, -pose.legSwing + pose.sit * 1.5f};
  const float arms[2] = {pose.armSwing + pose.leftRaise, -pose.armSwing + pose.rightRaise};
  BonePose bones;
  bones[kRoot] = SideTurn(pose.lie * kPi * 0.5f);
  bones[kRoot].position = bones[kRoot].TransformVector(TVector(0, 0, -pose.sit * hip * 0.5f));
  bones[kSpine] = SideTurn(-pose.lean);
  bones[kLeftArm] = SideTurn(-arms[0]);
  bones[kRightArm] = SideTurn(-arms[1]);
  bones[kLeftLeg] = SideTurn(-legs[0]);
  bones[kRightLeg] = SideTurn(-legs[1]);
  return bones;
}

// Bones at their pivots (each relative to its parent), every vertex wholly
// on its limb's bone, its normal that of its face (the boxes' faces own
// their corners).
MeshWriterSkeleton FigureSkeleton(const ModelPart& body, const std::vector<uint16_t>& vertexBones, float hip,
                                  float shoulder) {
  MeshWriterSkeleton skeleton;
  skeleton.bones.resize(kBoneCount);
  const uint32_t parents[kBoneCount] = {kMeshNone, kRoot, kSpine, kSpine, kRoot, kRoot};
  const TVector pivots[kBoneCount] = {{0, 0, 0}, {0, 0, hip}, {0, 0, shoulder - hip}, {0, 0, shoulder - hip},
                                      {0, 0, hip}, {0, 0, hip}};
  for (uint32_t b = 0; b < kBoneCount; ++b) {
    skeleton.bones[b].name = kBoneNames[b];
    skeleton.bones[b].parent = parents[b];
    skeleton.bones[b].position = pivots[b];
  }
  std::vector<TVector> normals(body.positions.size(), TVector(0, 0, 1));
  for (const MeshFace& face : body.faces) {
    TVector n;
    (body.positions[face.v[1]] - body.positions[face.v[0]]).Cross(body.positions[face.v[2]] - body.positions[face.v[0]], n);
    n.Normalize();
    for (uint16_t v : face.v) normals[v] = n;
  }
  skeleton.w = 1;
  skeleton.vertexCount = static_cast<uint32_t>(body.positions.size());
  skeleton.firstWeight.push_back(0);
  for (size_t v = 0; v < body.positions.size(); ++v) {
    skeleton.weights.push_back(MeshWriterWeight{vertexBones[v], normals[v], 0, {}, 1.0f});
    skeleton.firstWeight.push_back(static_cast<uint16_t>(skeleton.weights.size()));
  }
  return skeleton;
}

// One track per bone, named as the bone, with a turn key per frame; the
// root's also moves.
KeyTrackList FigureTracks(const std::vector<BonePose>& frames) {
  KeyTrackList list;
  for (uint32_t b = 0; b < kBoneCount; ++b) {
    KeyTrack& track = list.Tracks().emplace_back();
    track.SetName(kBoneNames[b]);
    track.SetFramesPerSecond(kKeysPerSecond);
    for (size_t f = 0; f < frames.size(); ++f) {
      const float time = static_cast<float>(f) / kKeysPerSecond;
      const float inverseInterval = f + 1 < frames.size() ? kKeysPerSecond : 0.0f;
      const COrientation& local = frames[f][b];
      MatrixKey key{time, inverseInterval, {}};
      std::copy(std::begin(local.matrix.m), std::end(local.matrix.m), key.m);
      track.MatrixKeys().push_back(key);
      if (b == kRoot) {
        track.PositionKeys().push_back({time, inverseInterval, local.position.x, local.position.y, local.position.z});
      }
    }
  }
  return list;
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
      {{-d, -w / 2, hip}, {d, w / 2, shoulder + h * 0.02f}, shirt, 0},
      {{-d * 0.9f, -w * 0.3f, neck}, {d * 0.9f, w * 0.3f, h * 0.96f}, skin, 1},
      {{-d, -w * 0.32f, h * 0.96f}, {d, w * 0.32f, h}, hair, 1},
      {{-limbW / 2, -w / 2 - limbW, hip}, {limbW / 2, -w / 2, shoulder}, shirt, 2},
      {{-limbW / 2, w / 2, hip}, {limbW / 2, w / 2 + limbW, shoulder}, shirt, 3},
      {{-limbW / 2, -w / 2, 0}, {limbW / 2, -w / 2 + limbW * 1.4f, hip}, trousers, 4},
      {{-limbW / 2, w / 2 - limbW * 1.4f, 0}, {limbW / 2, w / 2, hip}, trousers, 5},
  };
  if (!look.Get("Hat").empty()) {
    const uint32_t hat = model.Material("hat", ParsePaintColour(look.Get("Hat")));
    limbs.push_back({{-d * 1.3f, -w * 0.4f, h}, {d * 1.3f, w * 0.4f, h * 1.06f}, hat, 1});
  }
  ModelPart& body = model.Part(look.name);
  std::vector<uint16_t> vertexBones;
  for (const Limb& limb : limbs) {
    model.Box(body, limb.low, limb.high, limb.material);
    vertexBones.resize(body.positions.size(), BoneOfRole(limb.role));
  }
  std::vector<BonePose> frames;
  for (const SequenceMotion& sequence : kSequences) {
    model.Sequences().push_back(ModelSequence{sequence.name, static_cast<uint32_t>(frames.size()), kFramesPerSequence});
    for (uint32_t f = 0; f < kFramesPerSequence; ++f) frames.push_back(PoseBones(PoseAt(sequence, f), hip));
  }
  body.skeleton = FigureSkeleton(body, vertexBones, hip, shoulder);
  body.keyTracks = FigureTracks(frames);
  return model;
}

// The sound triggers of a type's figure: everyone's, then the type's own;
// false for a line that names no moment and sound.
bool FigureTriggers(const std::vector<SourceSection>& sounds, const std::string& type,
                    std::vector<SoundTriggerDesc>& out) {
  for (const SourceSection& section : sounds) {
    if (section.name != "Everyone" && section.name != type) continue;
    for (const SourceLine& line : section.lines) {
      const size_t comma = line.value.find(',');
      if (comma == std::string::npos) return false;
      const float moment = SourceNumbers(line.value.substr(0, comma), 1)[0];
      const std::vector<std::string> sound = SourceWords(line.value.substr(comma + 1));
      if (line.key.empty() || moment < 0.0f || sound.size() != 1) return false;
      SoundTriggerDesc& trigger = out.emplace_back();
      trigger.m_AnimationName = line.key;
      trigger.m_TriggerNameReference = line.key;
      trigger.m_LocalAnimationTriggerTime = moment;
      trigger.m_WavFilename = sound[0];
      trigger.m_bFadesWithDistance = 1;
    }
  }
  return true;
}

// "name.mesh" -> "name.sndt": the companion the mesh loader looks for.
std::string TriggerFileOf(const std::string& mesh) { return mesh.substr(0, mesh.size() - 4) + "sndt"; }

bool WriteTriggers(const std::vector<SourceSection>& sounds, const std::string& type, const std::string& mesh,
                   ContentOutput& out) {
  std::vector<SoundTriggerDesc> triggers;
  if (!FigureTriggers(sounds, type, triggers)) {
    std::fprintf(stderr, "content: animsounds.txt: a line for %s names no moment and sound\n", type.c_str());
    return false;
  }
  return triggers.empty() || out.Text(TriggerFileOf(mesh), WriteSoundTriggerText("1.2", triggers));
}

struct FigureSources {
  std::vector<SourceSection> looks;
  std::vector<SourceSection> sounds;
};

bool WriteTypes(const std::filesystem::path& sourceRoot, const char* file, const char* list,
                const FigureSources& sources, ContentOutput& out) {
  const std::vector<SourceSection>& looks = sources.looks;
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
    const std::string mesh = "objects/people/" + type->Get("MeshName");
    ok = out.Files(PersonModel(mesh, *look).Write()) && ok;
    ok = WriteTriggers(sources.sounds, look->name, mesh, out) && ok;
  }
  return ok;
}

}  // namespace

bool WritePeopleContent(const std::filesystem::path& sourceRoot, const std::filesystem::path& dataRoot,
                        std::vector<std::string>& written) {
  const FigureSources sources{ParseSourceText(ReadSourceText(sourceRoot / "tools/content/sources/people.txt")),
                              ParseSourceText(ReadSourceText(sourceRoot / "tools/content/sources/animsounds.txt"))};
  ContentOutput out(dataRoot, written);
  const bool guests = WriteTypes(sourceRoot, "Guests.ini", "GuestTypes", sources, out);
  return WriteTypes(sourceRoot, "Staff.ini", "StaffTypes", sources, out) && guests;
}

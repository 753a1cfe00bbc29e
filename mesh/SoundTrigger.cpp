/*
 * Loads sound triggers from the companion beside a mesh file and hangs each one on the mesh it
 * belongs to. LoadSoundTriggers picks the companion and hands its contents to ReadText or
 * ReadBinary, which test the announced count against the data before building a record. Both pass
 * finished records to AddTrigger, which trims the sound name and chooses between the mesh and a
 * linked one. Parameters are read strictly in file order, so the order of the reading statements
 * is itself the format.
 */
#include "mesh/SoundTrigger.h"

#include <cstring>
#include <filesystem>
#include <memory>

#include "framework/ByteReader.h"
#include "framework/FileUtils.h"
#include "framework/KeyValueReader.h"
#include "mesh/MeshData.h"
#include "platform/Path.h"

namespace {

// ReadTextParams must consume exactly this many lines, or the count test in ReadText no longer
// bounds what it reads.
constexpr int kTextLinesPerTrigger = 14;  // header line and thirteen parameters

// The name from its first "data" (any case) on: a full path becomes one
// relative to the game folder. A name that would still leave the game folder
// is dropped, so no caller can open it.
void CutWavFilename(SoundTriggerDesc& desc, const MeshData& mesh) {
  std::string& name = desc.m_WavFilename;
  // Adding to i instead of subtracting from the unsigned size keeps the test right for names under
  // four characters. In "C:/Game/Data/a.wav" the match is at i = 8, which leaves "Data/a.wav".
  for (size_t i = 0; i + 4 <= name.size(); ++i) {
    if (strncasecmp(name.c_str() + i, "data", 4) == 0) {
      name.erase(0, i);
      break;
    }
  }
  if (!name.empty() && !platform::IsConfinedPath(name)) {
    DebugPrintf("SoundTriggerFile: '%s' names sound '%s' outside the game folder\n", mesh.fileName.c_str(),
                name.c_str());
    name.clear();
  }
}

void AddTrigger(std::unique_ptr<SoundTriggerDesc> desc, MeshData& mesh) {
  CutWavFilename(*desc, mesh);
  // A joint name that matches no linked mesh falls back to the mesh itself, so the trigger is
  // kept.
  MeshData* target = desc->m_JointName.empty() ? nullptr : mesh.FindMeshByName(desc->m_JointName);
  (target ? target : &mesh)->soundTriggers.push_back(std::move(desc));
}

// On the last line this returns the terminating zero, and a further call from there stays put, so
// reading on cannot leave the text.
const char* NextLine(const char* line) {
  const char* feed = std::strchr(line, '\n');
  return feed ? feed + 1 : line + std::strlen(line);
}

int CountLines(const char* text) {
  int lines = 0;
  for (const char* p = text; *p; p = NextLine(p)) ++lines;
  return lines;
}

// The limit includes room for a terminating zero: 256 keeps at most 255 characters. A null value
// becomes an empty string.
std::string StringAt(const char* line, const char* key, size_t limit) {
  const char* value = GetString(line, key);
  std::string result = value ? value : "";
  if (result.size() > limit - 1) result.resize(limit - 1);
  return result;
}

void ReadTextParams(const char*& cursor, SoundTriggerDesc& d) {
  cursor = NextLine(cursor);  // the trigger's header line
  // Hands out the current line and steps past it, so each key is looked up from its own line;
  // swapping two statements below would pair keys with the wrong lines.
  auto take = [&cursor]() {
    const char* line = cursor;
    cursor = NextLine(cursor);
    return line;
  };
  d.m_WavFilename = StringAt(take(), "m_WavFilename", SoundTriggerDesc::kWavFilenameSize);
  d.m_AnimationName = StringAt(take(), "m_AnimationName", SoundTriggerDesc::kNameSize);
  d.m_TriggerNameReference = StringAt(take(), "m_TriggerNameReference", SoundTriggerDesc::kNameSize);
  d.m_JointName = StringAt(take(), "m_JointName", SoundTriggerDesc::kNameSize);
  d.m_LocalAnimationTriggerTime = GetFloat(take(), "m_LocalAnimationTriggerTime");
  d.m_bLooping = GetBool(take(), "m_bLooping");
  d.m_bFadesWithDistance = GetBool(take(), "m_bFadesWithDistance");
  d.m_bStackablePlayedSound = GetBool(take(), "m_bStackablePlayedSound");
  d.m_VolumeScalar = GetFloat(take(), "m_VolumeScalar");
  d.m_OrthoRadius = GetFloat(take(), "m_OrthoRadius");
  d.m_PerspectiveRadius = GetFloat(take(), "m_PerspectiveRadius");
  d.m_MinOrthoRadius = GetFloat(take(), "m_MinOrthoRadius");
  d.m_MinPerspectiveRadius = GetFloat(take(), "m_MinPerspectiveRadius");
}

void ReadBinaryParams(ByteReader& r, float version, SoundTriggerDesc& d) {
  const bool oldForm = !(version >= 1.1f);  // a version that is not a number reads as the oldest
  d.m_WavFilename = r.FixedString(SoundTriggerDesc::kWavFilenameSize);
  d.m_AnimationName = r.FixedString(SoundTriggerDesc::kNameSize);
  d.m_TriggerNameReference = r.FixedString(SoundTriggerDesc::kNameSize);
  if (version >= 1.2f) d.m_JointName = r.FixedString(SoundTriggerDesc::kNameSize);
  d.m_LocalAnimationTriggerTime = r.F32();
  d.m_bLooping = r.U8();
  d.m_bFadesWithDistance = r.U8();
  d.m_bStackablePlayedSound = r.U8();
  // The oldest form has one more byte here; it is read only to keep the floats after it in place.
  if (oldForm) r.U8();
  d.m_VolumeScalar = r.F32();
  d.m_OrthoRadius = r.F32();
  d.m_PerspectiveRadius = r.F32();
  if (!oldForm) {
    d.m_MinOrthoRadius = r.F32();
    d.m_MinPerspectiveRadius = r.F32();
  } else {
    d.m_OldValue = r.F32();
    // Fixed radii replace the two just read, which still had to be consumed to reach the next
    // record.
    d.m_OrthoRadius = d.m_PerspectiveRadius = 60.0f;
    d.m_MinOrthoRadius = d.m_MinPerspectiveRadius = 5.0f;
  }
}

void PrintOpenFailure(const std::string& name) {
  std::string directory;
  GetWorkingDirectory(directory);
  DebugPrintf("Error Loading File: '%s' - Check Path and File Exists!\n", name.c_str());
  DebugPrintf("Current Working Directory: %s\n", directory.c_str());
}

bool Exists(const std::string& path) {
  // With an error_code the query returns false on a file system error instead of throwing.
  std::error_code error;
  return std::filesystem::is_regular_file(path, error);
}

}  // namespace

std::optional<std::string> SoundTriggerDesc::ResolveWavPath() const { return platform::ResolveConfinedPath(m_WavFilename); }

// Must equal the bytes ReadBinaryParams consumes. Version 1.1 takes 260 + 2 * 256 for names, 4 for
// the time, 3 flags and 5 * 4 for volume and radii, 799 in all. Version 1.2 adds a 256-byte joint
// name; the oldest form has one byte more and one float less, 796.
size_t SoundTriggerFile::RecordSize(float version) {
  if (version >= 1.2f) return 1055;
  return version >= 1.1f ? 799 : 796;
}

bool SoundTriggerFile::ReadText(const char* text, MeshData& mesh) {
  mesh.soundTriggers.clear();
  const char* cursor = text;
  GetFloat(cursor, "SOUND_TRIGGER_VERSION");  // every text version has the same layout
  cursor = NextLine(cursor);
  const float count = GetFloat(cursor, "NumTriggers");
  cursor = NextLine(cursor);
  // The negated test also catches a count that is not a number; like zero, it means no triggers
  // and is no error.
  if (!(count > 0.0f)) return true;
  // Only whole records count: 30 remaining lines give 30 / 14 = 2, so a count of 3 is refused. The
  // bound also keeps the cast to int in range.
  if (count > static_cast<float>(CountLines(cursor) / kTextLinesPerTrigger)) {
    DebugPrintf("SoundTriggerFile: '%s' announces more triggers than it holds\n", mesh.fileName.c_str());
    return false;
  }
  const int triggers = static_cast<int>(count);
  for (int i = 0; i < triggers; ++i) {
    auto desc = std::make_unique<SoundTriggerDesc>();
    ReadTextParams(cursor, *desc);
    AddTrigger(std::move(desc), mesh);
  }
  return true;
}

bool SoundTriggerFile::ReadBinary(const uint8_t* image, size_t size, MeshData& mesh) {
  mesh.soundTriggers.clear();
  ByteReader r(image, size);
  const float version = r.F32();
  const uint32_t count = r.U32();
  const size_t recordSize = RecordSize(version);
  // Dividing the remaining bytes avoids a product that could overflow: at version 1.2, 2110 bytes
  // allow 2110 / 1055 = 2 records.
  if (!r.Ok() || count > r.Remaining() / recordSize) {
    DebugPrintf("SoundTriggerFile: '%s' announces more triggers than it holds\n", mesh.fileName.c_str());
    return false;
  }
  // Records are gathered first because AddTrigger may put them on linked meshes; a failure halfway
  // then leaves none of them attached.
  std::vector<std::unique_ptr<SoundTriggerDesc>> read;
  for (uint32_t i = 0; i < count; ++i) {
    auto desc = std::make_unique<SoundTriggerDesc>();
    ReadBinaryParams(r, version, *desc);
    read.push_back(std::move(desc));
  }
  if (!r.Ok()) {
    DebugPrintf("SoundTriggerFile: '%s' holds a name without its end\n", mesh.fileName.c_str());
    return false;
  }
  for (std::unique_ptr<SoundTriggerDesc>& desc : read) AddTrigger(std::move(desc), mesh);
  return true;
}

void MeshData::LoadSoundTriggers() {
  // Triggers already present are kept, and the length test stops size() - 4 from wrapping around.
  if (!soundTriggers.empty() || fileName.size() < 4) return;
  // Only the extension's four letters go, the dot stays: "guard.mesh" gives "guard." and then
  // "guard.sndt".
  const std::string base = fileName.substr(0, fileName.size() - 4);
  const std::string textName = base + "sndt";
  const std::string binaryName = base + "snds";
  const std::string textPath = platform::ResolvePath(textName);
  const std::string binaryPath = platform::ResolvePath(binaryName);
  // The text form wins when both exist; the binary one is not tried even if the text is refused.
  if (Exists(textPath)) {
    FileBuffer text = LoadFile(textPath.c_str(), nullptr);
    if (!text) return PrintOpenFailure(textName);
    SoundTriggerFile::ReadText(text.get(), *this);
  } else if (Exists(binaryPath)) {
    uint32_t size = 0;
    FileBuffer image = LoadFile(binaryPath.c_str(), &size);
    if (image) SoundTriggerFile::ReadBinary(reinterpret_cast<const uint8_t*>(image.get()), size, *this);
  }
}

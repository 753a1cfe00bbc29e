#pragma once
// Sounds to play at given moments of given animations, read from a companion
// beside the mesh file: "name.sndt" (text) or "name.snds" (binary). The records
// are plain data; the level's sound-trigger objects play them.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

class MeshData;

struct SoundTriggerDesc {
  static constexpr size_t kWavFilenameSize = 260;
  static constexpr size_t kNameSize = 256;

  std::string m_WavFilename;
  std::string m_AnimationName;
  std::string m_TriggerNameReference;
  std::string m_JointName;  // linked mesh that carries the trigger; empty: the mesh itself
  float m_LocalAnimationTriggerTime = 0.0f;
  uint8_t m_bLooping = 0;
  uint8_t m_bFadesWithDistance = 0;
  uint8_t m_bStackablePlayedSound = 0;
  float m_VolumeScalar = 1.0f;
  float m_OrthoRadius = 60.0f;
  float m_PerspectiveRadius = 60.0f;
  float m_MinOrthoRadius = 5.0f;
  float m_MinPerspectiveRadius = 5.0f;
  float m_OldValue = 0.0f;  // stored by version 1.0 files in place of the minimum radii

  // The sound file inside the game folder; nullopt for a name that points elsewhere.
  std::optional<std::string> ResolveWavPath() const;
};

class SoundTriggerFile {
 public:
  // Replace the mesh's triggers with those of a companion; a damaged companion
  // is refused with one debug line and leaves the mesh without triggers.
  static bool ReadText(const char* text, MeshData& mesh);
  static bool ReadBinary(const uint8_t* image, size_t size, MeshData& mesh);

  // Binary record sizes by version.
  static size_t RecordSize(float version);
};

#pragma once
// Our writer of attach-effect nodes (type 62): each effect's key = value text
// is compiled by its kind's own record compiler, the one the game's loader
// reads back, and the records are packed into the node's block.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "level/AttachObject.h"
#include "tools/MeshWriter.h"

struct AttachEffectSource {
  std::string kind;  // the type word: "text", "sound", "sprite", "particlesystem"
  std::string text;  // the effect's parameters, key = value
  AttachCompileContext context;
};

// A compiled effect: its type word and its kind's record.
struct CompiledAttachEffect {
  std::string kind;
  std::vector<uint8_t> record;
};

// Null for a kind the game does not know or a text its compiler refuses.
std::optional<CompiledAttachEffect> CompileAttachEffect(const AttachEffectSource& source);
// The block: version, count, the offsets, then each type word with its NUL
// followed by its record. Other versions are the old data the loader refuses.
std::vector<uint8_t> WriteAttachEffectBlock(const std::vector<CompiledAttachEffect>& effects,
                                            uint32_t version = kAttachEffectVersion);
// A node at `at` holding the effects; null when one does not compile.
std::optional<MeshWriterNode> AttachEffectNode(const std::vector<AttachEffectSource>& sources, const TVector& at);

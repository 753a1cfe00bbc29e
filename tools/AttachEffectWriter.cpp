/*
 * Turns effect texts into a mesh node. Each source is compiled to a record by its kind's own
 * object, the records are packed behind an offset table, and the block becomes the node's data.
 */
#include "tools/AttachEffectWriter.h"

#include "framework/ByteWriter.h"

std::optional<CompiledAttachEffect> CompileAttachEffect(const AttachEffectSource& source) {
  std::unique_ptr<CAttachObject> kind = CreateAttachObject(source.kind.c_str());
  CompiledAttachEffect compiled{source.kind, {}};
  // The null test must come first, as an unknown kind leaves no object to call.
  if (!kind || !kind->ReadParams(compiled.record, source.text.c_str(), source.context)) return std::nullopt;
  return compiled;
}

std::vector<uint8_t> WriteAttachEffectBlock(const std::vector<CompiledAttachEffect>& effects, uint32_t version) {
  ByteWriter w;
  w.U32(version);
  w.U32(static_cast<uint32_t>(effects.size()));
  const size_t table = w.Size();
  w.Zeros(4 * effects.size());
  for (size_t i = 0; i < effects.size(); ++i) {
    // Offsets count from the block's start: with two effects the first is 16, after 8 bytes of
    // header and 8 of table.
    w.PatchU32(table + 4 * i, static_cast<uint32_t>(w.Size()));
    w.CString(effects[i].kind);
    w.Bytes(effects[i].record.data(), effects[i].record.size());
  }
  return w.Take();
}

std::optional<MeshWriterNode> AttachEffectNode(const std::vector<AttachEffectSource>& sources, const TVector& at) {
  std::vector<CompiledAttachEffect> effects;
  for (const AttachEffectSource& source : sources) {
    std::optional<CompiledAttachEffect> compiled = CompileAttachEffect(source);
    // One refused effect drops the whole node, so no partial block is returned.
    if (!compiled) return std::nullopt;
    effects.push_back(std::move(*compiled));
  }
  MeshWriterNode node;
  node.type = kAttachEffectNodeType;
  node.position = at;
  node.data = WriteAttachEffectBlock(effects);
  return node;
}

/*
 * Decodes the raw data of mesh nodes into xref and pickup records, and holds the small path,
 * transform and text helpers that the object passes use with them. Both readers fill a local
 * record and copy it out at the end, so a refused node leaves the caller's output as it was.
 */
#include "level/LevelNodeRecords.h"

#include <cctype>
#include <cstring>

#include "framework/ByteReader.h"
#include "level/LevelActorServices.h"
#include "mesh/MeshNode.h"

namespace {

constexpr uint32_t kXrefPropertiesHeader = 16;

// The NUL-terminated text at an offset of the data; false when the offset or
// the terminator lies outside it.
bool TextAt(const MeshNode& node, uint32_t offset, std::string& out) {
  const uint8_t* data = node.Data();
  const size_t size = node.DataSize();
  // Testing the offset first keeps size - offset below from wrapping round to a huge search
  // length.
  if (data == nullptr || offset >= size) return false;
  const void* end = std::memchr(data + offset, 0, size - offset);
  if (end == nullptr) return false;
  out.assign(reinterpret_cast<const char*>(data + offset), static_cast<const uint8_t*>(end) - (data + offset));
  return true;
}

size_t LastSeparator(const std::string& path, size_t from) {
  const size_t at = path.find_last_of("\\/");
  return at == std::string::npos || at < from ? std::string::npos : at;
}

}  // namespace

bool ReadXrefRecord(const MeshNode& node, XrefRecord& out) {
  ByteReader reader(node.Data(), node.DataSize());
  XrefRecord record;
  record.header = reader.U32();
  record.flags = reader.U32();
  const uint32_t nameOffset = reader.U32();
  const uint32_t propertiesOffset = reader.U32();
  if (!reader.Ok() || !TextAt(node, nameOffset, record.meshName)) return false;
  // All four words must be present, even with a header below 16, where the properties offset is
  // read but not followed.
  if (record.header >= kXrefPropertiesHeader && !TextAt(node, propertiesOffset, record.properties)) return false;
  out = std::move(record);
  return true;
}

// A holder "maps\a\hill.msh" and a reference "c:\art\tree.msh" give "maps\a\tree.msh". Either kind
// of slash separates folders.
std::string XrefMeshPath(const std::string& holderFile, const std::string& referencedName) {
  const size_t nameSeparator = LastSeparator(referencedName, 0);
  const std::string name = nameSeparator == std::string::npos ? referencedName : referencedName.substr(nameSeparator + 1);
  // Starting from 1 ignores a separator at the very front, so a holder like "/hill.msh" counts as
  // having no folder and the bare name is returned.
  const size_t folderEnd = LastSeparator(holderFile, 1);
  return folderEnd == std::string::npos ? name : holderFile.substr(0, folderEnd + 1) + name;
}

bool ReadPickupRecord(const MeshNode& node, uint32_t itemDefinitionCount, PickupRequest& out) {
  PickupRequest request;
  request.node = &node;
  if (node.DataSize() != 0) {
    ByteReader reader(node.Data(), node.DataSize());
    request.amount = reader.I32();
    const uint32_t item = reader.U32();
    request.option = reader.I32();
    request.scale = reader.F32();
    request.respawnTime = reader.F32();
    if (!reader.Ok()) return false;
    // With 5 definitions, item 7 becomes 2; the zero test avoids a division by zero.
    request.itemIndex = itemDefinitionCount == 0 ? 0 : item % itemDefinitionCount;
  }
  out = request;
  return true;
}

COrientation NodeLocalFrame(const MeshNode& node) {
  COrientation frame;
  for (int i = 0; i < 9; ++i) frame.matrix.m[i] = node.rotation[i];
  frame.position = node.position;
  return frame;
}

// The key must not be null. An empty key matches any text except an empty one, for which the loop
// never runs.
bool ContainsNoCase(const char* text, const char* key) {
  if (text == nullptr) return false;
  const size_t length = std::strlen(key);
  for (const char* at = text; *at != '\0'; ++at) {
    size_t i = 0;
    while (i < length && at[i] != '\0' &&
           std::tolower(static_cast<unsigned char>(at[i])) == std::tolower(static_cast<unsigned char>(key[i]))) {
      ++i;
    }
    if (i == length) return true;
  }
  return false;
}

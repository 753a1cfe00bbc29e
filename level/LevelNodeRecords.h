#pragma once
// The records that level mesh nodes carry for the object passes: external
// mesh references and pickups. Node data comes from mesh files, so every
// reader is bounded and refuses a damaged record whole.
#include <cstdint>
#include <string>

#include "framework/Orientation.h"

class MeshNode;
struct PickupRequest;

struct XrefRecord {
  uint32_t header = 0;
  uint32_t flags = 0;  // bit 0 cast shadows, bit 1 receive shadows
  std::string meshName;
  std::string properties;  // empty when the header is below 16
};

bool ReadXrefRecord(const MeshNode& node, XrefRecord& out);
// The referenced file name (folders dropped) in the folder of the mesh that
// holds the node.
std::string XrefMeshPath(const std::string& holderFile, const std::string& referencedName);
// A node without data gives the defaults; the item index is reduced modulo
// the definition count (0 without definitions).
bool ReadPickupRecord(const MeshNode& node, uint32_t itemDefinitionCount, PickupRequest& out);
// The node's own transform.
COrientation NodeLocalFrame(const MeshNode& node);
// Whether the text holds the key anywhere, letter case ignored.
bool ContainsNoCase(const char* text, const char* key);

/*
 * Copies the given bytes into a node's blob; null empties it.
 */
#include "mesh/MeshNode.h"

void MeshNode::SetData(const void* bytes, size_t size) {
  const uint8_t* begin = static_cast<const uint8_t*>(bytes);
  data.assign(begin, begin + (bytes ? size : 0));
}

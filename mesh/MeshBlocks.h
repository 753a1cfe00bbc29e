#pragma once
// Layout checks of the serialized blocks a mesh file embeds whose readers live
// with their own records (vertex groups, patches, skeleton, sections). Each answers the block's length when the block is well formed
// within the bytes given and consistent with the mesh read so far, else 0.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "framework/ByteReader.h"

class MeshData;

size_t MeasureVertexGroupBlock(ByteReader block, const MeshData& mesh);
size_t MeasurePatchBlock(ByteReader block, const MeshData& mesh);
size_t MeasureSkeletonBlock(ByteReader block, const MeshData& mesh);
size_t MeasureSectionBlock(ByteReader block, const MeshData& mesh);

// The bone count of a checked skeleton block; 0 for an empty one.
uint32_t SkeletonBlockBoneCount(const std::vector<uint8_t>& block);

/*
 * Divides skinned faces into sections that stay within a bone limit, then packs the sections' bone
 * sets into shared palettes. Splitting is greedy: a seed face opens a section, and the cheapest
 * remaining face joins until none fits. Palette building gathers the bones of each finished
 * section, packs them first-fit and hands the result to the skeleton. Both stages take bones from
 * the skeleton's vertex weights, so a mesh without a skeleton is left unsplit and gets no
 * palettes.
 */
#include "mesh/BonePalette.h"

#include <algorithm>
#include <cfloat>

#include "mesh/MeshSectionTable.h"
#include "mesh/Skeleton.h"

namespace {

size_t UnionSize(const BoneSet& a, const BoneSet& b) {
  size_t extra = 0;
  for (uint16_t bone : b) extra += a.count(bone) == 0;
  return a.size() + extra;
}

float SeedCost(const BoneSet& bones, uint32_t w) {
  // A face without weights seeds first; a header word of 0 adds nothing
  // rather than dividing by zero.
  if (bones.empty()) return 0.0f;
  // The lowest bone number usually decides, with the bone count as a small addition: 4 bones, the
  // lowest being 7, and w = 4 give 4 / 12 + 7 = 7.33.
  const double spread = w ? static_cast<double>(bones.size()) / (w * 3.0) : 0.0;
  return static_cast<float>(spread + *bones.begin());
}

float GrowthCost(const BoneSet& bones, const BoneSet& current, uint32_t maxBones, uint32_t boneCount) {
  size_t added = 0;
  uint16_t largest = 0;
  for (uint16_t bone : bones) {
    if (current.count(bone)) continue;
    ++added;
    largest = bone;  // ascending: the last one is the largest
  }
  if (added == 0) return 0.0f;
  // Cheapest accepts costs strictly below FLT_MAX, so this value bars the face from the section.
  if (current.size() + added > maxBones) return FLT_MAX;
  const float r = boneCount ? static_cast<float>(largest) / static_cast<float>(boneCount) : 0.0f;
  // The fraction stays below 1, so a face that adds fewer bones wins and the bone number merely
  // breaks ties. Adding bones 5 and 20 of 40 costs 2 + 0.5 = 2.5.
  return static_cast<float>(added) + std::clamp(r, 0.0f, 0.9999f);
}

// The remaining face of least cost (the first one on ties); the list's size
// when none costs less than FLT_MAX.
template <typename Cost>
size_t Cheapest(size_t count, Cost cost) {
  size_t best = count;
  float bestCost = FLT_MAX;
  for (size_t i = 0; i < count; ++i) {
    const float c = cost(i);
    if (c < bestCost) {
      best = i;
      bestCost = c;
      if (c <= 0.0f) break;  // nothing costs less than nothing
    }
  }
  return best;
}

}  // namespace

// With maxBones 4, the sets {0,1,2}, {5,6} and {2,3} give section palettes 0, 1, 0: the third set
// shares bone 2 and grows the first palette to {0,1,2,3}. The palette size becomes 4, and the
// second palette is padded with two kMeshNone entries.
BonePaletteSet PackBonePalettes(const std::vector<BoneSet>& sectionBones, uint32_t maxBones) {
  BonePaletteSet set;
  std::vector<BoneSet> palettes;
  for (const BoneSet& bones : sectionBones) {
    size_t p = 0;
    while (p < palettes.size() && UnionSize(palettes[p], bones) > maxBones) ++p;
    if (p == palettes.size()) {
      palettes.push_back(bones);
    } else {
      palettes[p].insert(bones.begin(), bones.end());
    }
    set.sectionPalettes.push_back(static_cast<uint32_t>(p));
    set.paletteSize = std::max(set.paletteSize, static_cast<uint32_t>(palettes[p].size()));
  }
  // Padding waits until every section is placed, because the common size can still grow until
  // then.
  for (const BoneSet& bones : palettes) {
    std::vector<uint32_t> palette(bones.begin(), bones.end());
    palette.resize(set.paletteSize, kMeshNone);
    set.palettes.push_back(std::move(palette));
  }
  return set;
}

void MeshData::CollectFaceBones(uint32_t face, BoneSet& set) {
  const SkeletonData* skeleton = GetMeshSkeleton(*this);
  if (!skeleton || face >= faces.size()) return;
  for (uint16_t vertex : faces[face].v) {
    const uint32_t count = skeleton->GetWeightCount(vertex);
    for (uint32_t i = 0; i < count; ++i) set.insert(skeleton->GetWeight(vertex, i)->bone);
  }
}

float MeshData::BoneSeedCost(uint32_t face) {
  BoneSet bones;
  CollectFaceBones(face, bones);
  const SkeletonData* skeleton = GetMeshSkeleton(*this);
  return skeleton ? SeedCost(bones, skeleton->GetW()) : 0.0f;
}

float MeshData::BoneGrowthCost(uint32_t face, const BoneSet& current, uint32_t maxBones) {
  BoneSet bones;
  CollectFaceBones(face, bones);
  const SkeletonData* skeleton = GetMeshSkeleton(*this);
  return GrowthCost(bones, current, maxBones, skeleton ? skeleton->GetBoneCount() : 0);
}

// Appends sections to out without clearing it. A face that exceeds maxBones by itself still gets a
// section, since the limit is tested when a section grows and not when it is seeded.
void MeshData::SplitClusterByBones(std::vector<uint32_t> faceList, uint32_t maxBones,
                                   std::vector<std::vector<uint32_t>>& out) {
  const SkeletonData* skeleton = GetMeshSkeleton(*this);
  if (!skeleton) {
    out.push_back(std::move(faceList));
    return;
  }
  // Each face's bones, gathered once; the lists shrink in step.
  std::vector<BoneSet> bonesOf(faceList.size());
  for (size_t i = 0; i < faceList.size(); ++i) CollectFaceBones(faceList[i], bonesOf[i]);
  // Erases the same index from both lists; otherwise later costs would be computed from another
  // face's bones.
  auto take = [&](size_t i, std::vector<uint32_t>& section, BoneSet& bones) {
    section.push_back(faceList[i]);
    bones.insert(bonesOf[i].begin(), bonesOf[i].end());
    faceList.erase(faceList.begin() + static_cast<std::ptrdiff_t>(i));
    bonesOf.erase(bonesOf.begin() + static_cast<std::ptrdiff_t>(i));
  };
  while (!faceList.empty()) {
    const size_t seed = Cheapest(faceList.size(), [&](size_t i) { return SeedCost(bonesOf[i], skeleton->GetW()); });
    std::vector<uint32_t> section;
    BoneSet bones;
    // Falling back to face 0 makes each outer pass remove at least one face, so the loop ends.
    take(seed < faceList.size() ? seed : 0, section, bones);  // seed costs are finite
    for (;;) {
      const size_t next = Cheapest(faceList.size(), [&](size_t i) {
        return GrowthCost(bonesOf[i], bones, maxBones, skeleton->GetBoneCount());
      });
      // Also ends the section when no faces are left, as both values are then 0.
      if (next == faceList.size()) break;
      take(next, section, bones);
    }
    out.push_back(std::move(section));
  }
}

// Linked meshes come first and are handled even when this mesh has no skeleton. Section s covers
// the faces from firstFace[s] up to firstFace[s + 1], so the section table must already match the
// face order. Without a table the skeleton receives empty palettes of size 0.
void MeshData::BuildBonePalettes(uint32_t maxBones) {
  for (const std::unique_ptr<MeshData>& linked : linkedMeshes) {
    if (linked) linked->BuildBonePalettes(maxBones);
  }
  SkeletonData* skeleton = GetMeshSkeleton(*this);
  if (!skeleton) return;
  std::vector<BoneSet> sectionBones;
  if (sectionTable) {
    const MeshSectionTable& table = *sectionTable;
    sectionBones.resize(table.SectionCount());
    for (uint32_t s = 0; s < table.SectionCount(); ++s) {
      for (uint32_t f = table.firstFace[s]; f < table.firstFace[s + 1]; ++f) CollectFaceBones(f, sectionBones[s]);
    }
  }
  BonePaletteSet set = PackBonePalettes(sectionBones, maxBones);
  skeleton->SetPalettes(set.paletteSize, std::move(set.palettes), std::move(set.sectionPalettes));
}

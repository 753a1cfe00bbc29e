#pragma once
// One level of the ship: which parts of the ship mesh show it from outside and
// inside, whether the player may build on it and whether the deck buttons step
// over it, which buildings, people and marks are on it, and its walk grid.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "framework/Box.h"
#include "framework/Orientation.h"
#include "ship/WalkGrid.h"

class ByteReader;
class ByteWriter;
class CMeshInstance;
class CRenderContext;
class RayInfo;

// A structure type's footprint square (u, v), in metres along the placement's
// first and second axes.
using FootprintCell = std::pair<float, float>;

class CDeck {
 public:
  CDeck() = default;
  CDeck(const CDeck&) = delete;
  CDeck& operator=(const CDeck&) = delete;
  virtual ~CDeck() = default;

  // Section "Deck<index + 1>" of the ship file, then the meshes and the grid.
  void Load(uint32_t deckIndex, const char* shipFilePath, CMeshInstance* shipMesh);
  void FindMeshes(CMeshInstance* instance, const char* outsideName, const char* insideName);
  // Only a buildable deck that is not skipped gets a grid.
  void BuildWalkGrid();

  // Null without a grid; otherwise the cell at the position clamped into the grid.
  WalkGridCell* GetGridCell(const TVector& position) const;
  // True when the position lies outside the grid; x and y are clamped either way.
  bool CellIndexAt(const TVector& position, int32_t& x, int32_t& y) const;
  // One entry per footprint square: its cell, or null off the grid.
  void CollectFootprintCells(const std::vector<FootprintCell>& footprint, const COrientation& placement,
                             std::vector<WalkGridCell*>& out) const;
  bool RayTest(RayInfo& ray) const;
  void Render(CRenderContext& context, bool viewed);
  void DrawDebugGrid(CRenderContext& context, bool chunkGraphs);

  virtual bool LoadRecord(ByteReader& reader);
  virtual void SaveRecord(ByteWriter& writer) const;

  // The grid file for the outside mesh in the level's data folder; empty when
  // the mesh's file name holds no ".mesh".
  std::string GridFileName() const;

  CMeshInstance* GetOutsideMesh() const { return outside_; }
  CMeshInstance* GetInsideMesh() const { return inside_; }
  bool IsBuildable() const { return buildable_; }
  bool IsSkipable() const { return skipable_; }
  void SetSkipable(bool skipable) { skipable_ = skipable; }
  const std::string& GetFriendlyName() const { return friendlyName_; }
  const CWalkGrid& GetWalkGrid() const { return grid_; }
  CWalkGrid& GetWalkGrid() { return grid_; }
  const TBox& GetBox() const { return grid_.Box(); }
  int32_t GetWidth() const { return grid_.Width(); }
  int32_t GetHeight() const { return grid_.Height(); }
  float GetFloorHeight() const { return grid_.FloorHeight(); }

  std::vector<uint32_t> Buildings;
  std::vector<uint32_t> Guests;
  std::vector<uint32_t> Staff;
  std::vector<uint32_t> Decals;

 private:
  bool ReadGridFile(const std::string& name);
  void WriteGridFile(const std::string& name) const;
  void RenderObjectList(CRenderContext& context, std::vector<uint32_t>& ids, bool viewed);
  void RenderDecals(CRenderContext& context);

  CMeshInstance* outside_ = nullptr;
  CMeshInstance* inside_ = nullptr;
  bool buildable_ = false;
  bool skipable_ = false;
  std::string friendlyName_;
  CWalkGrid grid_;
};

// The first face the ray hits on the mesh (the mesh alone, not its children)
// and that face's surface number, -1 without a material.
bool CastMeshSurface(CMeshInstance& mesh, const TVector& from, const TVector& to, TVector& hit, int32_t& surface);

#pragma once
// The port model that carries the ship's surroundings while it arrives and
// leaves: the sky and the water ride on its "Joint_Top" joint so that they
// follow its approach and departure animations, and two of its camera nodes
// give the cruise level's approach and departure cameras their views.
#include <cstdint>
#include <memory>
#include <string>

#include "framework/Box.h"
#include "level/AttachObjectCarrier.h"

class CGenericCam;
class CMeshInstance;

// What the port model needs of the cruise level and its ship.
class PortSceneryHost {
 public:
  virtual ~PortSceneryHost() = default;
  // The level's sky and water become children of the joint; null gives them
  // back to the level with their local frames reset to identity.
  virtual void AttachSceneryTo(CMeshInstance* joint) = 0;
  virtual void SetShipIdle(bool idle) = 0;
  virtual void SetStormIntensity(float level) = 0;
  virtual CGenericCam* GetApproachCamera() = 0;
  virtual CGenericCam* GetDepartureCamera() = 0;
  // The ship mesh's world box, which the cameras look at.
  virtual TBox GetShipMeshBox() = 0;
  // The ship file's PortXShift and PortYShift (third value 0).
  virtual TVector GetPortShift() = 0;
};

inline constexpr const char* kPortJointName = "Joint_Top";
inline constexpr uint32_t kApproachCameraIndex = 2;
inline constexpr uint32_t kDepartureCameraIndex = 3;

class CPortMesh : public CAttachObjectCarrier {
 public:
  // The host must outlive the port model; null stands for no level.
  explicit CPortMesh(PortSceneryHost* host = nullptr);
  ~CPortMesh() override;

  // Replaces the model; false when the file holds no mesh (no model then).
  bool Load(const std::string& modelFile);
  void AttachScenery(bool attach);
  void UpdateCameras();

  CMeshInstance* GetModel() const { return model_.get(); }
  const std::string& GetModelFile() const { return modelFile_; }
  int32_t GetApproachNode() const { return approachNode_; }
  int32_t GetDepartureNode() const { return departureNode_; }

 private:
  CMeshInstance* FindJoint() const;
  void FindCameraNodes(CMeshInstance& joint);
  void DeleteModel();

  PortSceneryHost* host_ = nullptr;
  std::string modelFile_;
  std::unique_ptr<CMeshInstance> model_;
  int32_t approachNode_ = -1;
  int32_t departureNode_ = -1;
};

#pragma once
// Wind and precipitation of a scene. The wind comes from an animated wind mesh
// whose wave nodes drive two wind channels (the run-time vertex shaders read
// them); the precipitation comes from particle systems that follow the camera,
// blended from the weather zones the camera is in.
//
// The particle code lives in a later folder: it implements the precipitation
// interfaces below and installs its factory at start-up. Without a factory no
// precipitation type exists.
#include <cstdint>
#include <memory>
#include <vector>

#include "framework/Orientation.h"
#include "framework/Vector.h"
#include "level/WeatherZone.h"

class CMeshInstance;
class CRenderContext;
class MeshData;

inline constexpr const char* kWindMeshPath = "data/objects/wind/wind.mesh";
inline constexpr uint32_t kMaxPrecipitationTypes = 100;
inline constexpr uint32_t kWeatherZoneNodeType = 50003;
// The transition of a wind animation a zone chooses.
inline constexpr float kZoneWindTransition = 3.0f;

// One live precipitation particle system.
class CPrecipitationSystem {
 public:
  virtual ~CPrecipitationSystem() = default;
  virtual const char* GetDefinitionName() const = 0;
  virtual float GetEmitScalar() const = 0;
  virtual void SetEmitScalar(float scalar) = 0;
  virtual void SetPosition(const TVector& position) = 0;
  virtual void Update(float dt) = 0;
  virtual void Render(CRenderContext& context) = 0;
};

class CPrecipitationFactory {
 public:
  virtual ~CPrecipitationFactory() = default;
  // A system of the named particle definition at an unrotated frame at the
  // origin; null when the definition is unknown.
  virtual std::unique_ptr<CPrecipitationSystem> Create(const char* definitionName) = 0;
};

// Not owned; null uninstalls.
void InstallPrecipitationFactory(CPrecipitationFactory* factory);
CPrecipitationFactory* GetPrecipitationFactory();

struct WindChannel {
  void Reset();
  // Follows the wave node, when there is one.
  void Update();

  CMeshInstance* node = nullptr;  // not owned
  COrientation frame;
  float strength = 1.0f;
  float reciprocalStrength = 1.0f;
  float weight = 0.0f;
};

class CWeatherSystem {
 public:
  // Loads the standard wind mesh through the world's resource registry.
  CWeatherSystem();
  ~CWeatherSystem();
  CWeatherSystem(const CWeatherSystem&) = delete;
  CWeatherSystem& operator=(const CWeatherSystem&) = delete;

  void LoadWindMesh(const char* path, const TVector& direction);
  // Null drops the wind mesh, its channels and the precipitation types.
  void LoadWindMesh(MeshData* mesh, const TVector& direction);
  // "NumPrecipTypes" (at most 100) and "Precip%d" of a text: one system per
  // definition the factory knows, in order; replaces the types held.
  void LoadPrecipitationTypes(const char* text);

  void CreateWeatherZones(CMeshInstance& instance);
  // False for a node that is not a zone box or whose box is damaged.
  bool ReadWeatherZone(CWeatherZone& zone, CMeshInstance& instance, uint32_t nodeIndex);

  // At the world's current camera.
  void Update(float dt);
  void Update(float dt, const TVector& cameraPosition);
  void Render(CRenderContext& context);
  void PlayWindSequence(const char* name, float transition);

  // Channel 0 or 1; null for any other index.
  WindChannel* GetWindChannel(int index);
  float GetWindSpeed() const { return windSpeed_; }
  float GetScaledWindSpeed() const { return scaledWindSpeed_; }
  const TVector& GetWind() const { return wind_; }
  float GetWindScale() const { return windScale_; }
  void SetWindScale(float scale) { windScale_ = scale; }
  CMeshInstance* GetWindMesh() const { return windMesh_.get(); }
  const std::vector<std::unique_ptr<CPrecipitationSystem>>& GetPrecipitationTypes() const { return precipitation_; }
  const std::vector<std::unique_ptr<CWeatherZone>>& GetZones() const { return zones_; }
  // The zone list for the storm control, which sets their intensities.
  std::vector<std::unique_ptr<CWeatherZone>>& GetZones() { return zones_; }

 private:
  void UpdateWind(float dt);
  // The zones holding the point, highest priority first, ties in reading order.
  std::vector<CWeatherZone*> ActiveZones(const TVector& point) const;
  void BlendPrecipitation(const std::vector<CWeatherZone*>& active, const TVector& cameraPosition, float dt);
  void FollowZoneWind(const std::vector<CWeatherZone*>& active);
  int32_t FindPrecipitationType(const char* name) const;

  std::unique_ptr<CMeshInstance> windMesh_;
  WindChannel channels_[2];
  float windScale_ = 5.0f;
  TVector wind_;
  float scaledWindSpeed_ = 0.0f;
  float windSpeed_ = 0.0f;
  std::vector<std::unique_ptr<CPrecipitationSystem>> precipitation_;
  std::vector<std::unique_ptr<CWeatherZone>> zones_;
};

/*
 * Runs the weather system on fake precipitation that records what it is told, and checks the type
 * list, the zones read from mesh nodes and the emission the zones give at a camera position. The
 * order of calls matters: the factory is installed first, the types are created through it, and
 * the zones then refer to types by their index in that list. Update finally sets each type's
 * scalar and position. The last two tests need none of this and work on a lone zone and a bare
 * weather system.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "level/WeatherSystem.h"
#include "mesh/MeshData.h"
#include "mesh/MeshInstance.h"
#include "mesh/MeshInstanceFixtures.h"
#include "support/AxisCases.h"

namespace {

class FakePrecipitation : public CPrecipitationSystem {
 public:
  explicit FakePrecipitation(std::string name) : name_(std::move(name)) {}
  const char* GetDefinitionName() const override { return name_.c_str(); }
  float GetEmitScalar() const override { return scalar; }
  void SetEmitScalar(float value) override { scalar = value; }
  void SetPosition(const TVector& p) override { position = p; }
  void Update(float) override { ++updates; }
  void Render(CRenderContext&) override {}

  // Starts at a value no test expects, so a 0 read later must have been set by the weather system.
  float scalar = -1.0f;
  TVector position;
  int updates = 0;

 private:
  std::string name_;
};

// Knows "rain" and "snow" only.
class FakeFactory : public CPrecipitationFactory {
 public:
  std::unique_ptr<CPrecipitationSystem> Create(const char* name) override {
    if (std::strcmp(name, "rain") != 0 && std::strcmp(name, "snow") != 0) return nullptr;
    return std::make_unique<FakePrecipitation>(name);
  }
};

MeshWriterNode ZoneNode(uint32_t type, const float box[6], const std::string& text) {
  MeshWriterNode node;
  node.type = type;
  // The box, then the text with its terminator.
  node.data.assign(24 + text.size() + 1, 0);
  // The buffer is zero filled and one byte longer than box and text, so copying the text without
  // its terminator still leaves one.
  std::memcpy(node.data.data(), box, 24);
  std::memcpy(node.data.data() + 24, text.data(), text.size());
  return node;
}

class WeatherSystemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Must come before the types are loaded, because loading asks the installed factory for each
    // name.
    InstallPrecipitationFactory(&factory_);
    // The factory does not know hail, so the list becomes rain at 0 and snow at 1; the tests use
    // these indices, not the numbers in the text.
    weather_.LoadPrecipitationTypes("NumPrecipTypes = 3 Precip0 = rain Precip1 = hail Precip2 = snow");
  }
  // The factory is a member of the fixture and dies with it, so the installed pointer is cleared
  // after each test.
  void TearDown() override { InstallPrecipitationFactory(nullptr); }

  // Builds the zone mesh and reads its zones.
  void LoadZones(const std::vector<MeshWriterNode>& nodes) {
    MeshFileSpec meshSpec = instance_fixtures::Squares("zones", {0.0f});
    meshSpec.nodes = nodes;
    mesh_ = instance_fixtures::Parse(meshSpec);
    ASSERT_NE(mesh_, nullptr);
    instance_.Init(mesh_.get(), nullptr, nullptr);
    weather_.CreateWeatherZones(instance_);
  }

  // The cast holds because the installed factory creates nothing but FakePrecipitation. The index
  // must be below the number of loaded types.
  FakePrecipitation& Type(size_t i) { return static_cast<FakePrecipitation&>(*weather_.GetPrecipitationTypes()[i]); }

  FakeFactory factory_;
  CWeatherSystem weather_;
  // Stands before the instance that points to it, so that it is destroyed after it.
  std::unique_ptr<MeshData> mesh_;
  CMeshInstance instance_;
};

const float kBigBox[6] = {0, 0, 0, 100, 100, 100};
const float kSmallBox[6] = {0, 0, 0, 20, 20, 20};

TEST_F(WeatherSystemTest, TypesAreTheKnownDefinitionsInOrder) {
  ASSERT_EQ(weather_.GetPrecipitationTypes().size(), 2u);
  EXPECT_STREQ(Type(0).GetDefinitionName(), "rain");
  EXPECT_STREQ(Type(1).GetDefinitionName(), "snow");
  // Wind channels go with the two loaded types: indices 0 and 1 are valid, and one past the end or
  // a negative one gives null.
  EXPECT_EQ(weather_.GetWindChannel(2), nullptr);
  EXPECT_EQ(weather_.GetWindChannel(-1), nullptr);
  EXPECT_NE(weather_.GetWindChannel(1), nullptr);
}

TEST_F(WeatherSystemTest, TypeCountIsLimitedToOneHundred) {
  std::string text = "NumPrecipTypes = 150";
  for (int i = 0; i < 150; ++i) text += " Precip" + std::to_string(i) + " = rain";
  weather_.LoadPrecipitationTypes(text.c_str());
  // The text announces and lists 150 known types, and the list stops at 100.
  EXPECT_EQ(weather_.GetPrecipitationTypes().size(), 100u);
}

TEST_F(WeatherSystemTest, ZonesReadOnlyFromBoxNodes) {
  LoadZones({ZoneNode(50003, kBigBox, "weatherzone precip = SNOW intensity = 0.5 priority = 2 blend_dist = 4"),
             ZoneNode(50004, kBigBox, "weatherzone precip = rain"),
             ZoneNode(50003, kBigBox, "weatherzone precip = fog")});
  // Three nodes give two zones, as the node of type 50004 is passed over. The first zone finds
  // "snow" from "SNOW", so case does not matter, and stores its blend distance of 4 as the
  // inverse, 0.25. An unknown name such as "fog" still makes a zone, with type -1.
  ASSERT_EQ(weather_.GetZones().size(), 2u);
  const CWeatherZone& zone = *weather_.GetZones()[0];
  EXPECT_EQ(zone.precipitationType, 1);
  EXPECT_FLOAT_EQ(zone.intensity, 0.5f);
  EXPECT_FLOAT_EQ(zone.priority, 2.0f);
  EXPECT_FLOAT_EQ(zone.inverseBlendDistance, 0.25f);
  EXPECT_EQ(zone.Bounds.max.x, 100.0f);
  EXPECT_EQ(weather_.GetZones()[1]->precipitationType, -1);
}

TEST_F(WeatherSystemTest, OutsideEveryZoneAllScalarsAreZeroAndFollowTheCamera) {
  LoadZones({ZoneNode(50003, kSmallBox, "weatherzone precip = rain intensity = 1")});
  weather_.Update(0.1f, TVector(50, 50, 50));
  // The zone ends at 20 and the camera is at 50, so no zone applies. The scalars are still written
  // as 0, and the systems are still moved and updated.
  EXPECT_EQ(Type(0).scalar, 0.0f);
  EXPECT_EQ(Type(1).scalar, 0.0f);
  EXPECT_EQ(Type(0).position.x, 50.0f);
  EXPECT_EQ(Type(0).updates, 1);
}

TEST_F(WeatherSystemTest, LowerPriorityZoneAppliesLastAndWins) {
  LoadZones({ZoneNode(50003, kBigBox, "weatherzone precip = rain intensity = 0.2 priority = 1"),
             ZoneNode(50003, kBigBox, "weatherzone precip = rain intensity = 0.9 priority = 5")});
  weather_.Update(0.1f, TVector(10, 10, 10));
  // Both zones hold the camera and have no blend distance, so each sets the scalar in full: first
  // 0.9 from priority 5, then 0.2 from priority 1, which stays.
  EXPECT_FLOAT_EQ(Type(0).scalar, 0.2f);
}

TEST_F(WeatherSystemTest, BlendDistanceWeighsByDepthInsideTheNearestFace) {
  LoadZones({ZoneNode(50003, kSmallBox, "weatherzone precip = snow intensity = 1 blend_dist = 10")});
  weather_.Update(0.1f, TVector(2.5f, 10, 10));
  // The nearest face is x = 0, at a depth of 2.5, so the weight is 2.5 / 10 = 0.25. At the centre
  // the depth is 10 and the weight reaches 1.
  EXPECT_FLOAT_EQ(Type(1).scalar, 0.25f);
  weather_.Update(0.1f, TVector(10, 10, 10));
  EXPECT_FLOAT_EQ(Type(1).scalar, 1.0f);
}

// A zone 40 across with a blend distance of 10: the weight grows with the
// depth inside the nearest face up to the blend distance and stays 1 deeper
// in, on each axis; a zone without blending weighs 1 at its very face.
TEST(WeatherZoneWeightTest, DepthUpToTheBlendDistanceWeighsUpToExactlyOne) {
  CWeatherZone zone;
  zone.Bounds = TBox(TVector(0, 0, 0), TVector(40, 40, 40));
  zone.inverseBlendDistance = 0.1f;
  struct Case {
    float depth;
    float weight;
  };
  // Weight is depth times 0.1, capped at 1: 9.5 gives 0.95, and 12 would give 1.2 but stays at 1.
  const Case cases[] = {{0.0f, 0.0f}, {5.0f, 0.5f}, {9.5f, 0.95f}, {10.0f, 1.0f}, {12.0f, 1.0f}, {20.0f, 1.0f}};
  for (int axis = 0; axis < 3; ++axis) {
    for (const Case& c : cases) {
      const char* name = testing_support::kAxisNames[axis];
      // The other two axes stay 20 deep, the most this box allows, so the axis under test decides
      // the nearest face.
      const TVector centre(20, 20, 20);
      EXPECT_FLOAT_EQ(zone.BlendWeight(testing_support::WithAxis(centre, axis, c.depth)), c.weight)
          << name << " depth " << c.depth;
      EXPECT_FLOAT_EQ(zone.BlendWeight(testing_support::WithAxis(centre, axis, 40.0f - c.depth)), c.weight)
          << name << " depth from the far face " << c.depth;
    }
  }
  // An inverse of 0 means no blending, so the weight is 1 even at depth 0.
  zone.inverseBlendDistance = 0.0f;
  EXPECT_EQ(zone.BlendWeight(TVector(0, 20, 20)), 1.0f);
  EXPECT_EQ(zone.BlendWeight(TVector(20, 20, 20)), 1.0f);
}

TEST(WeatherWithoutWindMeshTest, WindStaysZero) {
  CWeatherSystem weather;
  weather.Update(0.5f, TVector());
  EXPECT_EQ(weather.GetWindMesh(), nullptr);
  EXPECT_EQ(weather.GetWindSpeed(), 0.0f);
  // The scale reads 5 without anything having been loaded.
  EXPECT_EQ(weather.GetWindScale(), 5.0f);
}

}  // namespace

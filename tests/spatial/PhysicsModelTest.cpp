/*
 * Checks how a PhysicsModel is built from a mesh's typed nodes, and the mass, wheel and
 * damped-motion calculations beside it. The model tests add nodes to the fixture's fake mesh, run
 * the build, then read both the model and what the build did to the mesh, such as the baked
 * translation and the release count. The inertia and motion tests need no mesh and compare against
 * values worked out by hand.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

#include "framework/ByteWriter.h"
#include "framework/ResourceRegistry.h"
#include "platform/DebugSink.h"
#include "spatial/PhysicsModel.h"
#include "spatial/SecondOrderGeneralSolution.h"
#include "tests/spatial/PhysicsFakes.h"

using namespace physics_fakes;

namespace {

// A tolerance of 0 demands exact equality, which the identity and all-zero cases rely on.
void ExpectMatrix(const TMatrix& m, const float expected[9], float tolerance) {
  for (int i = 0; i < 9; ++i) EXPECT_NEAR(m.m[i], expected[i], tolerance) << "element " << i;
}

// GoogleTest makes a new fixture for each test, so services are installed afresh and releases
// starts at 0. Locals of a test body are destroyed before the fixture, so a model still finds the
// services installed when it goes away.
struct PhysicsModelTest : ::testing::Test {
  FakePhysicsServices services;
  FakePhysicsMesh mesh;
  int releases = 0;
  PhysicsModelTest() { mesh.releases = &releases; }
};

}  // namespace

// A mesh with no nodes at all still builds. The inverse mass is the finite FLT_MAX instead of a
// division by zero, both inertia matrices are the identity, and the environment keeps its
// defaults.
TEST_F(PhysicsModelTest, MeshWithoutPointMassesHasNoMass) {
  PhysicsModel model;
  ASSERT_TRUE(model.BuildFromMesh(AsMesh(mesh)));
  const float identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  EXPECT_EQ(model.MassProperties.Mass, 0.0f);
  EXPECT_EQ(model.MassProperties.InverseMass, FLT_MAX);
  ExpectMatrix(model.MassProperties.Inertia, identity, 0);
  ExpectMatrix(model.MassProperties.InverseInertia, identity, 0);
  EXPECT_FLOAT_EQ(model.Environment.Gravity.z, -9.8f);
  EXPECT_EQ(model.Environment.BodySurface.SurfaceId, 0);
  EXPECT_EQ(model.Mesh, AsMesh(mesh));
}

TEST(PhysicsMassTest, SolidSphereInertiaAndSingularCase) {
  MassProperties mass;
  TVector centre;
  PointMass sphere{TVector(0, 0, 0), 2.0f, 5.0f};
  mass.Compute(centre, 1, &sphere);
  const float solid[9] = {8, 0, 0, 0, 8, 0, 0, 0, 8};  // 0.4 x 5 x 2^2
  ExpectMatrix(mass.Inertia, solid, 1e-4f);
  EXPECT_NEAR(mass.InverseInertia.m[0], 0.125f, 1e-6f);
  EXPECT_FLOAT_EQ(mass.InverseMass, 0.2f);

  // The centre of mass falls on the point itself, so the offset is zero, and with no radius the
  // inertia vanishes. That matrix has no inverse; the expected answer is all zeros.
  PointMass point{TVector(1, 0, 0), 0.0f, 3.0f};
  mass.Compute(centre, 1, &point);
  const float zero[9] = {};
  ExpectMatrix(mass.Inertia, zero, 0);
  ExpectMatrix(mass.InverseInertia, zero, 0);
  EXPECT_FLOAT_EQ(centre.x, 1.0f);

  // Without mass there is no weighted mean, so the centre goes to the origin. It still holds 1
  // from the case before, which shows that Compute writes it here too.
  PointMass weightless{TVector(1, 0, 0), 1.0f, 0.0f};
  mass.Compute(centre, 1, &weightless);
  EXPECT_EQ(mass.InverseMass, FLT_MAX);
  EXPECT_FLOAT_EQ(centre.x, 0.0f);
}

TEST_F(PhysicsModelTest, TotalMassScalesAndTheMeshIsCentredOnTheCentreOfMass) {
  ByteWriter env;
  PhysicalEnvironment wanted;
  // The nodes below weigh 1 and 3, 4 in all, so a total of 100 scales them by 25 to 25 and 75.
  wanted.TotalMass = 100.0f;
  wanted.AnchorImpulse = 7.0f;
  wanted.BodySurface.CopyFromTable(10);
  wanted.WriteBlock(env);
  ASSERT_EQ(env.Size(), kEnvironmentBlockSize);
  mesh.AddBlock(kEnvironmentNode, TVector(), env);
  mesh.AddNode(kPointMassNode, TVector(0, 0, 0), {1.0f, 0.5f});
  mesh.AddNode(kPointMassNode, TVector(4, 0, 0), {3.0f, 0.5f});
  mesh.AddNode(kCollisionSphereNode, TVector(3, 0, 0), {1.0f});
  mesh.AddNode(kCollisionSphereNode, TVector(5, 0, 0), {1.0f});
  mesh.radius = 2.0f;
  mesh.box = TBox(TVector(-3, -1, -1), TVector(1, 1, 1));
  PhysicsModel model;
  ASSERT_TRUE(model.BuildFromMesh(AsMesh(mesh)));
  EXPECT_FLOAT_EQ(model.MassProperties.Mass, 100.0f);
  EXPECT_FLOAT_EQ(model.Environment.AnchorImpulse, 7.0f);
  EXPECT_EQ(model.Environment.BodySurface.SurfaceId, 10);
  EXPECT_FLOAT_EQ(mesh.baked.x, 3.0f);  // (25 x 0 + 75 x 4) / 100
  ASSERT_EQ(model.Spheres.ChildCount, 2u);
  // The spheres follow the mesh by the same shift of 3: 3 becomes 0 and 5 becomes 2, and the
  // sphere around both is centred at 1.
  EXPECT_FLOAT_EQ(model.Spheres.GetChild(0)->Centre.x, 0.0f);
  EXPECT_FLOAT_EQ(model.Spheres.GetChild(1)->Centre.x, 2.0f);
  EXPECT_FLOAT_EQ(model.Spheres.Centre.x, 1.0f);
  EXPECT_FLOAT_EQ(model.RotatedBounds.max.x, 1.0f + model.Spheres.Radius);
  // The fake leaves the box where it was, so -3 is the box's own edge. The upper bound passes the
  // box's 1 and reaches the far side of the second sphere, 2 + 1 = 3.
  EXPECT_FLOAT_EQ(model.ModelBounds.min.x, -3.0f);
  EXPECT_FLOAT_EQ(model.ModelBounds.max.x, 3.0f);
}

TEST_F(PhysicsModelTest, ShortBlocksKeepTheDefaultsOfTheMissingBytes) {
  // Four floats fill gravity and one drag component. The next component keeps its default of 0.1,
  // and TotalMass keeps -1, with which the node's mass of 2 stays unscaled.
  ByteWriter env;
  env.F32(0.0f);
  env.F32(0.0f);
  env.F32(-1.5f);
  env.F32(0.25f);  // first linear drag component only
  mesh.AddBlock(kEnvironmentNode, TVector(), env);
  mesh.AddNode(kPointMassNode, TVector(1, 2, 3), {2.0f});  // no radius
  platform::DebugCapture capture;
  PhysicsModel model;
  ASSERT_TRUE(model.BuildFromMesh(AsMesh(mesh)));
  EXPECT_FLOAT_EQ(model.Environment.Gravity.z, -1.5f);
  EXPECT_FLOAT_EQ(model.Environment.LinearDrag.x, 0.25f);
  EXPECT_FLOAT_EQ(model.Environment.LinearDrag.y, 0.1f);
  EXPECT_FLOAT_EQ(model.Environment.TotalMass, -1.0f);
  EXPECT_FLOAT_EQ(model.MassProperties.Mass, 2.0f);
  EXPECT_TRUE(capture.Contains("PhysicsModel: point-mass node too short\n"));
}

// A built model takes over the mesh and releases it once when destroyed. A failed build returns
// null and releases nothing, so the count stays at 1 and the mesh remains the caller's.
TEST_F(PhysicsModelTest, RegistryBuilderKeepsTheMeshOnlyWhenItBuilds) {
  void* built = BuildPhysicsModelResource(AsMesh(mesh));
  ASSERT_NE(built, nullptr);
  EXPECT_EQ(static_cast<PhysicsModel*>(built)->Mesh, AsMesh(mesh));
  DestroyPhysicsModelResource(built);
  EXPECT_EQ(releases, 1);
  CResourceRegistry registry;
  EXPECT_TRUE(RegisterPhysicsModelBuilder(registry));
  SetPhysicsMeshServices(nullptr);
  EXPECT_EQ(BuildPhysicsModelResource(AsMesh(mesh)), nullptr);
  EXPECT_EQ(releases, 1);
}

TEST_F(PhysicsModelTest, WheelRigFindsItsOwnNumberedParts) {
  FakePhysicsMesh owner;
  FakePhysicsMesh wheel, suspension, otherSuspension, axle, drive;
  wheel.name = "wheel=1";
  suspension.name = "suspension=1";
  otherSuspension.name = "suspension=2,axle=1";
  axle.name = "axle=1";
  drive.name = "drivetrain=2";
  // The order of this list sets the indices expected below: suspension 0, wheel 1, other
  // suspension 2, axle 3, drivetrain 4.
  for (FakePhysicsMesh* sub : {&suspension, &wheel, &otherSuspension, &axle, &drive}) {
    sub->owner = &owner;
    owner.linked.push_back(sub);
    owner.linkFrames.emplace_back();
  }
  // Entry 1 is the wheel's link frame, the source of the mount point's y of 2.
  owner.linkFrames[1].position = TVector(1, 2, 0);
  ByteWriter block;
  WheelParams stored;
  stored.Stiffness = 30000.0f;
  stored.WheelMass = 20.0f;
  stored.WriteBlock(block);
  ASSERT_EQ(block.Size(), kWheelBlockSize);
  wheel.AddBlock(kWheelParamsNode, TVector(0, 0, 0.5f), block);
  wheel.box = TBox(TVector(-0.3f, -0.1f, -0.4f), TVector(0.3f, 0.1f, 0.4f));

  WheelParams params;
  EXPECT_FLOAT_EQ(params.SlideSurface.KineticFriction, 1.05f);
  ASSERT_TRUE(params.FindRigNodes(AsMesh(wheel)));
  EXPECT_EQ(params.WheelNode, 1);
  EXPECT_EQ(params.SuspensionNode, 0);
  EXPECT_EQ(params.AxleNode, 3);  // not 2: a suspension name is never an axle
  // The only drivetrain carries number 2, not the wheel's 1, so none is found.
  EXPECT_EQ(params.DrivetrainNode, -1);
  EXPECT_FLOAT_EQ(params.Stiffness, 30000.0f);
  EXPECT_FLOAT_EQ(params.MountPoint.y, 2.0f);
  // Length and direction both come from the parameter node's offset (0, 0, 0.5) in the wheel mesh.
  EXPECT_FLOAT_EQ(params.SuspensionLength, 0.5f);
  EXPECT_FLOAT_EQ(params.SuspensionDirection.z, 1.0f);
  // The box's largest half-extent, here along z. The inertia is that of a solid disc, half of mass
  // times radius squared: 1.6.
  EXPECT_FLOAT_EQ(params.WheelRadius, 0.4f);
  EXPECT_FLOAT_EQ(params.WheelInertia, 0.5f * 20.0f * 0.16f);
}

TEST(PhysicsSolutionTest, FitsInitialConditionsInEveryDampingCase) {
  struct Case {
    float m, d, k;
    int sign;
  };
  // The sign is that of d^2 - 4mk: 25000000 - 800000 is positive, 25000000 - 25000000 is zero, and
  // 2500 - 800000 is negative. The middle case must hit zero exactly, and its products are all
  // exact in float.
  for (const Case& c : {Case{10, 5000, 20000, 1}, Case{312.5f, 5000, 20000, 0}, Case{10, 50, 20000, -1}}) {
    CSecondOrderGeneralSolution solution(c.m, c.d, c.k);
    EXPECT_EQ((solution.Discriminant > 0) - (solution.Discriminant < 0), c.sign) << c.m;
    ASSERT_TRUE(solution.SetInitialConditions(0.1f, -0.5f));
    EXPECT_NEAR(solution.Value(0), 0.1f, 1e-5f);
    EXPECT_NEAR(solution.Derivative(0), -0.5f, 1e-4f);
    // The integral against a midpoint sum of the value.
    const float t = 0.05f;
    const int steps = 2000;
    double sum = 0;
    for (int i = 0; i < steps; ++i) sum += solution.Value((static_cast<float>(i) + 0.5f) * t / steps) * (t / steps);
    // Integral may carry a constant of its own; subtracting its value at 0 removes it.
    EXPECT_NEAR(solution.Integral(t) - solution.Integral(0), sum, 1e-5) << c.m;
    // m x'' + d x' + k x = 0 along the way.
    const float x = solution.Value(t), v = solution.Derivative(t), a = solution.SecondDerivative(t);
    // The tolerance grows with the spring force, and the added 1 keeps it from vanishing when x is
    // near zero.
    EXPECT_NEAR(c.m * a + c.d * v + c.k * x, 0.0f, 1e-2f * (std::fabs(c.k * x) + 1.0f)) << c.m;
  }
  CSecondOrderGeneralSolution exact(10, 5000, 20000);
  EXPECT_FLOAT_EQ(exact.Discriminant, 24200000.0f);
}

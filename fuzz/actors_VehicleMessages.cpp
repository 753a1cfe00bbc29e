// The object messages a vehicle receives from other machines: state, damage,
// control and the inventory's, for a vehicle on two wheels. Any bytes are
// refused or applied without reading past the message.
#include <cstddef>
#include <cstdint>

#include "actors/Vehicle.h"
#include "actors/VehicleHandling.h"
#include "framework/ObjectMessage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static VehicleModel* model = [] {
    auto* made = new VehicleModel;
    made->Physics.MassProperties.Mass = 1.0f;
    made->Physics.MassProperties.InverseMass = 1.0f;
    made->Wheels.resize(2);
    return made;
  }();
  ObjectMessage message;
  if (!ViewObjectMessage(data, size, message)) return 0;
  CVehicle vehicle;
  COrientation frame;
  frame.SetIdentity();
  vehicle.SetupWithModel(3, frame, *model);
  vehicle.SetFlag(kObjectControlled, (size & 1) != 0);
  vehicle.HandleMessage(0, message);
  return 0;
}

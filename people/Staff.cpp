#include "people/Staff.h"

#include "framework/TextTokenizer.h"
#include "people/CharacterAttributes.h"
#include "platform/Random.h"

CStaff::CStaff() { AddKindFlags(kKindCrew); }

bool CStaff::LoadState(ByteReader& reader) { return CBoatCharacter::LoadState(reader) && job_.Load(reader); }

void CStaff::SaveState(ByteWriter& writer) const {
  CBoatCharacter::SaveState(writer);
  job_.Save(writer);
}

bool CStaff::Setup(void* context, const CCommonCharacterAttributes* type, const COrientation& placement,
                   bool addToWorld) {
  const bool ready = CBoatCharacter::Setup(context, type, placement, addToWorld);
  if (type != nullptr &&
      (EqualsNoCase(type->uniqueName.c_str(), "Captain") || EqualsNoCase(type->uniqueName.c_str(), "Musician"))) {
    performer_ = 1;
  }
  return ready;
}

int32_t CStaff::RespondToChat(CBoatCharacter* asker) {
  constexpr int32_t kNotNow = 1;
  constexpr int32_t kAccept = 3;
  if (asker == nullptr) return CBoatCharacter::RespondToChat(asker);
  if (performer_ == 0) return kNotNow;
  return IsFreeToChat() ? kAccept : kNotNow;
}

int32_t CStaff::GetSalary() const {
  const auto* type = dynamic_cast<const CStaffAttributes*>(GetTypeRecord());
  return type != nullptr ? type->salary : 0;
}

float CStaff::RateUsePoint(CUsePoint& point) {
  (void)point;
  return static_cast<float>(platform::Random()) * (1.0f / 32767.0f);
}

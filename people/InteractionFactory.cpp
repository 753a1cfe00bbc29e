/*
 * Turns saved type ids back into objects and moves their records through the byte stream. A record
 * is a U16 type id followed by what the object's Save writes; on reading, the id picks an empty
 * object and its Load fills in the rest. The marker 0xFFFF closes the interaction list and also
 * stands for an empty data slot, so neither needs a count. An id without a case gives null, which
 * both loaders turn into a failed load.
 */
#include "people/InteractionFactory.h"

#include <vector>

#include "framework/ByteReader.h"
#include "framework/ByteWriter.h"
#include "framework/FileUtils.h"
#include "people/MeetingInteraction.h"
#include "people/ServiceInteraction.h"
#include "people/TrystInteraction.h"

namespace {

template <typename T>
std::unique_ptr<CInteractionBase> Make() {
  return std::make_unique<T>();
}

template <typename T>
std::unique_ptr<CInteractionData> MakeData() {
  return std::make_unique<T>();
}

}  // namespace

std::unique_ptr<CInteractionBase> CreateInteraction(uint16_t typeId) {
  switch (typeId) {
    case CInteractionBase::kTypeId: return Make<CInteractionBase>();
    case CUsePointInteraction::kTypeId: return Make<CUsePointInteraction>();
    case CBoardBoatInteraction::kTypeId: return Make<CBoardBoatInteraction>();
    case CGuestServiceInteraction::kTypeId: return Make<CGuestServiceInteraction>();
    case CStaffServiceInteraction::kTypeId: return Make<CStaffServiceInteraction>();
    case CTrystInteraction::kTypeId: return Make<CTrystInteraction>();
    case CCharacterInteraction::kTypeId: return Make<CCharacterInteraction>();
    case CNurseInteraction::kTypeId: return Make<CNurseInteraction>();
    case CJanitorInteraction::kTypeId: return Make<CJanitorInteraction>();
    default: return nullptr;
  }
}

std::unique_ptr<CInteractionData> CreateInteractionData(uint16_t typeId) {
  switch (typeId) {
    case CInteractionData::kTypeId: return MakeData<CInteractionData>();
    case CUsePointData::kTypeId: return MakeData<CUsePointData>();
    case CGuestServiceData::kTypeId: return MakeData<CGuestServiceData>();
    // Yields the same class as kTypeId. The flag has to be set here, ahead of Load, because the id
    // that was read is not handed to the object.
    case CGuestServiceData::kOldTypeId: {
      auto data = std::make_unique<CGuestServiceData>();
      data->oldFormat = 1;
      return data;
    }
    case CStaffServiceData::kTypeId: return MakeData<CStaffServiceData>();
    case CTrystData::kTypeId: return MakeData<CTrystData>();
    case CCharacterInteractionData::kTypeId: return MakeData<CCharacterInteractionData>();
    case CJanitorData::kTypeId: return MakeData<CJanitorData>();
    default: return nullptr;
  }
}

void SaveInteractions(ByteWriter& out) {
  for (const CInteractionBase* interaction : RegisteredInteractions()) {
    out.U16(interaction->GetTypeId());
    interaction->Save(out);
  }
  out.U16(kNoSavedRecord);
}

bool LoadInteractions(ByteReader& in) {
  // Ids registered by this call alone, so that a failure takes back these and leaves earlier
  // interactions in place.
  std::vector<uint32_t> loaded;
  for (;;) {
    const uint16_t typeId = in.U16();
    // Tested before the value is used, since a failed read gives no valid id.
    if (!in.Ok()) {
      DebugPrintf("CInteractionBase: interaction section is cut short\n");
      break;
    }
    if (typeId == kNoSavedRecord) return true;
    std::unique_ptr<CInteractionBase> interaction = CreateInteraction(typeId);
    if (interaction == nullptr) {
      DebugPrintf("CInteractionBase: unknown interaction type %u\n", typeId);
      break;
    }
    if (!interaction->Load(in)) {
      DebugPrintf("CInteractionBase: refused interaction record of type %u\n", typeId);
      break;
    }
    // Noted before release() empties the pointer. An object refused by Load never gets here and is
    // freed by its unique_ptr.
    loaded.push_back(interaction->GetId());
    RegisterInteraction(interaction.release());
  }
  // If the third record is refused, loaded holds the first two ids and both are deleted again.
  for (const uint32_t id : loaded) DeleteInteraction(id);
  return false;
}

void SaveInteractionData(ByteWriter& out, CInteractionData* data) {
  if (data == nullptr) {
    out.U16(kNoSavedRecord);
    return;
  }
  out.U16(data->GetTypeId());
  data->Save(out);
}

bool LoadInteractionData(ByteReader& in, std::unique_ptr<CInteractionData>& out) {
  out.reset();
  const uint16_t typeId = in.U16();
  if (!in.Ok()) return false;
  if (typeId == kNoSavedRecord) return true;
  std::unique_ptr<CInteractionData> data = CreateInteractionData(typeId);
  if (data == nullptr) {
    DebugPrintf("CInteractionData: unknown data type %u\n", typeId);
    return false;
  }
  if (!data->Load(in)) {
    DebugPrintf("CInteractionData: refused data record of type %u\n", typeId);
    return false;
  }
  // Handed over only once Load has succeeded; with the reset at the top, out is null on each false
  // return.
  out = std::move(data);
  return true;
}

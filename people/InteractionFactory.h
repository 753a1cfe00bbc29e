#pragma once
// Interactions and their per-character data made by saved type id, and the
// saved-game section that holds every registered interaction.
#include <cstdint>
#include <memory>

#include "people/InteractionBase.h"

inline constexpr uint16_t kNoSavedRecord = 0xFFFF;

// An empty object for Load to fill; null for an unknown type id.
std::unique_ptr<CInteractionBase> CreateInteraction(uint16_t typeId);
std::unique_ptr<CInteractionData> CreateInteractionData(uint16_t typeId);

// Each registered interaction as its type id and record, lowest id first, then
// kNoSavedRecord.
void SaveInteractions(ByteWriter& out);
// Registers every record of the section. The first unknown or refused record
// ends the load: nothing of this call stays registered and the answer is false.
bool LoadInteractions(ByteReader& in);

// One data slot of a character's record: type id and record, or kNoSavedRecord.
void SaveInteractionData(ByteWriter& out, CInteractionData* data);
// True with out null for an empty slot; false (out null) for an unknown or
// refused record.
bool LoadInteractionData(ByteReader& in, std::unique_ptr<CInteractionData>& out);

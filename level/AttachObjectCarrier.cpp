/*
 * Turns the effect data stored in a mesh into live effect objects, and updates and draws them.
 * LoadAttachEffects walks an instance and its linked children, handing matching nodes to
 * LoadAttachNode and animation sounds to LoadSoundTriggers. Both append to one owned list, which
 * the update and render calls run through in loading order.
 */
#include "level/AttachObjectCarrier.h"

#include <string>

#include "framework/ByteReader.h"
#include "framework/FileUtils.h"
#include "level/SoundTriggerInstance.h"
#include "mesh/MeshData.h"
#include "mesh/MeshInstance.h"
#include "mesh/SoundTrigger.h"

CAttachObjectCarrier::~CAttachObjectCarrier() { ClearAttachObjects(); }

// Nothing is cleared first, so loading an instance twice doubles its effects; call
// ClearAttachObjects before a reload.
void CAttachObjectCarrier::LoadAttachEffects(CMeshInstance* instance) {
  if (!instance) return;
  if (const MeshData* mesh = instance->GetMesh()) {
    for (uint32_t node = 0; node < mesh->NodeCount(); ++node) {
      if (mesh->nodes[node].type == kAttachEffectNodeType) LoadAttachNode(instance, node);
    }
  }
  LoadSoundTriggers(instance);
  for (const LinkedInstance& child : instance->GetLinkedChildren()) LoadAttachEffects(child.instance.get());
}

void CAttachObjectCarrier::LoadAttachNode(CMeshInstance* instance, uint32_t node) {
  const MeshData* mesh = instance ? instance->GetMesh() : nullptr;
  const MeshNode* meshNode = mesh ? mesh->GetNode(node) : nullptr;
  if (!meshNode) return;
  const uint8_t* block = meshNode->Data();
  const size_t size = meshNode->DataSize();
  ByteReader reader(block, size);
  if (reader.U32() != kAttachEffectVersion) {
    DebugPrintf("Found old version of attach effects in %s! Re-export!\n", mesh->fileName.c_str());
    return;
  }
  const uint32_t count = reader.U32();
  // Each effect needs a 4-byte offset, so 20 remaining bytes allow at most 5. Checking here keeps
  // a damaged count from driving the loop.
  if (!reader.Ok() || count > reader.Remaining() / 4) {
    DebugPrintf("CAttachObjectCarrier: Damaged attach effects in %s!\n", mesh->fileName.c_str());
    return;
  }
  for (uint32_t i = 0; i < count; ++i) {
    // A second reader follows the offset, counted from the start of the block, while the first
    // keeps its place in the offset table.
    ByteReader effect(block, size);
    effect.Seek(reader.U32());
    const std::string typeWord = effect.CString();
    if (!effect.Ok()) {
      DebugPrintf("CAttachObjectCarrier: Damaged attach effects in %s!\n", mesh->fileName.c_str());
      return;
    }
    std::unique_ptr<CAttachObject> object = CreateAttachObject(typeWord.c_str());
    // An unknown type word ends the node: effects already added stay, later ones are not loaded.
    if (!object) return;
    object->Load(this, instance, node, block + effect.Position(), size - effect.Position());
    AddAttachObject(std::move(object));
  }
}

void CAttachObjectCarrier::LoadSoundTriggers(CMeshInstance* instance) {
  const MeshData* mesh = instance ? instance->GetMesh() : nullptr;
  if (!mesh) return;
  for (const auto& desc : mesh->soundTriggers) {
    if (!desc) continue;
    auto trigger = std::make_unique<CSoundTriggerInstance>();
    // These effects have neither node nor record; their data comes from the descriptor, which the
    // mesh keeps owning.
    trigger->Load(this, instance, 0xFFFFFFFFu, nullptr, 0);
    trigger->SetDescriptor(desc.get());
    AddAttachObject(std::move(trigger));
  }
}

void CAttachObjectCarrier::UpdateAttachObjects(float dt) {
  // An effect's Update must not add to or clear this list, as that would invalidate the running
  // iteration.
  for (const auto& object : attachObjects_) object->Update(dt);
}

void CAttachObjectCarrier::RenderAttachObjects(CRenderContext& context) {
  for (const auto& object : attachObjects_) object->Render(context);
}

/*
 * Finds the layers and key sequences in one node's operand stack and answers playback queries from
 * the topmost key sequence of the bottom layer, falling back to null, zero or false when there is
 * none.
 */
#include "mesh/XFormOperandStack.h"

#include "mesh/AnimSequence.h"
#include "mesh/KeySequenceXForm.h"
#include "mesh/MarkerOperation.h"

namespace {

CKeySequenceXForm* AsKeySequence(CXFormControlOp* operation) {
  return operation->GetKind() == CXFormControlOp::kKeySequence ? static_cast<CKeySequenceXForm*>(operation) : nullptr;
}

}  // namespace

// In [A, M5, B, M7, C], where M5 opens layer 5 and M7 opens layer 7, layer -1 ends at 1, layer 5
// at 3 and layer 7 at 5. An id that is not found also gives 5, the operand count.
int XFormOperandStack::FindLayerTop(int layerId) const {
  bool inLayer = layerId == -1;
  for (size_t i = 0; i < operands_.size(); ++i) {
    const CXFormControlOp* operation = operands_[i].operation;
    if (operation->GetKind() != CXFormControlOp::kMarker) continue;
    if (inLayer) return static_cast<int>(i);
    inLayer = static_cast<const CMarkerOperation*>(operation)->OpensLayer(layerId);
  }
  return static_cast<int>(operands_.size());
}

CKeySequenceXForm* XFormOperandStack::GetCurrentKeySequence() const {
  for (int i = FindLayerTop(-1) - 1; i >= 0; --i) {
    if (CKeySequenceXForm* sequence = AsKeySequence(operands_[i].operation)) return sequence;
  }
  return nullptr;
}

CKeySequenceXForm* XFormOperandStack::GetPreviousKeySequence() const {
  for (int i = GetTopIndex() - 1; i >= 0; --i) {
    if (CKeySequenceXForm* sequence = AsKeySequence(operands_[i].operation)) return sequence;
  }
  return nullptr;
}

const AnimSequence* XFormOperandStack::GetCurrentSequence() const {
  const CKeySequenceXForm* current = GetCurrentKeySequence();
  return current != nullptr ? current->GetSequence() : nullptr;
}

float XFormOperandStack::GetCurrentTime() const {
  const CKeySequenceXForm* current = GetCurrentKeySequence();
  return current != nullptr ? current->GetTime() : 0.0f;
}

void XFormOperandStack::SetCurrentTime(float time) {
  CKeySequenceXForm* current = GetCurrentKeySequence();
  if (current == nullptr) return;
  current->SetTime(time);
  // The new time shows only after the driven nodes drop their cached matrices, so this must follow
  // SetTime.
  current->InvalidateNodes();
}

float XFormOperandStack::GetCurrentDuration() const {
  const AnimSequence* sequence = GetCurrentSequence();
  return sequence != nullptr ? sequence->duration : 0.0f;
}

bool XFormOperandStack::IsSequenceFinished() const {
  const CKeySequenceXForm* current = GetCurrentKeySequence();
  if (current == nullptr || current->GetSequence() == nullptr) return false;
  // Reaching the end counts as finished: time 2.0 of a 2.0 duration returns true.
  return !(current->GetTime() < current->GetSequence()->duration);
}

float XFormOperandStack::GetEventWeight(uint32_t eventId) const {
  const CKeySequenceXForm* current = GetCurrentKeySequence();
  return current != nullptr ? current->GetEventWeight(eventId) : 0.0f;
}

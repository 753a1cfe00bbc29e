/*
 * Builds the standard kinds in two passes: first ten base kinds at indices 0 to 9, then a vector
 * kind for each, which is handed a raw pointer to its element kind in the same list.
 */
#include "level/ParamDef.h"

#include "level/3DVectorParamDef.h"
#include "level/BoolParamDef.h"
#include "level/BoxParamDef.h"
#include "level/IntegerParamDef.h"
#include "level/NumberParamDef.h"
#include "level/OrientationParamDef.h"
#include "level/PathParamDef.h"
#include "level/StringParamDef.h"
#include "level/TypedDataParamDef.h"
#include "level/VectorParamDef.h"

std::vector<std::unique_ptr<CParamDef>> CreateStandardParamKinds() {
  std::vector<std::unique_ptr<CParamDef>> kinds;
  kinds.push_back(std::make_unique<CBoolParamDef>());
  kinds.push_back(std::make_unique<CIntegerParamDef>());
  kinds.push_back(std::make_unique<CNumberParamDef>());
  kinds.push_back(std::make_unique<CStringParamDef>());
  kinds.push_back(std::make_unique<C3DVectorParamDef>());
  kinds.push_back(std::make_unique<COrientationParamDef>());
  kinds.push_back(std::make_unique<CBoxParamDef>());
  kinds.push_back(std::make_unique<CPredicateParamDef>());
  kinds.push_back(std::make_unique<CScriptParamDef>());
  kinds.push_back(std::make_unique<CPathParamDef>());
  // Vector element kinds in their registration order: Path comes before Predicate and Script.
  static constexpr size_t kElementOrder[] = {0, 1, 2, 3, 4, 5, 6, 9, 7, 8};
  // Growing the list moves the unique_ptrs but not the kinds, so the raw element pointers stay
  // good. The eighth step, for example, reads index 9 and appends its vector kind at index 17.
  for (size_t element : kElementOrder) {
    CParamDef* elementKind = kinds[element].get();
    kinds.push_back(std::make_unique<CVectorParamDef>(elementKind));
  }
  return kinds;
}

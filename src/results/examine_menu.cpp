#include "results/examine_menu.h"

namespace results {
// The result functions come in their own step; until then the entry returns at once.
void ExamineResultsMenu() {}
}  // namespace results

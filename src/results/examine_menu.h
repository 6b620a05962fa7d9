#pragma once
// The result functions menu of the main menu: browse, compare and print, rename,
// delete, undo, sort and import, each on the entry table.
#include "core/run.h"

namespace results {

// `run`: what the undo appends again.
void ExamineResultsMenu(const core::Run& run);

}  // namespace results

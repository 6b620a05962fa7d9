#pragma once
// The result functions menu of the main menu: browse, compare and print, rename,
// delete, undo, sort and import, each on the entry table.
#include "core/run.h"
#include "results/entry_table.h"
#include "results/result_screens.h"

namespace results {

// `run`: what the undo appends again; `choices`: the comparison's screens and sheet.
void ExamineResultsMenu(EntryTable& table, const core::Run& run, ResultChoices& choices);

}  // namespace results

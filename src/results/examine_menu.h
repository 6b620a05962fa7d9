#pragma once
// The result functions menu of the main menu: browse, compare and print, rename,
// delete, undo, sort and import, each on the entry table.

namespace results {

void ExamineResultsMenu();

}  // namespace results

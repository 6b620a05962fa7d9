#pragma once
namespace results {
// The result functions menu of the main menu.
void ExamineResultsMenu();
}  // namespace results

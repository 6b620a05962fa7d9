#pragma once
// Appending chosen entries of another result file to the table.

namespace results {

void ImportEntries();

}  // namespace results

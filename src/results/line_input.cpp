#include "results/line_input.h"

namespace results {
// The line input comes with the result file.
int LineInput(LineInputKind, char*) { return 1; }
}  // namespace results

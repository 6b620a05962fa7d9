#pragma once
// Whole files by DOS handle, for the result file and its companion: read with a bound,
// written completely or not at all.
#include <cstddef>
#include <cstdint>
#include <string>

namespace results {

// At most `limit` bytes of the file, read-only; 0, or the DOS error of the open.
uint16_t ReadFileBytes(const char* name, size_t limit, std::string* bytes);
// False when the disk took fewer bytes than given (full) or refused them.
bool WriteAllBytes(uint16_t handle, const void* data, size_t n);

}  // namespace results

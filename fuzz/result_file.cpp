// The result file loader on any bytes as TESTRESU.LTS, as at start-up.
#include <cstring>

#include "fuzz/support/fuzz_machine.h"
#include "results/entry_table.h"
#include "results/result_file.h"
#include "tests/support/test_machine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::BootForInput();
    fuzzing::WriteInput(results::ResultFile, data, size);
    results::LoadResultFile(testmachine::Table(), results::ResultFile);
    const auto& table = testmachine::Table();
    if (table.count > results::EntryCapacity) fuzzing::Broken("more entries than the table holds");
    for (int i = 0; i < table.count; ++i)
        if (std::memchr(table.entries[i].name, 0, sizeof table.entries[i].name) == nullptr)
            fuzzing::Broken("a name without its terminator");
    return 0;
}

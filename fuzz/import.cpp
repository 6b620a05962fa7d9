// The import on any bytes as the source file: the user names it, marks a few of the
// listed entries and imports them into a table that has a few entries, or is nearly
// full (the input's length decides, so that both ways are taken).
#include <cstdio>
#include <cstring>

#include "fuzz/support/fuzz_machine.h"
#include "platform/dos/dos_memory.h"
#include "results/entry_table.h"
#include "results/import.h"
#include "tests/results/entries_fixture.h"
#include "tests/support/test_machine.h"

namespace {

uint16_t LargestFreeBlock() {
    uint16_t segment = 0, largest = 0;
    platform::dos::Allocate(0xFFFF, &segment, &largest);
    return largest;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::BootForInput();
    fuzzing::WriteInput("SOURCE.LTS", data, size);
    const int before = size % 2 ? results::EntryCapacity - 2 : 3;
    fixture::NumberedTable(before);
    const uint16_t freeBefore = LargestFreeBlock();

    auto keys = key::Text("SOURCE.LTS");
    // The last Space closes a message ("Resultfile IS FULL...", "...Not Found!").
    for (uint16_t k : {key::Enter, key::Space, key::Down, key::Down, key::Space, key::PgDn,
                       key::Space, key::Down, key::Space, key::Enter, key::Space})
        keys.push_back(k);
    testmachine::Keys(keys);
    bool returned = false;
    fuzzing::RunDialogue([&] {
        results::ImportEntries(testmachine::Table());
        returned = true;
    });

    const auto& table = testmachine::Table();
    if (table.count < before || table.count > results::EntryCapacity)
        fuzzing::Broken("the table lost entries or holds more than it can");
    for (int i = 0; i < before; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "Computer %02d", i);
        if (std::strcmp(table.entries[i].name, name) != 0)
            fuzzing::Broken("an entry that was there before changed");
    }
    for (int i = 0; i < table.count; ++i)
        if (std::memchr(table.entries[i].name, 0, sizeof table.entries[i].name) == nullptr)
            fuzzing::Broken("a name without its terminator");
    // Only a dialogue that ran to its end gives the block back (running out of keys is
    // the test machine's way out, as a program end would be).
    if (returned && LargestFreeBlock() != freeBefore)
        fuzzing::Broken("the import's memory block was not given back");
    return 0;
}

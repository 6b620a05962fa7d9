#pragma once
// Small tables and result files for the result-function tests.
#include <cstring>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "results/entry_table.h"
#include "tests/support/test_machine.h"

namespace fixture {

// Starts from a zeroed entry, so scores not listed stay 0. At most 29 bytes of the name are
// copied; a longer one is cut.
inline results::ResultEntry Entry(const std::string& name, uint16_t cpu = 3, uint16_t co = 3,
                                  uint16_t model = 0xFC,
                                  std::initializer_list<std::pair<int, uint32_t>> scores = {}) {
    results::ResultEntry e{};
    std::memcpy(e.name, name.data(), name.size() < 29 ? name.size() : 29);
    e.processorType = cpu;
    e.coprocessorType = co;
    e.modelByte = model;
    for (auto [t, v] : scores) e.scores[t] = v;
    return e;
}

inline void SetTable(const std::vector<results::ResultEntry>& entries) {
    testmachine::Table().count = uint16_t(entries.size());
    for (size_t i = 0; i < entries.size(); ++i) testmachine::Table().entries[i] = entries[i];
}

// Entries named "Computer 00", "Computer 01", ...
inline void NumberedTable(int n) {
    std::vector<results::ResultEntry> v;
    for (int i = 0; i < n; ++i) {
        char name[32];
        // Two digits at least: entry 7 is "Computer 07", entry 166 is "Computer 166".
        std::snprintf(name, sizeof name, "Computer %02d", i);
        v.push_back(Entry(name));
    }
    SetTable(v);
}

inline std::vector<std::string> Names() {
    std::vector<std::string> v;
    for (int i = 0; i < testmachine::Table().count; ++i)
        v.emplace_back(testmachine::Table().entries[i].name);
    return v;
}

// With a three-character version this makes 10 + 3 + 1 + 6 = 20 bytes.
inline std::string Header(const std::string& version = "1.3") {
    std::string h = "ZEMTOVA v " + version + "\x1A";
    h.append(6, '\0');
    return h;
}
// The older form has no padding and is 13 bytes long.
inline std::string OldHeader() { return std::string("MOLVEK v 1.0\x1A"); }

inline std::string Records(const std::vector<results::ResultEntry>& entries) {
    std::string s;
    // Copies the struct as it lies in memory, so its layout is the record layout of the file.
    for (const auto& e : entries) s.append(reinterpret_cast<const char*>(&e), sizeof e);
    return s;
}

inline std::string ResultFileBytes(const std::vector<results::ResultEntry>& entries,
                                   const std::string& header = Header()) {
    return header + Records(entries);
}

}  // namespace fixture

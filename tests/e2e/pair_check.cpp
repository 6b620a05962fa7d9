// For the save-fault test: what the next start of the program makes of the files a
// killed save left in a directory, through the program's own loading and saving. Every
// entry must find its precise values, and the next save must keep every row of the
// companion (with its entry, or as a row that belongs to none) and remove what the
// killed save left behind. Usage: e2e_pair_check DIR; says what is wrong and ends with
// status 1 then.
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>

#include "results/entry_table.h"
#include "results/result_dialogs.h"
#include "results/result_file.h"
#include "tests/support/test_machine.h"
#include "ui/screen.h"
#include "ui/window.h"

namespace {

namespace fs = std::filesystem;
namespace tmach = testmachine;

int Problems = 0;

void Problem(const std::string& what) {
    std::printf("%s\n", what.c_str());
    ++Problems;
}

std::set<std::string> Rows(const std::string& text) {
    std::set<std::string> rows;
    for (size_t at = 0; at < text.size();) {
        size_t end = text.find("\r\n", at);
        if (end == std::string::npos) end = text.size();
        if (at > 0) rows.insert(text.substr(at, end - at));  // not the header line
        at = end + 2;
    }
    return rows;
}

void EveryEntryHasItsValues(const char* when) {
    for (int i = 0; i < tmach::Table().count; ++i)
        if (!core::HasPrecise(results::PreciseOf(tmach::Table(), i)[0]))
            Problem(std::string(when) + ": no precise value for " + tmach::Table().entries[i].name);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: e2e_pair_check DIR\n");
        return 2;
    }
    const fs::path from = fs::absolute(argv[1]);
    tmach::BootScreen();
    for (const auto& e : fs::directory_iterator(from))
        if (e.path().filename().string().rfind("TESTR", 0) == 0)
            fs::copy(e.path(), fs::path(tmach::TempDir()) / e.path().filename());
    const std::set<std::string> before = Rows(tmach::ReadFile("TESTRESU.CSV"));

    results::LoadResultFile(tmach::Table(), results::ResultFile);
    EveryEntryHasItsValues("at the start");
    ui::PushCursor();
    ui::SaveScreen();
    tmach::Table().tableChanged = true;
    if (!tmach::Run([] { results::SaveOnExit(tmach::Table(), tmach::ThisRun()); }))
        Problem("the next save stopped at: " + tmach::RowText(13));
    const std::set<std::string> after = Rows(tmach::ReadFile("TESTRESU.CSV"));
    for (const std::string& row : before)
        if (!after.count(row)) Problem("the next save dropped the row " + row.substr(0, 20));
    results::LoadResultFile(tmach::Table(), results::ResultFile);
    EveryEntryHasItsValues("after the next save");
    for (const auto& e : fs::directory_iterator(tmach::TempDir()))
        if (e.path().filename().string().find('$') != std::string::npos)
            Problem("left behind after the next save: " + e.path().filename().string());
    return Problems == 0 ? 0 : 1;
}

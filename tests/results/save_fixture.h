#pragma once
// The save at exit run to its end in the test machine: each message box waits for a
// Space, so the save runs again with one more Space until it is through, noting each
// message on the way.
#include <dirent.h>

#include <functional>
#include <string>
#include <vector>

#include "results/result_dialogs.h"
#include "results/result_file.h"
#include "tests/support/test_machine.h"

namespace fixture {

struct SaveOutcome {
    bool saved = false;             // SaveOnExit returned
    int status = -1;                // else the status the program ended with
    std::vector<std::string> told;  // the messages, in order
};

// The text of the message box on row 13: between the frame's two sides.
inline std::string MessageShown() {
    std::string row = testmachine::RowText(13);
    const std::string side = "║";
    const size_t left = row.find(side);
    if (left == std::string::npos) return "";
    const size_t right = row.find(side, left + side.size());
    std::string text = row.substr(left + side.size(), right - left - side.size());
    text.erase(0, text.find_first_not_of(' '));
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

// `prepare` boots the machine and sets up files and table; the save follows.
inline SaveOutcome RunSave(const std::function<void()>& prepare) {
    namespace tmach = testmachine;
    SaveOutcome out;
    for (size_t spaces = 0; spaces < 6; ++spaces) {
        prepare();
        tmach::Keys(std::vector<uint16_t>(spaces, key::Space));
        try {
            if (tmach::Run([&] { results::SaveOnExit(tmach::Table(), tmach::ThisRun()); })) {
                out.saved = true;
                return out;
            }
        } catch (const tmach::ProgramEnded& e) {
            out.status = e.status;
            return out;
        }
        out.told.push_back(MessageShown());
    }
    return out;
}

// The names in the test's directory (or one below it) that hold a '$': temporary files.
inline std::vector<std::string> TemporaryFiles(const std::string& sub = "") {
    std::vector<std::string> found;
    const std::string dir = testmachine::TempDir() + (sub.empty() ? "" : "/" + sub);
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d))
            if (std::string(e->d_name).find('$') != std::string::npos) found.push_back(e->d_name);
        closedir(d);
    }
    return found;
}

}  // namespace fixture

// The command line on any words: the input's bytes up to each zero byte are one word
// behind the program's name (a last word without its zero byte counts too). A command
// line taken holds only what its command can run with; a refused one has a message of
// one line that shows every word it names as a terminal may show it, in readable length.
#include <cstdint>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "core/run.h"
#include "fuzz/support/fuzz_machine.h"

namespace {

// Valid UTF-8 without control characters (C0, DEL, C1).
bool Printable(const std::string& text) {
    for (size_t i = 0; i < text.size();) {
        const unsigned char c = uint8_t(text[i]);
        if (c < 0x20 || c == 0x7F) return false;
        if (c < 0x80) {
            ++i;
            continue;
        }
        const size_t n = c >= 0xC2 && c <= 0xDF   ? 2
                         : (c & 0xF0) == 0xE0     ? 3
                         : c >= 0xF0 && c <= 0xF4 ? 4
                                                  : 0;
        if (n == 0 || i + n > text.size()) return false;
        for (size_t k = 1; k < n; ++k)
            if ((uint8_t(text[i + k]) & 0xC0) != 0x80) return false;
        if (c == 0xC2 && uint8_t(text[i + 1]) < 0xA0) return false;
        i += n;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::string> words{"zemtova"};
    std::string word;
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == 0) {
            words.push_back(word);
            word.clear();
        } else {
            word += char(data[i]);
        }
    }
    if (!word.empty()) words.push_back(word);
    std::vector<const char*> argv;
    for (const std::string& w : words) argv.push_back(w.c_str());

    app::CommandLine c;
    std::string error;
    if (!app::ParseCommandLine(int(argv.size()), argv.data(), &c, &error)) {
        if (error.empty()) fuzzing::Broken("a refusal without a message");
        if (!Printable(error)) fuzzing::Broken("a message with a control character or no UTF-8");
        // The fixed words of the longest message and two arguments cut to their length.
        if (error.size() > 200 + 2 * 4 * (app::ShownTextLength + 3))
            fuzzing::Broken("a message of unreadable length");
        return 0;
    }
    using app::Command;
    if (c.command == Command::Run && (c.groups == 0 || (c.groups & ~core::AllGroups) != 0))
        fuzzing::Broken("a run of no group, or of groups that do not exist");
    if (c.save) {
        if (c.command != Command::Run || c.groups != core::AllGroups)
            fuzzing::Broken("a save without all three groups");
        if (c.name.empty() || c.name.size() > app::MaxNameLength || c.name.back() == ' ')
            fuzzing::Broken("a name the name input would not give");
        for (unsigned char ch : c.name)
            if (ch < 32 || ch > 127) fuzzing::Broken("a name of other characters than the input's");
    }
    if (c.command == Command::Merge && c.sources.empty()) fuzzing::Broken("a merge of nothing");
    if (c.file.empty()) fuzzing::Broken("no result file");
    return 0;
}

// make_help_index SOURCE HLP IND
//
// Writes the help file and its index from the help source. Any fault in the source stops
// the build with a compiler-style message, and nothing is written.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <system_error>

#include "help_index.h"

namespace {

bool ReadWholeFile(const std::string& path, std::string& contents) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream buffer;
    buffer << in.rdbuf();
    contents = buffer.str();
    return !in.bad();
}

// Written beside the target and renamed over it, so that a reader never sees half a file.
bool WriteWholeFile(const std::string& path, const std::string& contents) {
    const std::string temporary = path + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out) return false;
        out.write(contents.data(), static_cast<std::streamsize>(contents.size()));
        out.close();
        if (!out) {
            std::remove(temporary.c_str());
            return false;
        }
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::cerr << "usage: make_help_index SOURCE HLP-FILE INDEX-FILE\n";
        return 2;
    }
    const std::string sourcePath = argv[1];
    std::string source;
    if (!ReadWholeFile(sourcePath, source)) {
        std::cerr << sourcePath << ": error: cannot read the help source\n";
        return 1;
    }

    help_index::HelpFiles files;
    help_index::HelpSourceError error;
    if (!help_index::BuildHelpFiles(source, files, error)) {
        std::cerr << sourcePath << ":" << error.line << ": error: " << error.message << "\n";
        return 1;
    }

    for (const auto& [path, contents] : {std::pair{std::string(argv[2]), &files.hlp},
                                         std::pair{std::string(argv[3]), &files.ind}}) {
        if (!WriteWholeFile(path, *contents)) {
            std::cerr << path << ": error: cannot write the file\n";
            return 1;
        }
    }
    return 0;
}

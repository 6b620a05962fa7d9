#pragma once
// Reading the host's small text files (/sys, /proc) for the host facts.
#include <filesystem>
#include <fstream>
#include <string>

namespace platform::host {

// The first line of a file without trailing blanks; "" when it cannot be read.
inline std::string ReadFirstLine(const std::filesystem::path& p) {
    std::ifstream in(p);
    std::string s;
    std::getline(in, s);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\r' || s.back() == '\t')) s.pop_back();
    return s;
}

}  // namespace platform::host

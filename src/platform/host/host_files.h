#pragma once
// Reading the host's small text files (/sys, /proc) for the host facts.
#include <cerrno>
#include <cstdint>
#include <cstdlib>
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

// A whole line as a number (decimal, 0x hexadecimal, 0 octal); false for anything else.
inline bool ParseNumber(const std::string& s, uint64_t* v) {
    if (s.empty()) return false;
    char* end = nullptr;
    errno = 0;
    unsigned long long n = std::strtoull(s.c_str(), &end, 0);
    if (errno || end == s.c_str() || *end) return false;
    *v = n;
    return true;
}

}  // namespace platform::host

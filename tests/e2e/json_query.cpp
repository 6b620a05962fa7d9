// For the end-to-end scripts: json_query FILE [POINTER [count]] exits 1 unless FILE holds
// one valid JSON text; with a JSON pointer (/tests/0/precise) it prints the value there
// (a string as it is, anything else as JSON), with "count" the number of its elements.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <string>

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s FILE [POINTER [count]]\n", argv[0]);
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    nlohmann::json j;
    try {
        j = nlohmann::json::parse(in);
        if (argc < 3) return 0;
        const nlohmann::json& v = j.at(nlohmann::json::json_pointer(argv[2]));
        if (argc > 3 && std::string(argv[3]) == "count")
            std::cout << v.size() << "\n";
        else if (v.is_string())
            std::cout << v.get<std::string>() << "\n";
        else
            std::cout << v.dump() << "\n";
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: %s\n", argv[1], e.what());
        return 1;
    }
    return 0;
}

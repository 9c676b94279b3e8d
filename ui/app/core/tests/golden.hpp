// Compares a produced text with a golden file under testdata/golden; with VELARIN_UPDATE_GOLDEN=1
// in the environment it writes the file instead, for review in the change.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <string_view>

namespace velarin::ui::golden {

inline std::string path_of(std::string_view name) {
    return std::string(VELARIN_TESTDATA) + "/golden/" + std::string(name);
}

inline void expect_matches(std::string_view name, const std::string& actual) {
    const std::string path = path_of(name);
    if (const char* update = std::getenv("VELARIN_UPDATE_GOLDEN"); update && std::string_view(update) == "1") {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << actual;
        ASSERT_TRUE(out.good()) << "cannot write " << path;
        return;
    }
    std::ifstream in(path, std::ios::binary);
    ASSERT_TRUE(in.good()) << "missing golden file " << path;
    const std::string expected{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (expected == actual) return;
    std::size_t at = 0;
    while (at < expected.size() && at < actual.size() && expected[at] == actual[at]) ++at;
    ADD_FAILURE() << name << " differs from byte " << at << ":\n  expected: " << expected.substr(at, 120)
                  << "\n  actual:   " << actual.substr(at, 120);
}

}  // namespace velarin::ui::golden

// A temporary machine tree for the Linux stand-in tests, removed at the end of the test.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

class FixtureTree {
public:
    FixtureTree() {
        std::string pattern = (std::filesystem::temp_directory_path() / "velarin-tree-XXXXXX").string();
        root_ = ::mkdtemp(pattern.data());
    }
    ~FixtureTree() {
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }
    FixtureTree(const FixtureTree&) = delete;
    FixtureTree& operator=(const FixtureTree&) = delete;

    // Writes `content` to the file at `relative` (such as "proc/stat"), creating its folders.
    void write(const std::string& relative, const std::string& content) const {
        const auto path = root_ / relative;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary | std::ios::trunc) << content;
    }
    // The first line of the file at `relative`, or "" when it cannot be read.
    std::string first_line(const std::string& relative) const {
        std::ifstream file(root_ / relative);
        std::string line;
        std::getline(file, line);
        return line;
    }
    // Copies a whole sample tree into this one.
    void copy_from(const std::filesystem::path& source) const {
        std::filesystem::copy(source, root_, std::filesystem::copy_options::recursive);
    }
    const std::filesystem::path& root() const { return root_; }

private:
    std::filesystem::path root_;
};

inline const std::filesystem::path kSampleMachine =
    std::filesystem::path(VELARIN_TESTDATA) / "machines" / "thinkpad-x260";

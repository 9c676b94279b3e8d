// A library's pages of code and read-only data taken out of the program's resident memory: they
// come back when the library runs again, and its written pages are never touched.
#include "velarin/ui/desktop/memory_release.hpp"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

namespace velarin::ui {
namespace {

// The resident kB of the mappings of files whose name holds `name`: the file's pages in its
// read-only mappings, every page of its writable ones, and the pages copied from the file (written
// by the loader or the program, in either).
struct Resident {
    long read_only = 0;
    long written = 0;
    long copied = 0;
};
Resident resident_of(std::string_view name) {
    std::ifstream smaps("/proc/self/smaps");
    Resident r;
    bool ours = false, writable = false;
    for (std::string line; std::getline(smaps, line);) {
        if (line.find('-') < line.find(' ') && line.find(':') > line.find(' ')) {
            ours = line.find(name) != std::string::npos;
            writable = line.find(" rw") != std::string::npos;
            continue;
        }
        if (!ours) continue;
        long kb = 0;
        if (std::sscanf(line.c_str(), "Rss: %ld kB", &kb) == 1) (writable ? r.written : r.read_only) += kb;
        if (std::sscanf(line.c_str(), "Anonymous: %ld kB", &kb) == 1) {
            r.copied += kb;
            if (!writable) r.read_only -= kb;
        }
    }
    return r;
}

// zlib: in every Debian system, and used by nothing else this test program runs.
TEST(MemoryReleaseLinux, ALibrarysReadOnlyPagesGoAndComeBackWhenItRuns) {
    void* library = dlopen("libz.so.1", RTLD_NOW);
    ASSERT_NE(library, nullptr) << dlerror();
    using Crc = unsigned long (*)(unsigned long, const unsigned char*, unsigned);
    const auto crc32 = reinterpret_cast<Crc>(dlsym(library, "crc32"));
    ASSERT_NE(crc32, nullptr);
    std::array<unsigned char, 4096> bytes{};
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<unsigned char>(i * 7);
    const unsigned long expected = crc32(0, bytes.data(), bytes.size());

    const Resident before = resident_of("libz.so");
    ASSERT_GT(before.read_only, 0);
    constexpr std::array<std::string_view, 1> names = {"libz.so"};
    EXPECT_GT(release_library_pages(names), 0u);
    const Resident after = resident_of("libz.so");
    EXPECT_EQ(after.read_only, 0) << "before: " << before.read_only << " kB";
    EXPECT_EQ(after.written, before.written) << "written pages stay";
    EXPECT_EQ(after.copied, before.copied) << "copied pages stay";

    EXPECT_EQ(crc32(0, bytes.data(), bytes.size()), expected) << "the library runs as before";
    EXPECT_GT(resident_of("libz.so").read_only, 0) << "its code came back";
    dlclose(library);
}

// The program itself (the loader lists it without a name) is named by its path, as any library.
TEST(MemoryReleaseLinux, TheProgramItselfIsNamedByItsPath) {
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    const Resident before = resident_of(self);
    ASSERT_GT(before.read_only, 0);
    const std::array<std::string_view, 1> names = {self};
    EXPECT_GT(release_library_pages(names), 0u);
    const Resident after = resident_of(self);
    EXPECT_LT(after.read_only, before.read_only) << "what runs now came back, the rest stays out";
    EXPECT_GE(after.written, before.written) << "written pages stay";
    EXPECT_EQ(after.copied, before.copied) << "copied pages stay";
}

TEST(MemoryReleaseLinux, NoLibraryNamedNothingReleased) {
    constexpr std::array<std::string_view, 1> names = {"no-such-library-anywhere"};
    EXPECT_EQ(release_library_pages(names), 0u);
    give_back_free_heap();  // nothing to check but that it returns
}

}  // namespace
}  // namespace velarin::ui

// A monitored file kept open follows its path: fresh content at each read, a file put in its
// place read instead of failing, an empty path not found, a path that comes back found again.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "../../src/linux/sysfs.hpp"  // internal to the library
#include "fixture_tree.hpp"

using namespace velarin::hal;

TEST(KeptFile, FollowsItsPathWhateverHappensToTheFileThere) {
    FixtureTree tree;
    tree.write("sys/value", "1\n");
    const auto path = tree.root() / "sys/value";
    const auto replace = [&](const std::string& content) {
        tree.write("sys/value.next", content);
        std::filesystem::rename(tree.root() / "sys/value.next", path);
    };

    KeptFile kept(path);
    EXPECT_EQ(kept.integer(), 1);
    ASSERT_TRUE(kept.is_open());
    tree.write("sys/value", "2\n");  // rewritten in place
    EXPECT_EQ(kept.integer(), 2);

    // Replaced whole: the new file is read at once, not reported as a failure first.
    replace("3\n");
    const auto content = kept.read();
    ASSERT_TRUE(content.has_value());
    EXPECT_EQ(*content, "3\n");
    EXPECT_TRUE(kept.is_open());

    // Removed: not found; put back: found again.
    std::filesystem::remove(path);
    EXPECT_FALSE(kept.read().has_value());
    EXPECT_TRUE(kept.absent());
    tree.write("sys/value", "4\n");
    EXPECT_EQ(kept.integer(), 4);
    EXPECT_FALSE(kept.absent());

    // Without the check (files that never go), the file first opened is the one read.
    KeptFile unchecked(path, KeptFile::Removal::Unchecked);
    EXPECT_EQ(unchecked.integer(), 4);
    replace("5\n");
    EXPECT_EQ(unchecked.integer(), 4);
    EXPECT_EQ(kept.integer(), 5);
}

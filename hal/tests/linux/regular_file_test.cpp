// Outside files that are not regular files, or too large: refused at once, never waited on and
// never read past their limit, wherever the library reads them.
#include "velarin/hal/regular_file.hpp"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <optional>

#include "fixture_tree.hpp"
#include "velarin/hal/firmware_source.hpp"
#include "velarin/hal/keyboard_client.hpp"
#include "velarin/hal/power_plan.hpp"
#include "velarin/hal/profile.hpp"

using namespace velarin::hal;
namespace fs = std::filesystem;

namespace {

// Special files at `relative` in the tree: a FIFO nobody writes to, and a link to /dev/zero.
void make_fifo(const FixtureTree& tree, const std::string& relative) {
    // The parent folders are made first because mkfifo creates only the last name of the path. The
    // ASSERT returns from this helper alone: when it fails, the calling test is marked failed but
    // still runs on.
    fs::create_directories((tree.root() / relative).parent_path());
    ASSERT_EQ(::mkfifo((tree.root() / relative).c_str(), 0644), 0);
}
// Reading /dev/zero never reaches an end, so a reader that looked only for end of file would go on
// forever. The link also checks that the type judged is that of the target.
void make_zero_link(const FixtureTree& tree, const std::string& relative) {
    fs::create_directories((tree.root() / relative).parent_path());
    fs::create_symlink("/dev/zero", tree.root() / relative);
}

TEST(RegularFile, ReadsOnlyRegularFilesWithinTheLimit) {
    FixtureTree tree;
    // The limit is inclusive: a file of exactly 64 KiB is read whole, and one byte more is
    // refused.
    tree.write("exact", std::string(64 * kKiB, 'x'));
    tree.write("over", std::string(64 * kKiB + 1, 'x'));
    tree.write("empty", "");
    make_fifo(tree, "fifo");
    make_zero_link(tree, "zero");
    fs::create_directories(tree.root() / "folder");

    EXPECT_EQ(read_regular_file(tree.root() / "exact", 64 * kKiB)->size(), 64 * kKiB);
    // An empty file is a success with an empty string, distinct from the NotFound of an absent
    // one.
    EXPECT_EQ(read_regular_file(tree.root() / "empty", 64 * kKiB), std::string());
    const struct {
        const char* name;
        FileReadError error;
    } refused[] = {
        {"over", {FileReadError::TooLarge, "fichier de plus de 64 Kio"}},
        {"fifo", {FileReadError::NotRegular, "pas un fichier ordinaire"}},
        {"zero", {FileReadError::NotRegular, "pas un fichier ordinaire"}},
        {"folder", {FileReadError::NotRegular, "Is a directory"}},
        {"absent", {FileReadError::NotFound, "No such file or directory"}},
    };
    // Errors are compared whole, kind and text. The folder and the absent file carry the system's
    // own wording, while the other three carry the library's. A plain blocking open of the FIFO
    // would hang here, since nobody writes to it.
    for (const auto& c : refused)
        EXPECT_EQ(read_regular_file(tree.root() / c.name, 64 * kKiB).error(), c.error) << c.name;

    // Kernel files report a size of 0 and are read to their end all the same.
    const auto status = read_regular_file("/proc/self/status", kMiB);
    ASSERT_TRUE(status);
    // Looking for content matters: a reader that trusted the reported size of 0 would also
    // succeed, but with an empty string.
    EXPECT_NE(status->find("Pid:"), std::string::npos);

    // The unit follows the size: 16 MiB is told in Mio, 64 KiB above in Kio, and 100 in plain
    // bytes.
    EXPECT_EQ(file_too_large_message(16 * kMiB), "fichier de plus de 16 Mio");
    EXPECT_EQ(file_too_large_message(100), "fichier de plus de 100 octets");
}

TEST(RegularFile, SpecialProfileFilesFailTheLoadNamingTheFile) {
    for (const auto make : {make_fifo, make_zero_link}) {
        FixtureTree tree;
        make(tree, "profiles/x.toml");
        const auto loaded = load_profiles(tree.root() / "profiles");
        // One special file fails the whole load instead of being skipped, and the message starts
        // with its full path.
        ASSERT_FALSE(loaded);
        EXPECT_EQ(loaded.error(),
                  (ProfileLoadError{ProfileLoadError::Other,
                                    (tree.root() / "profiles/x.toml").string() + " : pas un fichier ordinaire"}));
    }
}

TEST(RegularFile, SpecialOrHugeFirmwareTablesAreRefusedAsWhatTheyAre) {
    // Named as invalid data with the file and its fault, never as an access refused.
    const std::string table = "sys/firmware/dmi/tables/DMI";
    const struct {
        const char* what;
        // A plain function pointer, so the lambdas in the table must capture nothing; the tree and
        // the path reach them as arguments.
        void (*make)(const FixtureTree&, const std::string&);
        const char* why;
    } cases[] = {
        {"fifo", make_fifo, "pas un fichier ordinaire"},
        {"link to /dev/zero", make_zero_link, "pas un fichier ordinaire"},
        {"folder", [](const FixtureTree& tree, const std::string& at) { fs::create_directories(tree.root() / at); },
         "Is a directory"},
        {"over 16 MiB",
         [](const FixtureTree& tree, const std::string& at) {
             // One byte past the limit, the smallest size to be refused.
             tree.write(at, std::string(kMaxFirmwareTableBytes + 1, '\0'));
         },
         "fichier de plus de 16 Mio"},
    };
    for (const auto& c : cases) {
        FixtureTree tree;
        c.make(tree, table);
        EXPECT_EQ(LinuxFirmwareSource(tree.root()).read_firmware_table().error(),
                  HalError::invalid_data("table RSMB illisible : " + (tree.root() / table).string() + " : " + c.why))
            << c.what;
    }
}

TEST(RegularFile, AKeyboardLedThatIsAFifoIsNeverWaitedOn) {
    FixtureTree tree;
    const std::string led = "sys/class/leds/tpacpi::kbd_backlight/";
    // The maximum is a valid regular file, so that the brightness is the only thing at fault.
    tree.write(led + "max_brightness", "2\n");
    make_fifo(tree, led + "brightness");
    const KeyboardClient client({.ask_service = false, .sysfs_root = tree.root()});
    // The two directions differ: reading succeeds with the state marked unknown, while writing
    // fails as Unavailable because the present state cannot be read.
    const auto read = client.read();
    ASSERT_TRUE(read) << read.error().message;
    EXPECT_FALSE(read->known);
    const auto written = client.write(1);
    ASSERT_FALSE(written);
    EXPECT_EQ(written.error().kind, HalError::Unavailable);
    EXPECT_TRUE(written.error().message.starts_with("etat de la LED non lisible")) << written.error().message;
}

TEST(RegularFile, AttributeWritesNeitherWaitOnAFifoNorFollowALink) {
    // The platform profile and the keyboard LED's brightness, each replaced by a FIFO (with a
    // reader, so that a write would go through), a link to a file outside the tree, or a link
    // to /dev/zero: the write is refused at once, and nothing reaches what lies behind.
    const std::string profile = "sys/firmware/acpi/platform_profile";
    const std::string led = "sys/class/leds/tpacpi::kbd_backlight/";
    struct Writer {
        const char* name;
        std::string file;
        // Empty when the write was accepted, which the loop below counts as a failure.
        std::function<std::optional<std::string>(const FixtureTree&)> write;  // the refusal's text
        bool names_the_fault;  // the LED's reply names its first fault: the unreadable state
    };
    const Writer writers[] = {
        {"platform profile", profile,
         [](const FixtureTree& tree) -> std::optional<std::string> {
             const auto set = PlatformProfilePlans(tree.root()).set_power_plan(kPowerSaverPlan);
             if (set) return std::nullopt;
             return set.error().message;
         },
         true},
        {"keyboard LED", led + "brightness",
         [](const FixtureTree& tree) -> std::optional<std::string> {
             const auto set = KeyboardClient({.ask_service = false, .sysfs_root = tree.root()}).write(1);
             if (set) return std::nullopt;
             return set.error().message;
         },
         false},
    };
    for (const Writer& writer : writers) {
        for (const char* kind : {"fifo", "link", "zero"}) {
            SCOPED_TRACE(std::string(writer.name) + ", " + kind);
            FixtureTree tree;
            tree.write(led + "max_brightness", "2\n");
            // Target of the "link" case; its content is checked at the end to show that no write
            // went through the link.
            tree.write("outside", "balanced\n");
            const fs::path at = tree.root() / writer.file;
            fs::create_directories(at.parent_path());
            int reader = -1;
            if (kind == std::string("fifo")) {
                ASSERT_EQ(::mkfifo(at.c_str(), 0644), 0);
                // O_NONBLOCK lets the reading end open at once although no writer exists. It must
                // be open before the write: without a reader, a non-blocking open for writing
                // fails by itself (ENXIO), and the refusal would prove nothing.
                reader = ::open(at.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
                ASSERT_GE(reader, 0);
            } else {
                // The kind is compared as a std::string, since comparing two char pointers would
                // compare addresses.
                fs::create_symlink(kind == std::string("link") ? tree.root() / "outside" : fs::path("/dev/zero"), at);
            }
            const auto refusal = writer.write(tree);
            if (reader >= 0) {
                char byte = 0;
                // With no byte in the FIFO, read gives 0 if no writer holds it open, or -1 if one
                // still does; 1 would mean that a byte got through. This comes before the ASSERT
                // below, which could leave the test with the descriptor still open.
                EXPECT_LE(::read(reader, &byte, 1), 0) << "nothing was written into the FIFO";
                ::close(reader);
            }
            ASSERT_TRUE(refusal.has_value());
            if (writer.names_the_fault) {
                EXPECT_NE(refusal->find("pas un fichier ordinaire"), std::string::npos) << *refusal;
            }
            EXPECT_EQ(tree.first_line("outside"), "balanced");
        }
    }
}

}  // namespace

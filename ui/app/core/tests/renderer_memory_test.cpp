// The remembered answer to the renderer question: found again under the same machine and driver,
// never under another, never from a damaged or foreign file.
#include "velarin/ui/storage/renderer_memory.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "temp_dir.hpp"
#include "velarin/ui/storage/files.hpp"

namespace velarin::ui {
namespace {

TEST(RendererMemoryTest, TheAnswerComesBackOnlyUnderItsKey) {
    for (const char* renderer : {"llvmpipe (LLVM 15.0.6, 256 bits)", "Mesa Intel(R) HD Graphics 520 (SKL GT2)", ""}) {
        const std::string text = renderer_memory_text("machine A\ncard0 0x8086\n", renderer);
        EXPECT_EQ(recalled_renderer(text, "machine A\ncard0 0x8086\n"), std::string(renderer)) << renderer;
        EXPECT_EQ(recalled_renderer(text, "machine A\ncard0 0x10de\n"), std::nullopt) << renderer;
        EXPECT_EQ(recalled_renderer(text, ""), std::nullopt) << renderer;
        // The file names no machine detail.
        EXPECT_EQ(text.find("machine"), std::string::npos);
    }
}

TEST(RendererMemoryTest, DamagedOrForeignTextsAreNotTrusted) {
    const std::string good = renderer_memory_text("key", "llvmpipe");
    const std::string cases[] = {
        "",
        "llvmpipe\n",
        good.substr(0, good.size() - 1),                                   // cut before its last line ends
        good.substr(0, good.find("renderer")),                             // no renderer line
        "velarin opengl renderer 2\n" + good.substr(good.find('\n') + 1),  // another format
        good + "renderer other\n",                                         // a second renderer line
    };
    for (const std::string& text : cases) EXPECT_EQ(recalled_renderer(text, "key"), std::nullopt) << text;
    // A renderer line under the right digest that no driver would give: a NUL or another control
    // character (C1 ones too), a line or paragraph separator, a format character, bytes that are
    // not UTF-8, a name far too long. Each asks again.
    const std::string head = good.substr(0, good.rfind("renderer ") + 9);
    const std::string odd_renderers[] = {
        std::string("llvm\0pipe", 9),
        "llvm\tpipe",
        "llvm\x7fpipe",
        "llvm\xffpipe",
        "llvm\u0085pipe",
        "llvm\u009bpipe",
        "llvm\u2028pipe",
        "llvm\u2029pipe",
        "llvm\u200bpipe",
        "llvm\u202epipe",
        "llvm\u2066pipe",
        "\ufeffllvmpipe",
        "llvm\u00adpipe",
        "llvmpipe\U000E0041",
        "llvm\uffffpipe",
        std::string(60000, 'a'),
        std::string(257, 'a'),
    };
    for (const std::string& renderer : odd_renderers) {
        EXPECT_EQ(recalled_renderer(head + renderer + "\n", "key"), std::nullopt) << renderer.substr(0, 20);
        EXPECT_EQ(recalled_renderer(renderer_memory_text("key", renderer), "key"), std::nullopt) << "not kept";
    }
    EXPECT_EQ(recalled_renderer(head + std::string(256, 'a') + "\n", "key"), std::string(256, 'a'));
    for (const std::string_view renderer :
         {"Radeon\u2122 Graphics", "Intel(R) UHD Graphics 620 (KBL GT2)", "GeForce GTX 1050/PCIe/SSE2",
          "Mesa Intel\u00ae Xe \u00e9\u4e2d\U0001F600"}) {
        EXPECT_EQ(recalled_renderer(head + std::string(renderer) + "\n", "key"), renderer);
    }
    // A renderer name that would break the file's lines is not kept either (never as "no name",
    // which would stand for a machine without OpenGL): the next start asks again.
    EXPECT_EQ(recalled_renderer(renderer_memory_text("key", "two\nlines"), "key"), std::nullopt);
}

TEST(RendererMemoryTest, RememberedInAFileAndReadBack) {
    testing::TempDir dir;
    const std::filesystem::path folder = dir.path();
    const std::filesystem::path file = folder / kRendererFileName;
    EXPECT_EQ(recall_renderer(file, "key"), std::nullopt);
    ASSERT_TRUE(remember_renderer(file, "key", "llvmpipe"));
    EXPECT_EQ(recall_renderer(file, "key"), "llvmpipe");
    EXPECT_EQ(recall_renderer(file, "other key"), std::nullopt);
    ASSERT_TRUE(remember_renderer(file, "other key", "AMD Radeon"));
    EXPECT_EQ(recall_renderer(file, "other key"), "AMD Radeon");
    EXPECT_EQ(recall_renderer(file, "key"), std::nullopt);
}

TEST(RendererMemoryTest, TheDriverKeyIsStableWithinASession) {
    const std::string key = graphics_driver_key();
    EXPECT_FALSE(key.empty());
    EXPECT_EQ(graphics_driver_key(), key);
}

}  // namespace
}  // namespace velarin::ui

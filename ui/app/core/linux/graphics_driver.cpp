// The graphics driver's identity on Linux: the machine, each graphics card's vendor, device and
// kernel driver, the size and time of the OpenGL libraries and of the Mesa drivers' folder (an
// updated driver changes them), the display and the variables that pick a driver.
#include "velarin/ui/storage/renderer_memory.hpp"

#include <algorithm>
#include <array>
#include <chrono>
#include <system_error>
#include <vector>

#include "velarin/ui/environment.hpp"
#include "velarin/ui/storage/files.hpp"

namespace velarin::ui {

namespace {

namespace fs = std::filesystem;

void add_file_text(std::string& key, const fs::path& file) {
    std::string text = read_whole_file(file, 4096).value_or("");
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    key += text;
    key += '\n';
}

// The file (its link followed) by name, size and time of its last change.
void add_file_stamp(std::string& key, const fs::path& file) {
    std::error_code error;
    const fs::path real = fs::canonical(file, error);
    if (error) return;
    const auto size = fs::file_size(real, error);
    if (error) return;
    const auto changed = fs::last_write_time(real, error);
    if (error) return;
    key += real.string() + " " + std::to_string(size) + " " + std::to_string(changed.time_since_epoch().count()) + "\n";
}

}  // namespace

std::string graphics_driver_key() {
    std::string key = "linux\n";
    add_file_text(key, "/etc/machine-id");

    // The graphics cards (card0, card1 …; not their connectors, card0-HDMI-A-1 …).
    std::vector<fs::path> cards;
    std::error_code error;
    for (fs::directory_iterator it("/sys/class/drm", error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (name.starts_with("card") && name.find('-') == std::string::npos) cards.push_back(it->path());
    }
    std::ranges::sort(cards);
    for (const fs::path& card : cards) {
        key += card.filename().string() + "\n";
        add_file_text(key, card / "device" / "vendor");
        add_file_text(key, card / "device" / "device");
        std::error_code link_error;
        const fs::path driver = fs::read_symlink(card / "device" / "driver", link_error);
        if (!link_error) key += driver.filename().string() + "\n";
    }

    constexpr std::array<const char*, 3> kLibraryFolders = {"/usr/lib/x86_64-linux-gnu", "/usr/lib64", "/usr/lib"};
    constexpr std::array<const char*, 6> kLibraries = {"libGL.so.1",         "libGLX_mesa.so.0",   "libEGL_mesa.so.0",
                                                       "libGLX_nvidia.so.0", "libEGL_nvidia.so.0", "libgallium_dri.so"};
    for (const char* folder : kLibraryFolders) {
        for (const char* library : kLibraries) add_file_stamp(key, fs::path(folder) / library);
        add_file_stamp(key, fs::path(folder) / "dri");
    }

    constexpr std::array<const char*, 11> kVariables = {
        "DISPLAY",
        "WAYLAND_DISPLAY",
        "QT_QPA_PLATFORM",
        "QT_OPENGL",
        "QT_XCB_GL_INTEGRATION",
        "LIBGL_ALWAYS_SOFTWARE",
        "GALLIUM_DRIVER",
        "MESA_LOADER_DRIVER_OVERRIDE",
        "__GLX_VENDOR_LIBRARY_NAME",
        "LIBGL_DRIVERS_PATH",
        "LD_LIBRARY_PATH",
    };
    for (const char* name : kVariables) {
        key += name;
        key += '=';
        key += environment_text(name).value_or("");
        key += '\n';
    }
    return key;
}

}  // namespace velarin::ui

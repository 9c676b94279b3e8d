// The answer to the start-up question which OpenGL renderer this session has, remembered in the
// configuration folder for one machine and graphics driver. Asking loads the graphics driver into
// the program for good (tens of megabytes) and takes a fraction of a second; a later start on the
// same machine with the same driver reads the answer instead, and a changed driver (another
// adapter, an updated driver, another display) asks again.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "velarin/ui/storage/files.hpp"

namespace velarin::ui {

// The file in the configuration folder.
inline constexpr std::string_view kRendererFileName = "opengl-renderer";

// What identifies this machine and its graphics driver, without loading the driver: the
// machine's identity, the graphics adapters with their drivers (and versions or files), the
// display and the environment variables that change which driver is used. One text; only its
// equality matters.
std::string graphics_driver_key();

// The file's text for a renderer found under `key`: an empty renderer stands for "no OpenGL
// context could be made". A name unfit for one line of the file (too long, not UTF-8, a control
// character) leaves the renderer out, so that it is asked for again.
std::string renderer_memory_text(std::string_view key, std::string_view renderer);

// The renderer remembered in `text` when it was found under `key`; nothing when the text is not
// such a record or was written under another key.
std::optional<std::string> recalled_renderer(std::string_view text, std::string_view key);

// The same, read from the file `file` (nothing when it is missing or unreadable) and written to it
// (whole, replacing the former file).
std::optional<std::string> recall_renderer(const std::filesystem::path& file, std::string_view key);
IoResult<void> remember_renderer(const std::filesystem::path& file, std::string_view key, std::string_view renderer);

}  // namespace velarin::ui

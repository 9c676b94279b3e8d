// Copying the diagnostics text to the clipboard. Windows: the text goes to the standard input of
// clip.exe. Linux: to wl-copy or xclip, whichever the session has.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "velarin/ui/storage/files.hpp"
#include "velarin/ui/sections/detail_rows.hpp"

namespace velarin::ui {

// The diagnostic lines joined with "\r\n" between them and none after the last.
std::string diagnostics_text_lines(std::span<const std::string> lines);
// The rows as "label : value (source)" lines (no parentheses without a source), joined the same way.
std::string diagnostics_text_lines(std::span<const DetailRow> rows);

// UTF-8 to UTF-16LE with a byte-order mark: what clip.exe reads as Unicode whatever the
// console code page (invalid UTF-8 becomes U+FFFD).
std::string clipboard_utf16le(std::string_view text);

// "clip.exe a renvoyé {}" with the exit status text.
std::string clipboard_tool_failure(std::string_view tool, std::uint32_t exit_code);

// Puts the text on the clipboard; the error is a text for the caller to show. The tool runs
// within kToolTimeLimit and is waited for: never call this on the user-interface thread.
IoResult<void> copy_to_clipboard(std::string_view text);

}  // namespace velarin::ui

// Whole-file reads and writes of the configuration and export files. Failures come back as the
// system's error text, which callers show or print as they are.
#pragma once

#include <chrono>
#include <cstddef>
#include <expected>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace velarin::ui {

template <class T>
using IoResult = std::expected<T, std::string>;

// The system's text for an error code.
std::string io_error_text(const std::error_code& error);

// Creates the folder with any missing parent (nothing to do when it exists).
IoResult<void> create_folders(const std::filesystem::path& folder);

// The whole file's bytes; absent when it is missing, cannot be read, is not a regular file (a
// folder, a FIFO, a device: never waited on) or holds more than `max_bytes`.
std::optional<std::string> read_whole_file(const std::filesystem::path& path, std::size_t max_bytes);

// The writers open a file without blocking (a FIFO is never waited on) and without following a
// link in its place (on Windows, a reparse point is not followed), and write only to a regular
// file: anything else there fails with "pas un fichier ordinaire".

// Writes the contents as the whole file, creating or truncating it.
IoResult<void> write_whole_file(const std::filesystem::path& path, std::string_view contents);

// Writes the contents to a temporary file of its own beside `path` (a unique name, created
// exclusively), flushes it to disk and renames it over `path`, so that a crash leaves either the
// old file or the new one, never half a file. Whatever lies at `path` is replaced, never written
// through.
IoResult<void> replace_file_atomically(const std::filesystem::path& path, std::string_view contents);

// How long ago a temporary file must have been last written for the start to remove it. Another
// copy of the program may be running for the same user (a second session, with a runtime folder
// of its own) and be in the middle of a save: a few KiB written, flushed and renamed, which takes
// well under a second, and a minute at worst on a disk that spins up or a home on the network.
// Ten minutes leaves a broad margin; a left file that is younger waits for a later start, and
// costs nothing but its few bytes meanwhile.
inline constexpr std::chrono::minutes kStaleTemporaryAge{10};

// Removes from `folder` what writes of the files `names` left when the program was ended during
// them: the temporary files "<name>.<16 hexadecimal digits>.tmp" that replace_file_atomically
// creates, each only as remove_left_file allows. For the start of the program, before any write
// of its own. Never throws.
void remove_stale_temporary_files(const std::filesystem::path& folder, std::span<const std::string_view> names);

// Removes `path` only when it is what the program itself leaves there: a regular file (the entry
// itself: a link in its place is never followed, and neither it nor a FIFO, a device or a folder
// is removed) owned by this user (on POSIX the effective user; on Windows the process's user or
// the default owner of what it creates), with one link (never a second name of a file kept
// elsewhere), last written at least `age` ago. On Windows a file that another program holds open
// without sharing it (as replace_file_atomically does while it writes) is left too.
void remove_left_file(const std::filesystem::path& path, std::chrono::seconds age) noexcept;

// Appends the contents at the end of the file, creating it when it is missing. Written whole or
// not at all: when the write fails part-way (a full disk), the file is cut back to its former
// length.
IoResult<void> append_to_file(const std::filesystem::path& path, std::string_view contents);

}  // namespace velarin::ui

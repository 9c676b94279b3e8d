// Child processes started with an argument vector (never through a shell), their standard
// output and error captured together, with an optional time limit.
#pragma once

#include <chrono>
#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "velarin/hal/error.hpp"

namespace velarin::hal {

struct ProcessOptions {
    // Bytes written to the child's standard input, which is then closed. When absent the child's
    // standard input is the null device, so it sees end of input at once.
    std::optional<std::string> input;
    // After this long the child is ended and the run fails with ProcessError::TimedOut.
    std::optional<std::chrono::milliseconds> time_limit;
    // Windows: start with CREATE_NO_WINDOW so that a console program shows no window.
    bool no_window = true;
};

struct ProcessOutput {
    // The exit code; on POSIX a child ended by signal N reports 128 + N, as shells do.
    std::uint32_t exit_code = 0;
    std::string standard_output;  // raw bytes
    std::string standard_error;   // raw bytes
};

struct ProcessError {
    enum Kind : std::uint8_t {
        StartFailed,  // the program could not be started; message is the system's own text
        TimedOut,     // it ran past the time limit and was ended; message says so
        IoFailed,     // its output could not be read or waiting for it failed; system's text
    };
    Kind kind = StartFailed;
    std::string message;

    friend bool operator==(const ProcessError&, const ProcessError&) = default;
};

// Runs `program` with `arguments` (not including the program itself) and waits for it to end,
// draining standard output and standard error concurrently so that neither can fill and block
// the child. `program` is a path or, without a folder, a name found by the system's search.
// On Windows the command line is built with quote_windows_argument; standard handles are the
// only handles the child inherits.
std::expected<ProcessOutput, ProcessError> run_process(std::string_view program,
                                                       std::span<const std::string> arguments,
                                                       const ProcessOptions& options = {});

// Quotes one argument so that CommandLineToArgvW (and the C runtime's parser) give it back
// unchanged: left as is when it is not empty and holds no blank or double quote; otherwise put
// in double quotes, with the backslashes before a quote and at the end doubled and each quote
// escaped.
std::string quote_windows_argument(std::string_view argument);

// The whole Windows command line: the program (quoted only when it holds a blank, since the
// first word is read without escapes), then each quoted argument, separated by one space.
// Fails when the program contains a double quote or any text contains a NUL character.
std::expected<std::string, std::string> windows_command_line(std::string_view program,
                                                             std::span<const std::string> arguments);

// The folder of the system's own programs: GetSystemDirectoryW on Windows (for example
// C:\Windows\system32), "/usr/bin" elsewhere.
HalResult<std::string> system_directory();

// `name` in the system folder: the full path to start a system program by, never its bare name.
HalResult<std::string> system_program_path(std::string_view name);

// "délai de 15 s dépassé : processus arrêté", the message of ProcessError::TimedOut.
std::string time_limit_message(std::chrono::milliseconds limit);

}  // namespace velarin::hal

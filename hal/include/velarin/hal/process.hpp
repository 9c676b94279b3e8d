// Child processes started with an argument vector (never through a shell): run and waited for,
// with their standard output and error captured (or discarded) and an optional time limit; or
// started detached. The one place where programs are started: quoting, inherited handles, limits
// and errors are handled here for every caller.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "velarin/hal/error.hpp"

namespace velarin::hal {

// The most each captured stream may hold: far above any real output.
inline constexpr std::size_t kMaxCapturedOutput = std::size_t{16} << 20;

struct ProcessOptions {
    // Bytes written to the child's standard input, which is then closed. When absent the child's
    // standard input is the null device, so it sees end of input at once.
    std::optional<std::string> input;
    // After this long the child and everything it started are ended, and the run fails with
    // ProcessError::TimedOut.
    std::optional<std::chrono::milliseconds> time_limit;
    // Windows: start with CREATE_NO_WINDOW so that a console program shows no window.
    bool no_window = true;
    // False: standard output and error go to the null device. For tools that leave a process
    // behind (a clipboard server), which would hold captured streams open.
    bool capture_output = true;
    // Past this many bytes on either captured stream, the child and everything it started are
    // ended and the run fails with ProcessError::OutputTooLarge.
    std::size_t max_output_bytes = kMaxCapturedOutput;
    // Once the child has ended, how long what it started may still hold its captured output (the
    // run reads it until then, and returns without the rest).
    std::chrono::milliseconds drain_after_exit{2000};
};

struct ProcessOutput {
    // The exit code; on POSIX a child ended by signal N reports 128 + N, as shells do.
    std::uint32_t exit_code = 0;
    std::string standard_output;  // raw bytes; empty when not captured
    std::string standard_error;   // raw bytes; empty when not captured
};

struct ProcessError {
    enum Kind : std::uint8_t {
        StartFailed,     // the program could not be started; message is the system's own text
        TimedOut,        // it ran past the time limit and was ended; message says so
        IoFailed,        // its output could not be read or waiting for it failed; system's text
        OutputTooLarge,  // it wrote more than the limit and was ended; message says so
        Ended,           // the program is ending: the child was ended, or never started; message says so
    };
    Kind kind = StartFailed;
    std::string message;
    // StartFailed only: the program does not exist (or was not found by the search).
    bool not_found = false;
    // TimedOut only: what the child had written on its standard output before it was ended (raw
    // bytes), for a program that answers part by part.
    std::string partial_output;

    friend bool operator==(const ProcessError&, const ProcessError&) = default;
};

// Runs `program` with `arguments` (not including the program itself) and waits for it to end,
// draining standard output and standard error concurrently so that neither can fill and block
// the child. `program` is a path or, without a folder, a name found by the system's search.
// The child inherits only its standard handles. Everything it starts is ended with it when a
// limit is passed: on Windows it runs in a job object that also ends, when the run returns,
// whatever it left running; on Linux a run keeper of its own, forked by the program's keeper
// (velarin-keeper, beside the program's executable: nothing of the caller's memory is copied), is
// the child subreaper of all it starts, in whatever session or process group, and ends all of it;
// what the child left running with its output captured is held by the program's keeper until it
// ends by itself or the program ends it (end_child_processes(), or the program's own end, even by
// a crash), and what it left when its output was not captured (a clipboard's server) outlives the
// program. A child that stops or kills its keeper lifts no limit: its process group is then ended
// from here. The child starts in the caller's working folder, with the caller's environment.
std::expected<ProcessOutput, ProcessError> run_process(std::string_view program, std::span<const std::string> arguments,
                                                       const ProcessOptions& options = {});

// For the end of the program, whose worker threads may be waiting for children: ends every child
// that run_process is waiting for, with everything it started (through its keeper on Linux, its
// job on Windows), so that each of those runs returns at once, with ProcessError::Ended (a child
// that had already ended on its own, its output still being read, keeps its answer); on Linux
// also what children of earlier runs with captured output left running; and from then on
// refuses every new run with ProcessError::Ended, until allow_child_processes().
// Detached processes are not concerned. Safe from any thread.
void end_child_processes();
// Lets run_process start children again after end_child_processes().
void allow_child_processes();

// "programme en cours d'arrêt : processus arrêté", the message of ProcessError::Ended.
std::string ended_message();

// Starts `program` with `arguments` and returns once it has started, keeping nothing of it: it
// inherits no handle, its standard streams are the null device, and it outlives the caller (on
// POSIX in a session of its own, never a child of the caller). A program that cannot be started
// fails with ProcessError::StartFailed.
std::expected<void, ProcessError> start_detached_process(std::string_view program,
                                                         std::span<const std::string> arguments);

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
// "sortie de plus de 16 Mio : processus arrêté", the message of ProcessError::OutputTooLarge.
std::string output_limit_message(std::size_t limit);

}  // namespace velarin::hal

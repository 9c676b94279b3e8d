// The portable half of the child-process runner: the rules of a run (child_run.hpp), the
// registry of running children, Windows command-line quoting and the texts.
#include "velarin/hal/process.hpp"

#include <cstdio>

#include "child_run.hpp"

namespace velarin::hal {

std::optional<RunClock::time_point> run_deadline(const ProcessOptions& options, RunClock::time_point started) {
    if (!options.time_limit) return std::nullopt;
    return started + *options.time_limit;
}

RunClock::time_point drain_end(const ProcessOptions& options, std::optional<RunClock::time_point> deadline,
                               RunClock::time_point exited) {
    const auto grace_end = exited + options.drain_after_exit;
    return deadline && *deadline < grace_end ? *deadline : grace_end;
}

std::optional<std::chrono::milliseconds> wait_timeout(std::optional<RunClock::time_point> until,
                                                      RunClock::time_point now) {
    if (!until) return std::nullopt;
    if (now >= *until) return std::chrono::milliseconds(0);
    const auto left = *until - now;
    if (left >= kLongestWait) return kLongestWait;
    return std::chrono::ceil<std::chrono::milliseconds>(left);
}

InputFeed::InputFeed(const ProcessOptions& options) {
    if (options.input) input_ = *options.input;
}

bool CapturedOutput::add(OutputStream stream, std::string_view bytes) {
    std::string& sink = stream == OutputStream::Output ? output_.standard_output : output_.standard_error;
    if (sink.size() + bytes.size() > cap_) {
        output_ = {};
        return false;
    }
    sink.append(bytes);
    return true;
}

ProcessOutput CapturedOutput::take(std::uint32_t exit_code) {
    output_.exit_code = exit_code;
    return std::move(output_);
}

std::optional<ProcessError> RunningChildren::refusal() const {
    std::lock_guard lock(mutex_);
    if (ending_) return ProcessError{ProcessError::Ended, ended_message()};
    return std::nullopt;
}

bool RunningChildren::ending() const {
    std::lock_guard lock(mutex_);
    return ending_;
}

void RunningChildren::add(RunningChild& child) {
    std::lock_guard lock(mutex_);
    children_.push_back(&child);
    if (ending_) child.end_now();
}

void RunningChildren::remove(RunningChild& child, const std::function<void(bool ending)>& then) {
    std::lock_guard lock(mutex_);
    std::erase(children_, &child);
    if (then) then(ending_);
}

void RunningChildren::end_all() {
    std::lock_guard lock(mutex_);
    ending_ = true;
    for (RunningChild* child : children_) child->end_now();
    if (end_left_) end_left_();
}

void RunningChildren::allow() {
    std::lock_guard lock(mutex_);
    ending_ = false;
}

RunningChildren& running_children() {
    static auto* const children = new RunningChildren(end_left_children);  // never destroyed: workers may outlive exit
    return *children;
}

void end_child_processes() { running_children().end_all(); }

void allow_child_processes() { running_children().allow(); }

ChildRun::ChildRun(const ProcessOptions& options, ChildProcess& child)
    : options_(options), child_(child), input_(options), output_(options.max_output_bytes) {}

// Left early (an exception): nothing of the child may stay.
ChildRun::~ChildRun() {
    if (started_ && !released_) {
        fail(ProcessError{ProcessError::IoFailed, {}});
        release();
    }
}

std::expected<ProcessOutput, ProcessError> ChildRun::run(std::string_view program,
                                                         std::span<const std::string> arguments) {
    if (auto failed = start(program, arguments)) return std::unexpected(std::move(*failed));
    read();
    drain();
    release();
    return answer();
}

std::optional<ProcessError> ChildRun::start(std::string_view program, std::span<const std::string> arguments) {
    if (auto refused = running_children().refusal()) return refused;
    if (auto failed = child_.spawn(program, arguments)) return failed;
    started_ = true;
    deadline_ = run_deadline(options_, RunClock::now());
    return std::nullopt;
}

// Until the child ends, the time limit passes or reading fails. The limit is looked at before
// each round, so that a child whose output keeps coming cannot outrun it.
void ChildRun::read() {
    while (!failure_ && !child_.exited()) {
        if (deadline_ && RunClock::now() >= *deadline_) {
            fail(ProcessError{ProcessError::TimedOut, time_limit_message(*options_.time_limit)});
            break;
        }
        child_.wait_round(deadline_, *this);
        see_end();
    }
}

// Once the child has ended on its own: its output until both streams close, the grace passes or
// the time limit does, which ends only the reading (release decides what happens to what is left).
void ChildRun::drain() {
    if (failure_ || !child_.exited()) return;
    const auto until = drain_end(options_, deadline_, RunClock::now());
    while (!failure_ && child_.reading() && RunClock::now() < until) {
        child_.wait_round(until, *this);
        see_end();
    }
}

void ChildRun::release() {
    released_ = true;
    child_.release();
    see_end();
}

// The first time the child is seen to have ended, whether the end of the program had come.
void ChildRun::see_end() {
    if (!seen_ended_while_ending_ && child_.exited()) seen_ended_while_ending_ = running_children().ending();
}

// A child the end of the program ended gives no answer of its own; else the run's failure; else
// its exit code and output.
std::expected<ProcessOutput, ProcessError> ChildRun::answer() {
    if (seen_ended_while_ending_.value_or(false) && !child_.ended_on_its_own())
        return std::unexpected(ProcessError{ProcessError::Ended, ended_message()});
    if (failure_) {
        if (failure_->kind == ProcessError::TimedOut) failure_->partial_output = output_.take_standard_output();
        return std::unexpected(*failure_);
    }
    auto code = child_.exit_code();
    if (!code) return std::unexpected(std::move(code.error()));
    return output_.take(*code);
}

void ChildRun::output_read(OutputStream stream, std::string_view bytes) {
    // Too much output: end it all, keep nothing.
    if (!output_.add(stream, bytes))
        fail(ProcessError{ProcessError::OutputTooLarge, output_limit_message(options_.max_output_bytes)});
}

void ChildRun::fail(ProcessError error) {
    failure_ = std::move(error);
    child_.end();
    see_end();
}

std::expected<ProcessOutput, ProcessError> run_process(std::string_view program, std::span<const std::string> arguments,
                                                       const ProcessOptions& options) {
    const auto child = make_child_process(options);
    return ChildRun(options, *child).run(program, arguments);
}

std::string quote_windows_argument(std::string_view argument) {
    if (!argument.empty() && argument.find_first_of(" \t\n\v\"") == std::string_view::npos) {
        return std::string(argument);
    }
    std::string quoted = "\"";
    for (std::size_t i = 0; i < argument.size();) {
        std::size_t backslashes = 0;
        while (i < argument.size() && argument[i] == '\\') {
            ++backslashes;
            ++i;
        }
        if (i == argument.size()) {
            // They precede the closing quote: each must be doubled to stay a backslash.
            quoted.append(backslashes * 2, '\\');
            break;
        }
        if (argument[i] == '"') {
            quoted.append(backslashes * 2 + 1, '\\');
            quoted += '"';
        } else {
            quoted.append(backslashes, '\\');
            quoted += argument[i];
        }
        ++i;
    }
    quoted += '"';
    return quoted;
}

std::expected<std::string, std::string> windows_command_line(std::string_view program,
                                                             std::span<const std::string> arguments) {
    if (program.empty()) return std::unexpected(std::string("programme vide"));
    if (program.find('"') != std::string_view::npos) {
        return std::unexpected(std::string("guillemet dans le nom du programme"));
    }
    if (program.find('\0') != std::string_view::npos) {
        return std::unexpected(std::string("caractère NUL dans le nom du programme"));
    }
    std::string line;
    // The first word ends at the next blank, or inside quotes at the next quote; no escapes.
    if (program.find_first_of(" \t") != std::string_view::npos) {
        line = "\"" + std::string(program) + "\"";
    } else {
        line = std::string(program);
    }
    for (const auto& argument : arguments) {
        if (argument.find('\0') != std::string::npos) {
            return std::unexpected(std::string("caractère NUL dans un argument"));
        }
        line += ' ';
        line += quote_windows_argument(argument);
    }
    return line;
}

std::string time_limit_message(std::chrono::milliseconds limit) {
    const auto ms = limit.count();
    char buffer[64];
    if (ms % 1000 == 0) {
        std::snprintf(buffer, sizeof buffer, "délai de %lld s dépassé : processus arrêté",
                      static_cast<long long>(ms / 1000));
    } else {
        std::snprintf(buffer, sizeof buffer, "délai de %lld ms dépassé : processus arrêté", static_cast<long long>(ms));
    }
    return buffer;
}

std::string ended_message() { return "programme en cours d'arrêt : processus arrêté"; }

std::string output_limit_message(std::size_t limit) {
    return "sortie de plus de " + byte_size_text(limit) + " : processus arrêté";
}

}  // namespace velarin::hal

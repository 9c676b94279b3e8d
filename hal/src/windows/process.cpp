// The Windows child-process runner: CreateProcessW with a quoted argument vector, standard
// streams over overlapped named pipes drained on this thread with WaitForMultipleObjects, the
// child in a job object that ends it and everything it started at a limit or when the run
// returns; and the detached start.
#include "velarin/hal/process.hpp"

#include <windows.h>

#include <atomic>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <vector>

#include "velarin/hal/text.hpp"
#include "velarin/hal/windows_error.hpp"

namespace velarin::hal {
namespace {

using Clock = std::chrono::steady_clock;

struct HandleCloser {
    void operator()(HANDLE handle) const {
        if (handle != nullptr && handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
    }
};
using Handle = std::unique_ptr<void, HandleCloser>;

Handle adopt(HANDLE handle) { return Handle(handle == INVALID_HANDLE_VALUE ? nullptr : handle); }

ProcessError last_error(ProcessError::Kind kind) { return {kind, windows_error_text(GetLastError())}; }

// One end of a pipe kept by this process, with its pending overlapped operation.
struct Channel {
    Handle pipe;
    Handle event;
    OVERLAPPED overlapped{};
    bool pending = false;
    std::string* sink = nullptr;  // reading: where the bytes go
    char buffer[16384];

    bool open() const { return pipe != nullptr; }
    void close() {
        if (pending) {
            CancelIoEx(pipe.get(), &overlapped);
            DWORD ignored = 0;
            GetOverlappedResult(pipe.get(), &overlapped, &ignored, TRUE);
            pending = false;
        }
        pipe.reset();
    }
};

// A pipe whose child end is inheritable and blocking and whose own end is overlapped. Anonymous
// pipes cannot be overlapped, so this is a uniquely named one with a single instance.
bool make_pipe(Channel& own, Handle& child_end, bool child_reads) {
    static std::atomic<unsigned> counter{0};
    const std::wstring name = L"\\\\.\\pipe\\velarin-child-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                              std::to_wstring(counter.fetch_add(1)) + L"-" + std::to_wstring(GetTickCount64());
    const DWORD direction = child_reads ? PIPE_ACCESS_OUTBOUND : PIPE_ACCESS_INBOUND;
    own.pipe = adopt(CreateNamedPipeW(name.c_str(), direction | FILE_FLAG_OVERLAPPED | FILE_FLAG_FIRST_PIPE_INSTANCE,
                                      PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT | PIPE_REJECT_REMOTE_CLIENTS, 1,
                                      65536, 65536, 0, nullptr));
    if (!own.pipe) return false;
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    child_end = adopt(CreateFileW(name.c_str(), child_reads ? GENERIC_READ : GENERIC_WRITE, 0, &inherit, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!child_end) return false;
    own.event = adopt(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    if (!own.event) return false;
    own.overlapped.hEvent = own.event.get();
    return true;
}

bool is_absolute(std::string_view program) { return program.find_first_of("\\/:") != std::string_view::npos; }

bool is_not_found(DWORD code) { return code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND; }

// A job that ends every process in it when its last handle closes.
Handle make_kill_on_close_job() {
    Handle job(CreateJobObjectW(nullptr, nullptr));
    if (!job) return job;
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    if (!SetInformationJobObject(job.get(), JobObjectExtendedLimitInformation, &limits, sizeof limits)) job.reset();
    return job;
}

Handle null_device(DWORD access) {
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    return adopt(CreateFileW(L"NUL", access, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, OPEN_EXISTING,
                             FILE_ATTRIBUTE_NORMAL, nullptr));
}

// The children that runs are waiting for, so that the end of the program can end them. An entry
// is taken out before its handles are closed.
struct RunningChild {
    HANDLE process = nullptr;
    HANDLE job = nullptr;  // null when the system refused a job
    bool ended = false;    // ended by the end of the program
};

struct RunningChildren {
    std::mutex mutex;
    std::list<RunningChild> children;
    bool ending = false;
};

RunningChildren& running_children() {
    static auto* const children = new RunningChildren();  // never destroyed: workers may outlive exit
    return *children;
}

void end_child(RunningChild& child) {
    if (child.job != nullptr) TerminateJobObject(child.job, 1);
    TerminateProcess(child.process, 1);
    child.ended = true;
}

// A run's entry in the list, from the start of its child until the run returns.
class ChildEntry {
public:
    ChildEntry(HANDLE process, HANDLE job) {
        RunningChildren& all = running_children();
        std::lock_guard lock(all.mutex);
        entry_ = all.children.insert(all.children.end(), RunningChild{process, job});
        if (all.ending) end_child(*entry_);
    }
    ~ChildEntry() {
        RunningChildren& all = running_children();
        std::lock_guard lock(all.mutex);
        all.children.erase(entry_);
    }
    ChildEntry(const ChildEntry&) = delete;
    ChildEntry& operator=(const ChildEntry&) = delete;

    bool ended() const {
        RunningChildren& all = running_children();
        std::lock_guard lock(all.mutex);
        return entry_->ended;
    }

private:
    std::list<RunningChild>::iterator entry_;
};

// One run of a child, step by step: start (suspended, put in a job that ends everything in it
// when its last handle closes, known to the end of the program, then resumed), read (its input
// fed and its output read until it ends), drain (once it has ended, what it started may still
// hold its output: read for a grace period), grace over (no longer known to the end of the
// program, then the job closed, which ends whatever it left running), end (the answer). A limit
// passed or a failure ends the child and everything it started at once.
class ChildRun {
public:
    explicit ChildRun(const ProcessOptions& options) : options_(options) {
        if (options_.input) input_ = *options_.input;
        out_.sink = &output_.standard_output;
        err_.sink = &output_.standard_error;
    }
    ~ChildRun() { grace_over(); }
    ChildRun(const ChildRun&) = delete;
    ChildRun& operator=(const ChildRun&) = delete;

    std::optional<ProcessError> start(std::string_view program, std::span<const std::string> arguments);
    void read();
    void drain();
    void grace_over();
    std::expected<ProcessOutput, ProcessError> end();

private:
    bool begin_transfer(Channel& channel, bool reading);
    bool wait_round(std::optional<Clock::time_point> until);
    void end_job();

    const ProcessOptions& options_;
    std::string_view input_;
    std::size_t input_done_ = 0;
    ProcessOutput output_;
    Channel out_, err_, in_;
    Handle process_;
    Handle job_;  // null when the system refused a job: only the child itself can be ended
    std::optional<ChildEntry> entry_;
    std::optional<Clock::time_point> deadline_;
    bool exited_ = false;
    bool ended_by_program_ = false;
    std::optional<ProcessError> failure_;
};

std::optional<ProcessError> ChildRun::start(std::string_view program, std::span<const std::string> arguments) {
    {
        RunningChildren& all = running_children();
        std::lock_guard lock(all.mutex);
        if (all.ending) return ProcessError{ProcessError::Ended, ended_message()};
    }
    auto line = windows_command_line(program, arguments);
    if (!line) return ProcessError{ProcessError::StartFailed, line.error()};
    std::wstring command_line = widen(*line);
    const std::wstring application = widen(program);

    Handle child_out, child_err, child_in;
    if (options_.capture_output) {
        if (!make_pipe(out_, child_out, false) || !make_pipe(err_, child_err, false)) {
            return last_error(ProcessError::StartFailed);
        }
    } else {
        child_out = null_device(GENERIC_WRITE);
        child_err = null_device(GENERIC_WRITE);
        if (!child_out || !child_err) return last_error(ProcessError::StartFailed);
    }
    if (options_.input) {
        if (!make_pipe(in_, child_in, true)) return last_error(ProcessError::StartFailed);
    } else {
        child_in = null_device(GENERIC_READ);
        if (!child_in) return last_error(ProcessError::StartFailed);
    }
    // Started suspended and put in the job before it runs, so that nothing it starts escapes.
    job_ = make_kill_on_close_job();

    STARTUPINFOEXW startup{};
    startup.StartupInfo.cb = sizeof startup;
    startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
    startup.StartupInfo.hStdInput = child_in.get();
    startup.StartupInfo.hStdOutput = child_out.get();
    startup.StartupInfo.hStdError = child_err.get();

    // Only the three standard handles are inherited, so that a child started at the same time on
    // another thread cannot hold our pipes open.
    HANDLE inherited[3] = {child_in.get(), child_out.get(), child_err.get()};
    SIZE_T list_size = 0;
    InitializeProcThreadAttributeList(nullptr, 1, 0, &list_size);
    std::vector<unsigned char> list_storage(list_size);
    auto* list = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(list_storage.data());
    bool have_list = list_size != 0 && InitializeProcThreadAttributeList(list, 1, 0, &list_size);
    if (have_list && !UpdateProcThreadAttribute(list, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, inherited, sizeof inherited,
                                                nullptr, nullptr)) {
        DeleteProcThreadAttributeList(list);
        have_list = false;
    }
    DWORD flags = CREATE_UNICODE_ENVIRONMENT | CREATE_SUSPENDED;
    if (options_.no_window) flags |= CREATE_NO_WINDOW;
    if (have_list) {
        startup.lpAttributeList = list;
        flags |= EXTENDED_STARTUPINFO_PRESENT;
    }

    PROCESS_INFORMATION info{};
    const BOOL started = CreateProcessW(is_absolute(program) ? application.c_str() : nullptr, command_line.data(),
                                        nullptr, nullptr, TRUE, flags, nullptr, nullptr, &startup.StartupInfo, &info);
    const DWORD start_error = GetLastError();
    if (have_list) DeleteProcThreadAttributeList(list);
    if (!started)
        return ProcessError{ProcessError::StartFailed, windows_error_text(start_error), is_not_found(start_error)};
    process_.reset(info.hProcess);
    if (job_ && !AssignProcessToJobObject(job_.get(), process_.get())) job_.reset();
    entry_.emplace(process_.get(), job_.get());
    ResumeThread(info.hThread);
    CloseHandle(info.hThread);

    if (options_.input && input_.empty()) in_.close();
    if (options_.time_limit) deadline_ = Clock::now() + *options_.time_limit;
    return std::nullopt;
}

// Until the child ends, the time limit passes or reading fails.
void ChildRun::read() {
    while (!failure_ && !exited_) {
        if (!wait_round(deadline_)) {
            failure_ = ProcessError{ProcessError::TimedOut, time_limit_message(*options_.time_limit)};
            end_job();
        }
    }
}

// Once the child has ended on its own: its output until both streams close, the grace passes
// or the time limit does (which then ends only the reading).
void ChildRun::drain() {
    if (failure_ || !exited_) return;
    const auto grace_end = Clock::now() + options_.drain_after_exit;
    const auto until = deadline_ && *deadline_ < grace_end ? *deadline_ : grace_end;
    while (!failure_ && (out_.open() || err_.open())) {
        if (!wait_round(until)) {
            end_job();
            break;
        }
    }
}

// The run no longer waits: the end of the program no longer knows it, then the job's last
// handle is closed, which ends whatever the child left running.
void ChildRun::grace_over() {
    out_.close();
    err_.close();
    in_.close();
    if (entry_) {
        ended_by_program_ = entry_->ended();
        entry_.reset();
    }
    job_.reset();
}

std::expected<ProcessOutput, ProcessError> ChildRun::end() {
    if (ended_by_program_) return std::unexpected(ProcessError{ProcessError::Ended, ended_message()});
    if (failure_) return std::unexpected(*failure_);
    DWORD code = 0;
    if (!GetExitCodeProcess(process_.get(), &code)) return std::unexpected(last_error(ProcessError::IoFailed));
    output_.exit_code = code;
    return std::move(output_);
}

// Starts the next read or write on a channel; false when the pipe is closed or broken.
bool ChildRun::begin_transfer(Channel& channel, bool reading) {
    BOOL done;
    if (reading) {
        done = ReadFile(channel.pipe.get(), channel.buffer, sizeof channel.buffer, nullptr, &channel.overlapped);
    } else {
        const auto remaining = static_cast<DWORD>(std::min<std::size_t>(input_.size() - input_done_, 65536));
        done = WriteFile(channel.pipe.get(), input_.data() + input_done_, remaining, nullptr, &channel.overlapped);
    }
    // Finished at once or later, the event is signalled either way.
    if (done || GetLastError() == ERROR_IO_PENDING) {
        channel.pending = true;
        return true;
    }
    return false;
}

// Starts the transfers that are not under way, then waits until one finishes, the child ends or
// `until` comes, and handles what happened; false when `until` came first.
bool ChildRun::wait_round(std::optional<Clock::time_point> until) {
    for (Channel* channel : {&out_, &err_}) {
        if (channel->open() && !channel->pending && !begin_transfer(*channel, true)) channel->close();
    }
    if (in_.open() && !in_.pending && !begin_transfer(in_, false)) in_.close();  // the child closed its input
    if (exited_ && !out_.open() && !err_.open()) return true;

    HANDLE waits[4];
    Channel* owners[4];
    DWORD count = 0;
    for (Channel* channel : {&out_, &err_, &in_}) {
        if (channel->open() && channel->pending) {
            owners[count] = channel;
            waits[count++] = channel->event.get();
        }
    }
    if (!exited_) {
        owners[count] = nullptr;
        waits[count++] = process_.get();
    }

    DWORD timeout = INFINITE;
    if (until) {
        const auto now = Clock::now();
        timeout =
            now >= *until ? 0 : static_cast<DWORD>(std::chrono::ceil<std::chrono::milliseconds>(*until - now).count());
    }
    const DWORD result = WaitForMultipleObjects(count, waits, FALSE, timeout);
    if (result == WAIT_TIMEOUT) return false;
    if (result >= WAIT_OBJECT_0 + count) {
        failure_ = last_error(ProcessError::IoFailed);
        end_job();
        return true;
    }
    Channel* channel = owners[result - WAIT_OBJECT_0];
    if (channel == nullptr) {
        exited_ = true;
        in_.close();  // nobody is left to read it
        return true;
    }
    DWORD transferred = 0;
    const BOOL ok = GetOverlappedResult(channel->pipe.get(), &channel->overlapped, &transferred, FALSE);
    channel->pending = false;
    if (!ok) {
        const DWORD error = GetLastError();
        if (error != ERROR_BROKEN_PIPE && error != ERROR_NO_DATA && error != ERROR_PIPE_NOT_CONNECTED &&
            channel != &in_) {
            failure_ = ProcessError{ProcessError::IoFailed, windows_error_text(error)};
            end_job();
        } else {
            channel->close();
        }
    } else if (channel == &in_) {
        input_done_ += transferred;
        if (input_done_ >= input_.size()) in_.close();  // end of input for the child
    } else if (channel->sink->size() + transferred > options_.max_output_bytes) {
        failure_ = ProcessError{ProcessError::OutputTooLarge, output_limit_message(options_.max_output_bytes)};
        end_job();
        output_ = {};
    } else {
        channel->sink->append(channel->buffer, transferred);
    }
    return true;
}

// Ends the child and, through the job, everything it started (a grandchild may outlive it).
void ChildRun::end_job() {
    if (job_) TerminateJobObject(job_.get(), 1);
    if (!exited_) {
        TerminateProcess(process_.get(), 1);
        WaitForSingleObject(process_.get(), INFINITE);
        exited_ = true;
    }
}

}  // namespace

void end_child_processes() {
    RunningChildren& all = running_children();
    std::lock_guard lock(all.mutex);
    all.ending = true;
    for (RunningChild& child : all.children) end_child(child);
}

void allow_child_processes() {
    RunningChildren& all = running_children();
    std::lock_guard lock(all.mutex);
    all.ending = false;
}

std::expected<ProcessOutput, ProcessError> run_process(std::string_view program, std::span<const std::string> arguments,
                                                       const ProcessOptions& options) {
    ChildRun run(options);
    if (auto failed = run.start(program, arguments)) return std::unexpected(std::move(*failed));
    run.read();
    run.drain();
    run.grace_over();
    return run.end();
}

std::expected<void, ProcessError> start_detached_process(std::string_view program,
                                                         std::span<const std::string> arguments) {
    {
        RunningChildren& all = running_children();
        std::lock_guard lock(all.mutex);
        if (all.ending) return std::unexpected(ProcessError{ProcessError::Ended, ended_message()});
    }
    auto line = windows_command_line(program, arguments);
    if (!line) return std::unexpected(ProcessError{ProcessError::StartFailed, line.error()});
    std::wstring command_line = widen(*line);
    const std::wstring application = widen(program);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    // No handle inherited; not in a job of ours, so that it outlives the caller.
    if (!CreateProcessW(is_absolute(program) ? application.c_str() : nullptr, command_line.data(), nullptr, nullptr,
                        FALSE, CREATE_UNICODE_ENVIRONMENT, nullptr, nullptr, &startup, &info)) {
        const DWORD code = GetLastError();
        return std::unexpected(ProcessError{ProcessError::StartFailed, windows_error_text(code), is_not_found(code)});
    }
    CloseHandle(info.hThread);
    CloseHandle(info.hProcess);
    return {};
}

HalResult<std::string> system_directory() {
    wchar_t buffer[MAX_PATH + 1];
    const UINT length = GetSystemDirectoryW(buffer, MAX_PATH + 1);
    if (length == 0 || length > MAX_PATH) {
        return std::unexpected(
            HalError::unavailable("dossier système introuvable : " + windows_error_text(GetLastError())));
    }
    return narrow(std::wstring_view(buffer, length));
}

HalResult<std::string> system_program_path(std::string_view name) {
    auto folder = system_directory();
    if (!folder) return std::unexpected(folder.error());
    std::string path = std::move(*folder);
    if (!path.empty() && path.back() != '\\') path += '\\';
    path += name;
    return path;
}

}  // namespace velarin::hal

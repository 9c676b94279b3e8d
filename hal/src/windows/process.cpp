// The Windows side of the child-process runner (the rules of a run are child_run.hpp's): the
// child started by CreateProcessW with a quoted argument vector, its standard streams over
// overlapped named pipes waited for with WaitForMultipleObjects, in a job object that ends it and
// everything it started at a limit or when the run returns; and the detached start.
#include "velarin/hal/process.hpp"

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "child_run.hpp"
#include "velarin/hal/text.hpp"
#include "velarin/hal/windows_error.hpp"

namespace velarin::hal {
namespace {

using Clock = RunClock;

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

// The child of a run: started suspended, put in a job that ends everything in it when its last
// handle closes, made known to the end of the program, then resumed; let go by closing the job,
// which ends whatever it left running.
class WindowsChild final : public ChildProcess {
public:
    explicit WindowsChild(const ProcessOptions& options) : options_(options) {}
    ~WindowsChild() override { release(); }

    std::optional<ProcessError> spawn(std::string_view program, std::span<const std::string> arguments) override;
    void wait_round(std::optional<Clock::time_point> until, ChildRun& run) override;
    bool exited() const override { return exited_; }
    bool reading() const override { return out_.open() || err_.open(); }
    void end() override;
    void end_now() override { end(); }
    void release() override;
    bool ended_on_its_own() const override { return !ended_running_; }
    std::expected<std::uint32_t, ProcessError> exit_code() override;

private:
    bool begin_transfer(Channel& channel, std::string_view input);
    void transferred(Channel& channel, ChildRun& run);
    void seen_ended();

    const ProcessOptions& options_;
    Channel out_, err_, in_;
    Handle process_;
    Handle job_;  // null when the system refused a job: only the child itself can be ended
    bool registered_ = false;
    bool exited_ = false;
    // An end of ours found it still running (its exit code cannot tell); set from the end's
    // thread too.
    std::atomic<bool> ended_running_{false};
};

std::optional<ProcessError> WindowsChild::spawn(std::string_view program, std::span<const std::string> arguments) {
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
    running_children().add(*this);
    registered_ = true;
    ResumeThread(info.hThread);
    CloseHandle(info.hThread);
    return std::nullopt;
}

// Starts the next read or write on a channel; false when the pipe is closed or broken.
bool WindowsChild::begin_transfer(Channel& channel, std::string_view input) {
    BOOL done;
    if (&channel != &in_) {
        done = ReadFile(channel.pipe.get(), channel.buffer, sizeof channel.buffer, nullptr, &channel.overlapped);
    } else {
        const auto size = static_cast<DWORD>(std::min<std::size_t>(input.size(), 65536));
        done = WriteFile(channel.pipe.get(), input.data(), size, nullptr, &channel.overlapped);
    }
    // Finished at once or later, the event is signalled either way.
    if (done || GetLastError() == ERROR_IO_PENDING) {
        channel.pending = true;
        return true;
    }
    return false;
}

// Starts the transfers that are not under way, then waits until one finishes, the child ends or
// `until` comes, and handles what happened.
void WindowsChild::wait_round(std::optional<Clock::time_point> until, ChildRun& run) {
    for (Channel* channel : {&out_, &err_}) {
        if (channel->open() && !channel->pending && !begin_transfer(*channel, {})) channel->close();
    }
    if (in_.open() && !in_.pending && run.input_left().empty()) in_.close();  // end of input for the child
    if (in_.open() && !in_.pending && !begin_transfer(in_, run.input_left())) in_.close();  // it closed its input
    if (exited_ && !reading()) return;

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

    const auto timeout = wait_timeout(until, Clock::now());
    const DWORD result =
        WaitForMultipleObjects(count, waits, FALSE, timeout ? static_cast<DWORD>(timeout->count()) : INFINITE);
    if (result == WAIT_TIMEOUT) return;
    if (result >= WAIT_OBJECT_0 + count) {
        run.fail(last_error(ProcessError::IoFailed));
        return;
    }
    Channel* channel = owners[result - WAIT_OBJECT_0];
    if (channel == nullptr) {
        seen_ended();
        return;
    }
    transferred(*channel, run);
}

// Handles the transfer that finished on `channel`.
void WindowsChild::transferred(Channel& channel, ChildRun& run) {
    DWORD count = 0;
    const BOOL ok = GetOverlappedResult(channel.pipe.get(), &channel.overlapped, &count, FALSE);
    channel.pending = false;
    if (!ok) {
        const DWORD error = GetLastError();
        if (error != ERROR_BROKEN_PIPE && error != ERROR_NO_DATA && error != ERROR_PIPE_NOT_CONNECTED &&
            &channel != &in_) {
            run.fail(ProcessError{ProcessError::IoFailed, windows_error_text(error)});
        } else {
            channel.close();
        }
    } else if (&channel == &in_) {
        run.input_written(count);
        if (run.input_left().empty()) in_.close();  // end of input for the child
    } else {
        run.output_read(&channel == &out_ ? OutputStream::Output : OutputStream::Error,
                        std::string_view(channel.buffer, count));
    }
}

// Ends the child and, through the job, everything it started (a grandchild may outlive it), without
// waiting: the process is seen to end in a later round, or in release.
void WindowsChild::end() {
    if (!process_) return;
    if (WaitForSingleObject(process_.get(), 0) != WAIT_OBJECT_0) ended_running_ = true;
    if (job_) TerminateJobObject(job_.get(), 1);
    TerminateProcess(process_.get(), 1);
}

void WindowsChild::seen_ended() {
    exited_ = true;
    in_.close();  // nobody is left to read it
}

// A child that was ended is waited for, the end of the program no longer knows it, then the job's
// last handle is closed, which ends whatever the child left running.
void WindowsChild::release() {
    out_.close();
    err_.close();
    in_.close();
    if (process_ && !exited_) {
        WaitForSingleObject(process_.get(), INFINITE);
        seen_ended();
    }
    if (registered_) {
        running_children().remove(*this);
        registered_ = false;
    }
    job_.reset();
}

std::expected<std::uint32_t, ProcessError> WindowsChild::exit_code() {
    DWORD code = 0;
    if (!GetExitCodeProcess(process_.get(), &code)) return std::unexpected(last_error(ProcessError::IoFailed));
    return code;
}

}  // namespace

// What a run leaves running is ended when it returns (its job closes): nothing is left.
void end_left_children() {}

std::unique_ptr<ChildProcess> make_child_process(const ProcessOptions& options) {
    return std::make_unique<WindowsChild>(options);
}

std::expected<void, ProcessError> start_detached_process(std::string_view program,
                                                         std::span<const std::string> arguments) {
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

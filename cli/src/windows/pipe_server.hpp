// The service's named-pipe server: one instance, one connection at a time, overlapped I/O so
// that a stop request or a silent client never blocks it.
#pragma once

#include "serving.hpp"
#include "windows/win_util.hpp"

#include <atomic>
#include <chrono>
#include <expected>
#include <string>

namespace velarin::cli::win {

inline constexpr wchar_t PIPE_PATH[] = L"\\\\.\\pipe\\VelarinHal";

// Full access for LocalSystem and the Administrators group, nothing for anyone else.
inline constexpr wchar_t PIPE_SECURITY[] = L"D:P(A;;GA;;;SY)(A;;GA;;;BA)";

struct PipeServerOptions {
    std::wstring path = PIPE_PATH;
    std::chrono::milliseconds io_limit = CLIENT_IO_LIMIT;
};

class PipeServer {
public:
    // Creates the I/O event and the single pipe instance. Fails with the system error code,
    // also when another process created a pipe of that name first.
    static std::expected<PipeServer, DWORD> create(PipeServerOptions options = {});

    // Serves clients one after the other until `stop_flag` is set or `stop_event` is signalled.
    // A connection in progress is abandoned when the stop event is signalled.
    void serve(HANDLE stop_event, const std::atomic<bool>& stop_flag, const RequestHandler& handler);

private:
    PipeServer(PipeServerOptions options, Handle event, Handle pipe)
        : options_(std::move(options)), event_(std::move(event)), pipe_(std::move(pipe)) {}

    // An overlapped record on the (reset) I/O event, for the next operation on the pipe.
    OVERLAPPED fresh_overlapped();
    DWORD io_limit_ms() const { return static_cast<DWORD>(options_.io_limit.count()); }
    enum class Wait { Done, Failed, Abandoned };
    // Waits up to `limit_ms` for the operation started with `ov`, or until the stop event.
    // An abandoned operation is cancelled, and over, when this returns.
    Wait finish(OVERLAPPED& ov, DWORD& transferred, DWORD limit_ms);
    enum class Connect { Connected, Stopped, Failed };
    Connect connect();
    void serve_connection(const RequestHandler& handler);
    bool send_reply(const std::string& reply);
    void wait_for_client_to_finish();

    PipeServerOptions options_;
    Handle event_;
    Handle pipe_;
    HANDLE stop_event_ = nullptr;
};

}  // namespace velarin::cli::win

#include "windows/pipe_server.hpp"

#include <sddl.h>

#include <algorithm>

namespace velarin::cli::win {
namespace {

// Pause after a connect that failed, doubling from 50 ms up to 5 s while failures repeat.
DWORD backoff_ms(unsigned failures) {
    constexpr DWORD first = 50, most = 5000;
    DWORD delay = first;
    for (unsigned i = 1; i < failures && delay < most; ++i) delay *= 2;
    return std::min(delay, most);
}

}  // namespace

std::expected<PipeServer, DWORD> PipeServer::create(PipeServerOptions options) {
    Handle event(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    if (!event) return std::unexpected(GetLastError());

    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(PIPE_SECURITY, SDDL_REVISION_1, &descriptor, nullptr))
        return std::unexpected(GetLastError());
    SECURITY_ATTRIBUTES attributes{sizeof(attributes), descriptor, FALSE};
    const DWORD size = static_cast<DWORD>(REQUEST_BUFFER_SIZE);
    Handle pipe(CreateNamedPipeW(
        options.path.c_str(), PIPE_ACCESS_DUPLEX | FILE_FLAG_OVERLAPPED | FILE_FLAG_FIRST_PIPE_INSTANCE,
        PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT | PIPE_REJECT_REMOTE_CLIENTS, 1, size, size, 0, &attributes));
    const DWORD pipe_error = GetLastError();
    LocalFree(descriptor);
    if (!pipe) return std::unexpected(pipe_error);
    return PipeServer(std::move(options), std::move(event), std::move(pipe));
}

void PipeServer::serve(HANDLE stop_event, const std::atomic<bool>& stop_flag, const RequestHandler& handler) {
    stop_event_ = stop_event;
    unsigned failures = 0;
    while (!stop_flag.load()) {
        if (failures > 0 && WaitForSingleObject(stop_event_, backoff_ms(failures)) != WAIT_TIMEOUT) break;
        const Connect connected = connect();
        if (connected == Connect::Stopped) break;
        // A failed connect is served like a connection: a client that is already gone makes
        // the read fail. Repeated failures are spaced out instead of spinning.
        failures = connected == Connect::Failed ? failures + 1 : 0;
        serve_connection(handler);
        DisconnectNamedPipe(pipe_.get());
    }
}

OVERLAPPED PipeServer::fresh_overlapped() {
    ResetEvent(event_.get());
    OVERLAPPED ov{};
    ov.hEvent = event_.get();
    return ov;
}

PipeServer::Connect PipeServer::connect() {
    OVERLAPPED ov = fresh_overlapped();
    if (ConnectNamedPipe(pipe_.get(), &ov)) return Connect::Connected;
    const DWORD error = GetLastError();
    if (error == ERROR_PIPE_CONNECTED) return Connect::Connected;
    if (error != ERROR_IO_PENDING) return Connect::Failed;

    HANDLE handles[2] = {event_.get(), stop_event_};
    if (WaitForMultipleObjects(2, handles, FALSE, INFINITE) == WAIT_OBJECT_0) return Connect::Connected;
    // Stopped (or the wait failed): the pending connect must be over before `ov` goes away.
    DWORD ignored = 0;
    CancelIoEx(pipe_.get(), &ov);
    GetOverlappedResult(pipe_.get(), &ov, &ignored, TRUE);
    return Connect::Stopped;
}

PipeServer::Wait PipeServer::finish(OVERLAPPED& ov, DWORD& transferred, DWORD limit_ms) {
    HANDLE handles[2] = {event_.get(), stop_event_};
    if (WaitForMultipleObjects(2, handles, FALSE, limit_ms) == WAIT_OBJECT_0)
        return GetOverlappedResult(pipe_.get(), &ov, &transferred, FALSE) ? Wait::Done : Wait::Failed;
    CancelIoEx(pipe_.get(), &ov);
    GetOverlappedResult(pipe_.get(), &ov, &transferred, TRUE);
    return Wait::Abandoned;
}

void PipeServer::serve_connection(const RequestHandler& handler) {
    std::string request(REQUEST_BUFFER_SIZE, '\0');
    OVERLAPPED ov = fresh_overlapped();
    if (!ReadFile(pipe_.get(), request.data(), static_cast<DWORD>(request.size()), nullptr, &ov) &&
        GetLastError() != ERROR_IO_PENDING)
        return;
    DWORD read = 0;
    if (finish(ov, read, io_limit_ms()) != Wait::Done) return;
    request.resize(read);

    if (!send_reply(handler(request) + '\n')) return;
    wait_for_client_to_finish();
}

bool PipeServer::send_reply(const std::string& reply) {
    OVERLAPPED ov = fresh_overlapped();
    if (!WriteFile(pipe_.get(), reply.data(), static_cast<DWORD>(reply.size()), nullptr, &ov) &&
        GetLastError() != ERROR_IO_PENDING)
        return false;
    DWORD written = 0;
    return finish(ov, written, io_limit_ms()) == Wait::Done && written == reply.size();
}

// The flush of the reply: the client reads its one reply line and closes its end, so the
// exchange is over when a read sees the pipe broken. Unlike FlushFileBuffers this wait is
// overlapped, so it is bounded by the I/O limit and ended by a stop request. Bytes the client
// sent beyond the first read are discarded meanwhile.
void PipeServer::wait_for_client_to_finish() {
    const ULONGLONG deadline = GetTickCount64() + io_limit_ms();
    char scratch[512];
    for (ULONGLONG now = GetTickCount64(); now < deadline; now = GetTickCount64()) {
        OVERLAPPED ov = fresh_overlapped();
        if (!ReadFile(pipe_.get(), scratch, sizeof(scratch), nullptr, &ov) && GetLastError() != ERROR_IO_PENDING)
            return;
        DWORD got = 0;
        if (finish(ov, got, static_cast<DWORD>(deadline - now)) != Wait::Done) return;
    }
}

}  // namespace velarin::cli::win

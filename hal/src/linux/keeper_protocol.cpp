// What the program and its keepers say to each other (keeper_protocol.hpp): the request of a run
// and the messages with descriptors. Compiled into the library and into the keeper program.
#include "linux/keeper_protocol.hpp"

#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace velarin::hal::keeper {
namespace {

void put_count(std::string& out, std::uint32_t count) {
    out.append(reinterpret_cast<const char*>(&count), sizeof count);
}

void put_text(std::string& out, std::string_view text) {
    out.append(text);
    out.push_back('\0');
}

}  // namespace

std::string encode_request(std::string_view program, std::span<const std::string> arguments,
                           const char* const* environment) {
    std::uint32_t entries = 0;
    while (environment != nullptr && environment[entries] != nullptr) ++entries;
    std::string out;
    put_count(out, static_cast<std::uint32_t>(arguments.size()));
    put_count(out, entries);
    put_text(out, program);
    for (const auto& argument : arguments) put_text(out, argument);
    for (std::uint32_t i = 0; i < entries; ++i) put_text(out, environment[i]);
    return out;
}

std::optional<RunRequest> decode_request(std::string_view bytes) {
    std::uint32_t counts[2];
    if (bytes.size() < sizeof counts) return std::nullopt;
    std::memcpy(counts, bytes.data(), sizeof counts);
    bytes.remove_prefix(sizeof counts);
    const auto next = [&]() -> std::optional<std::string> {
        const std::size_t end = bytes.find('\0');
        if (end == std::string_view::npos) return std::nullopt;
        std::string text(bytes.substr(0, end));
        bytes.remove_prefix(end + 1);
        return text;
    };
    RunRequest request;
    auto program = next();
    if (!program) return std::nullopt;
    request.program = std::move(*program);
    for (std::uint32_t i = 0; i < counts[0]; ++i) {
        auto argument = next();
        if (!argument) return std::nullopt;
        request.arguments.push_back(std::move(*argument));
    }
    for (std::uint32_t i = 0; i < counts[1]; ++i) {
        auto entry = next();
        if (!entry) return std::nullopt;
        request.environment.push_back(std::move(*entry));
    }
    if (!bytes.empty()) return std::nullopt;
    return request;
}

bool send_message(int socket, const void* data, std::size_t size, std::span<const int> descriptors, bool wait) {
    iovec part{const_cast<void*>(data), size};
    msghdr message{};
    message.msg_iov = &part;
    message.msg_iovlen = 1;
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int) * kRunDescriptors)];
    if (!descriptors.empty()) {
        const std::size_t bytes = sizeof(int) * descriptors.size();
        if (bytes > sizeof(int) * kRunDescriptors) return false;
        message.msg_control = control;
        message.msg_controllen = CMSG_SPACE(bytes);
        cmsghdr* header = CMSG_FIRSTHDR(&message);
        header->cmsg_level = SOL_SOCKET;
        header->cmsg_type = SCM_RIGHTS;
        header->cmsg_len = CMSG_LEN(bytes);
        std::memcpy(CMSG_DATA(header), descriptors.data(), bytes);
    }
    ssize_t sent;
    while ((sent = ::sendmsg(socket, &message, MSG_NOSIGNAL | (wait ? 0 : MSG_DONTWAIT))) < 0 && errno == EINTR) {
    }
    return sent == static_cast<ssize_t>(size);
}

ssize_t receive_message(int socket, void* data, std::size_t size, std::span<int> descriptors, bool wait) {
    for (int& descriptor : descriptors) descriptor = -1;
    iovec part{data, size};
    msghdr message{};
    message.msg_iov = &part;
    message.msg_iovlen = 1;
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int) * kRunDescriptors)];
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    ssize_t got;
    while ((got = ::recvmsg(socket, &message, MSG_CMSG_CLOEXEC | (wait ? 0 : MSG_DONTWAIT))) < 0 && errno == EINTR) {
    }
    if (got < 0) return got;
    std::size_t kept = 0;
    for (cmsghdr* header = CMSG_FIRSTHDR(&message); header != nullptr; header = CMSG_NXTHDR(&message, header)) {
        if (header->cmsg_level != SOL_SOCKET || header->cmsg_type != SCM_RIGHTS) continue;
        const std::size_t count = (header->cmsg_len - CMSG_LEN(0)) / sizeof(int);
        for (std::size_t i = 0; i < count; ++i) {
            int descriptor;
            std::memcpy(&descriptor, CMSG_DATA(header) + i * sizeof(int), sizeof descriptor);
            if (kept < descriptors.size()) {
                descriptors[kept++] = descriptor;
            } else {
                ::close(descriptor);  // more than asked for
            }
        }
    }
    return got;
}

}  // namespace velarin::hal::keeper

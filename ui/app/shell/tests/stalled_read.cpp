// A stalled or slow file without a file system of its own, for the end's tests, the test of the
// hung reads' figures and bench/end-request.sh: loaded into the desktop program with LD_PRELOAD,
// it makes every read of a file take a given time, or never return, as a sysfs attribute behind a
// hung driver does.
// The program's other reads are untouched, and the file stays the regular file it is.
//
//   VELARIN_STALL_FILE  the end of the file's path (default "intel-rapl:0/energy_uj", the
//                       package energy counter); several, separated by commas, stall each
//   VELARIN_STALL_MS    how long each read of it takes, in milliseconds; "never" (the default):
//                       it never returns
//   VELARIN_STALL_MARK  a file created when the first such read begins (not created when unset)
//
// Writes can be slowed too, each file by its own time (a firmware call, a disk that lags):
//
//   VELARIN_STALL_WRITES      "END=MS" or "END=MSxCOUNT", separated by commas: each write of a
//                             file whose path ends with END takes MS milliseconds more (the first
//                             COUNT writes of such files only, when COUNT is given)
//   VELARIN_STALL_WRITE_MARK  a file created when the first slowed write of the first such file
//                             begins
//
// The file is recognised when it is opened (open, openat and their 64-bit names); its reads
// (read, pread and theirs) and writes (write, pwrite and theirs) then wait before being done for
// real, until it is closed.
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/types.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int kKeptDescriptors = 4096;
std::atomic<bool> g_stalled[kKeptDescriptors];
std::atomic<bool> g_marked{false};
// The rule of VELARIN_STALL_WRITES that each open file's writes follow (its position from 1; 0:
// none), and how many writes each rule has slowed.
constexpr int kWriteRules = 8;
std::atomic<int> g_write_rule[kKeptDescriptors];
std::atomic<long> g_writes_slowed[kWriteRules];
std::atomic<bool> g_write_marked{false};

template <class F>
F next(const char* name) {
    return reinterpret_cast<F>(::dlsym(RTLD_NEXT, name));
}

using OpenFunction = int (*)(const char*, int, ...);
OpenFunction real_open() {
    static const auto real = next<OpenFunction>("open");
    return real;
}

bool is_stalled_path(const char* path) {
    if (path == nullptr) return false;
    const char* chosen = std::getenv("VELARIN_STALL_FILE");
    const char* suffixes = chosen != nullptr && *chosen != '\0' ? chosen : "intel-rapl:0/energy_uj";
    const std::size_t length = std::strlen(path);
    for (const char* suffix = suffixes; *suffix != '\0';) {
        const char* comma = std::strchr(suffix, ',');
        const std::size_t ending = comma != nullptr ? static_cast<std::size_t>(comma - suffix) : std::strlen(suffix);
        if (ending > 0 && length >= ending && std::strncmp(path + length - ending, suffix, ending) == 0) return true;
        if (comma == nullptr) break;
        suffix = comma + 1;
    }
    return false;
}

bool ends_with(const char* path, const char* end, std::size_t length) {
    const std::size_t size = std::strlen(path);
    return length > 0 && size >= length && std::strncmp(path + size - length, end, length) == 0;
}

// One rule of VELARIN_STALL_WRITES: where its text begins, and its parts.
struct WriteRule {
    const char* end = nullptr;
    std::size_t end_length = 0;
    long milliseconds = 0;
    long count = -1;  // every write
};

// The `index`-th rule (from 0), when there is one.
bool write_rule(int index, WriteRule& rule) {
    const char* rules = std::getenv("VELARIN_STALL_WRITES");
    if (rules == nullptr) return false;
    const char* at = rules;
    for (int i = 0; i < index; ++i) {
        at = std::strchr(at, ',');
        if (at == nullptr) return false;
        ++at;
    }
    const char* equals = std::strchr(at, '=');
    const char* comma = std::strchr(at, ',');
    if (equals == nullptr || (comma != nullptr && comma < equals)) return false;
    rule.end = at;
    rule.end_length = static_cast<std::size_t>(equals - at);
    char* after = nullptr;
    rule.milliseconds = std::strtol(equals + 1, &after, 10);
    rule.count = after != nullptr && *after == 'x' ? std::strtol(after + 1, nullptr, 10) : -1;
    return true;
}

int write_rule_of(const char* path) {
    if (path == nullptr) return 0;
    WriteRule rule;
    for (int index = 0; index < kWriteRules && write_rule(index, rule); ++index) {
        if (ends_with(path, rule.end, rule.end_length)) return index + 1;
    }
    return 0;
}

int note_open(int fd, const char* path) {
    if (fd >= 0 && fd < kKeptDescriptors) {
        g_stalled[fd].store(is_stalled_path(path));
        g_write_rule[fd].store(write_rule_of(path));
    }
    return fd;
}

void mark_first_stall() {
    const char* mark = std::getenv("VELARIN_STALL_MARK");
    if (mark == nullptr || *mark == '\0' || g_marked.exchange(true)) return;
    const int fd = real_open()(mark, O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    if (fd >= 0) ::close(fd);
}

void sleep_for(long milliseconds) {
    timespec left{milliseconds / 1000, (milliseconds % 1000) * 1000000L};
    while (::nanosleep(&left, &left) != 0 && errno == EINTR) {
    }
}

// Sleeps for the read's time, through signals; forever when no time is given.
void wait_as_the_file_does(int fd) {
    if (fd < 0 || fd >= kKeptDescriptors || !g_stalled[fd].load()) return;
    const int saved = errno;
    mark_first_stall();
    const char* ms = std::getenv("VELARIN_STALL_MS");
    const long milliseconds = ms != nullptr && *ms != '\0' && std::strcmp(ms, "never") != 0 ? std::atol(ms) : -1;
    if (milliseconds < 0) {
        for (;;) ::pause();
    }
    timespec left{milliseconds / 1000, (milliseconds % 1000) * 1000000L};
    while (::nanosleep(&left, &left) != 0 && errno == EINTR) {
    }
    errno = saved;
}

// Slows a write as its rule says.
void write_as_the_file_does(int fd) {
    if (fd < 0 || fd >= kKeptDescriptors) return;
    const int index = g_write_rule[fd].load() - 1;
    WriteRule rule;
    if (index < 0 || !write_rule(index, rule)) return;
    if (rule.count >= 0 && g_writes_slowed[index].fetch_add(1) >= rule.count) return;
    const int saved = errno;
    if (index == 0 && !g_write_marked.exchange(true)) {
        const char* mark = std::getenv("VELARIN_STALL_WRITE_MARK");
        if (mark != nullptr && *mark != '\0') {
            const int marked = real_open()(mark, O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
            if (marked >= 0) ::close(marked);
        }
    }
    sleep_for(rule.milliseconds);
    errno = saved;
}

// The mode argument, present when the flags create a file.
mode_t mode_of(int flags, std::va_list arguments) {
    const bool creates = (flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE;
    return creates ? static_cast<mode_t>(va_arg(arguments, int)) : 0;
}

}  // namespace

extern "C" {

int open(const char* path, int flags, ...) {
    std::va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = mode_of(flags, arguments);
    va_end(arguments);
    return note_open(real_open()(path, flags, mode), path);
}

int open64(const char* path, int flags, ...) {
    std::va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = mode_of(flags, arguments);
    va_end(arguments);
    static const auto real = next<OpenFunction>("open64");
    return note_open(real(path, flags, mode), path);
}

int openat(int folder, const char* path, int flags, ...) {
    std::va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = mode_of(flags, arguments);
    va_end(arguments);
    static const auto real = next<int (*)(int, const char*, int, ...)>("openat");
    return note_open(real(folder, path, flags, mode), path);
}

int openat64(int folder, const char* path, int flags, ...) {
    std::va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = mode_of(flags, arguments);
    va_end(arguments);
    static const auto real = next<int (*)(int, const char*, int, ...)>("openat64");
    return note_open(real(folder, path, flags, mode), path);
}

int close(int fd) {
    static const auto real = next<int (*)(int)>("close");
    if (fd >= 0 && fd < kKeptDescriptors) {
        g_stalled[fd].store(false);
        g_write_rule[fd].store(0);
    }
    return real(fd);
}

ssize_t write(int fd, const void* buffer, size_t size) {
    static const auto real = next<ssize_t (*)(int, const void*, size_t)>("write");
    write_as_the_file_does(fd);
    return real(fd, buffer, size);
}

ssize_t pwrite(int fd, const void* buffer, size_t size, off_t offset) {
    static const auto real = next<ssize_t (*)(int, const void*, size_t, off_t)>("pwrite");
    write_as_the_file_does(fd);
    return real(fd, buffer, size, offset);
}

ssize_t pwrite64(int fd, const void* buffer, size_t size, off64_t offset) {
    static const auto real = next<ssize_t (*)(int, const void*, size_t, off64_t)>("pwrite64");
    write_as_the_file_does(fd);
    return real(fd, buffer, size, offset);
}

ssize_t read(int fd, void* buffer, size_t size) {
    static const auto real = next<ssize_t (*)(int, void*, size_t)>("read");
    wait_as_the_file_does(fd);
    return real(fd, buffer, size);
}

ssize_t pread(int fd, void* buffer, size_t size, off_t offset) {
    static const auto real = next<ssize_t (*)(int, void*, size_t, off_t)>("pread");
    wait_as_the_file_does(fd);
    return real(fd, buffer, size, offset);
}

ssize_t pread64(int fd, void* buffer, size_t size, off64_t offset) {
    static const auto real = next<ssize_t (*)(int, void*, size_t, off64_t)>("pread64");
    wait_as_the_file_does(fd);
    return real(fd, buffer, size, offset);
}

}  // extern "C"

#include "velarin/ui/desktop/memory_release.hpp"

#include <elf.h>
#include <link.h>
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace velarin::ui {

void give_back_free_heap() { malloc_trim(0); }

namespace {

struct Walk {
    std::span<const std::string_view> names;
    std::string_view program;  // the program's own path (the loader names it "")
    std::uintptr_t page = 4096;
    std::size_t released = 0;
};

// Whether the object's code holds relocations (its loader then wrote copies of those pages).
bool has_text_relocations(const dl_phdr_info& info) {
    for (ElfW(Half) i = 0; i < info.dlpi_phnum; ++i) {
        const ElfW(Phdr)& header = info.dlpi_phdr[i];
        if (header.p_type != PT_DYNAMIC) continue;
        const auto* entry = reinterpret_cast<const ElfW(Dyn)*>(info.dlpi_addr + header.p_vaddr);
        for (; entry->d_tag != DT_NULL; ++entry) {
            if (entry->d_tag == DT_TEXTREL) return true;
            if (entry->d_tag == DT_FLAGS && (entry->d_un.d_val & DF_TEXTREL) != 0) return true;
        }
    }
    return false;
}

int release_object(dl_phdr_info* info, std::size_t, void* data) {
    auto& walk = *static_cast<Walk*>(data);
    const std::string_view path =
        info->dlpi_name == nullptr || info->dlpi_name[0] == '\0' ? walk.program : std::string_view(info->dlpi_name);
    if (!library_named(path, walk.names) || has_text_relocations(*info)) return 0;
    // The object's own headers lie in its first read-only page: copied first, so that the walk
    // does not read back a page it has just released.
    const ElfW(Addr) base = info->dlpi_addr;
    std::vector<ElfW(Phdr)> segments;
    for (ElfW(Half) i = 0; i < info->dlpi_phnum; ++i) {
        if (info->dlpi_phdr[i].p_type == PT_LOAD) segments.push_back(info->dlpi_phdr[i]);
    }
    const std::uintptr_t mask = walk.page - 1;
    // Every page a writable segment touches is kept: it may hold written data beside read-only
    // bytes. `from` and `to` come in to leave those pages out.
    const auto leave_writable = [&](std::uintptr_t& from, std::uintptr_t& to) {
        for (const ElfW(Phdr) & segment : segments) {
            if ((segment.p_flags & PF_W) == 0) continue;
            const std::uintptr_t start = (base + segment.p_vaddr) & ~mask;
            const std::uintptr_t end = (base + segment.p_vaddr + segment.p_memsz + mask) & ~mask;
            if (start >= to || end <= from) continue;
            if (start > from)
                to = start;
            else
                from = std::min(end, to);
        }
    };
    for (const ElfW(Phdr) & segment : segments) {
        if ((segment.p_flags & PF_W) != 0) continue;
        std::uintptr_t from = (base + segment.p_vaddr) & ~mask;
        std::uintptr_t to = (base + segment.p_vaddr + segment.p_memsz + mask) & ~mask;
        leave_writable(from, to);
        if (to <= from) continue;
        if (madvise(reinterpret_cast<void*>(from), to - from, MADV_DONTNEED) == 0) walk.released += to - from;
    }
    return 0;
}

}  // namespace

std::size_t release_library_pages(std::span<const std::string_view> names) {
    char program[4096] = {};
    const ssize_t length = readlink("/proc/self/exe", program, sizeof(program) - 1);
    Walk walk{names, std::string_view(program, length > 0 ? static_cast<std::size_t>(length) : 0)};
    if (const long page = sysconf(_SC_PAGESIZE); page > 0) walk.page = static_cast<std::uintptr_t>(page);
    dl_iterate_phdr(release_object, &walk);
    return walk.released;
}

}  // namespace velarin::ui

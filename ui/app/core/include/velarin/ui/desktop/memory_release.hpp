// Memory the program gives back to the system while no window of its own is on screen: what its
// heap holds free, and the resident pages of the libraries (and of the program itself) whose code
// it runs little of, or none, in the notification area.
//
// A library's code and read-only data are pages of its file: taken out of the program's resident
// memory, they stay in the system's file cache (Windows: its standby list), from which the next
// use brings each page back at once, without a read from the disk. Pages the program writes (data,
// relocations, the heap) are never taken. A page the program still uses comes back at its next
// use: what the notification area and the monitoring run every few seconds comes back within
// those seconds and stays, the rest (the start-up's code, the window's toolkit, text shaping)
// stays out until the window shows again. Only such libraries are named, never the whole program:
// a page taken out only to come back would move the figure, not the memory.
//
// Linux: the loaded objects' read-only segments (the loader's list, walked under its lock, so
// that none is unloaded meanwhile), each whole page of them dropped from the program's page tables
// (MADV_DONTNEED on a private file mapping that holds no copied page: a later access maps the
// file's page again). madvise(MADV_PAGEOUT) would not do: it leaves alone a page another process
// maps too, and the file pages of a library the user cannot write. An object with relocations in
// its code (copied pages there) is left alone.
// Windows: each named module's regions taken out of the working set (VirtualUnlock on pages that
// are not locked), as the system itself does when it trims a working set.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

namespace velarin::ui {

// Gives what the heap holds free back to the system: the allocator would otherwise keep what a
// released window freed for the program's next allocations, which a program in the notification
// area does not make.
void give_back_free_heap();

// Takes the resident pages of code and read-only data of every loaded library whose path holds
// one of `names` (compared without regard to case, '\' read as '/') out of the program's resident
// memory. Returns how many bytes of address range were given back (resident or not).
std::size_t release_library_pages(std::span<const std::string_view> names);

// Whether `path` holds one of `names`, compared as release_library_pages compares them.
bool library_named(std::string_view path, std::span<const std::string_view> names);

}  // namespace velarin::ui

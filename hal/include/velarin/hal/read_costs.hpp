// What a bench counts of the readings' cost (bench/costs.sh, through the desktop program's
// VELARIN_COSTS): the processor time of the calling thread, and the part of it that its file
// reads took (the system making the content of a /proc or /sys file, on Linux). A read of the
// processor time is a system call; the file reads are timed on the steady clock instead, which
// costs next to nothing: a read that answers at once does not sleep, so its time is processor
// time.
#pragma once

#include <cstdint>

namespace velarin::hal {

// The processor time the calling thread has run so far, in nanoseconds.
std::int64_t thread_processor_ns();

// Starts counting, for every thread, the time of its file reads. Off until then, so that a read
// costs nothing more; it stays on for the rest of the run.
void count_file_reads();

// The time the calling thread has spent in file reads while they were counted, in nanoseconds (0
// where the readings are no file reads).
std::int64_t thread_file_read_ns();

}  // namespace velarin::hal

// Where the desktop program's processor time goes, counted by the program itself for
// bench/costs.sh when VELARIN_COSTS is set in the environment: for each part of its work, the
// time of the thread that did it and how many times it ran. Until the counting is started
// nothing is counted and no clock is read. A part that may sleep (a source's read, a frame's
// steps) counts the thread's processor time (the system's count, a system call to read); a part
// that never sleeps (the beat, a window's property write, a curve's drawing, a file read) is timed
// on the steady clock, which costs next to nothing to read and, for such a part, gives the same.
//
// The reading threads count each source's reads whole and the file reads within them (the rest
// is the reading of their content), and the hand-over of each second; the window's thread counts
// its beat (the readings taken in, the figures and texts made, the window's properties written
// with the bindings those writes set off), the overlay and tooltip update, and each frame's steps
// (layout, the scene's update with the curves' pictures apart, the painting, the hand-over to
// the display).
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

#include "velarin/ui/monitor/turns.hpp"

namespace velarin::ui {

// The parts counted, each with its name in the counts' line.
#define VELARIN_COST_PARTS(X)                                                              \
    X(HandOver, "handover")      /* a second's readings put together and sent */           \
    X(Beat, "beat")              /* the window's beat, whole */                            \
    X(Intake, "intake")          /* its readings taken into the histories */               \
    X(BeatWrites, "beat.writes") /* its property writes, with the bindings they set off */ \
    X(Overlay, "overlay")        /* the overlay and tooltip update, whole */               \
    X(OverlayWrites, "overlay.writes")                                                     \
    X(Writes, "writes") /* every property or model write of a window */                    \
    X(Layout, "layout") /* a frame's polish (layouts) and hover delivery */                \
    X(Scene, "scene")   /* a frame's update of the scene from the items */                 \
    X(Curves, "curves") /* the curves' pictures within it */                               \
    X(Paint, "paint")   /* a frame's painting */                                           \
    X(Flush, "flush")   /* a frame handed to the display */

enum class CostPart : std::uint8_t {
#define VELARIN_COST_PART_ENUM(part, name) part,
    VELARIN_COST_PARTS(VELARIN_COST_PART_ENUM)
#undef VELARIN_COST_PART_ENUM
};

class CostCounts {
public:
    // Starts the counting for the rest of the run.
    static void start();
    static bool on();

    // One stretch of `part`, of `ns` nanoseconds of processor time.
    static void add(CostPart part, std::int64_t ns);
    // One read of `source`: `whole_ns` of processor time, `files_ns` of it in file reads.
    static void add_read(ReadingSource source, std::int64_t whole_ns, std::int64_t files_ns);
    // The processor time counted so far for `part`.
    static std::int64_t total(CostPart part);

    // The counts so far, on one line: "coûts : <ms on the steady clock> <name>=<ns>/<times> …",
    // with "read.<source>" and "files.<source>" for each source.
    static std::string line();
};

// Counts the processor time of the current thread from its making to its end into `part`, while
// the counting is on. A stretch that never sleeps (a window's property write) can be timed on the
// steady clock instead (`Clock::Steady`), whose reading costs next to nothing where the thread's
// processor time is a system call.
class CostScope {
public:
    enum class Clock : bool { Processor, Steady };
    explicit CostScope(CostPart part, Clock clock = Clock::Processor);
    ~CostScope();
    CostScope(const CostScope&) = delete;
    CostScope& operator=(const CostScope&) = delete;

private:
    CostPart part_;
    Clock clock_;
    std::int64_t began_;
};

}  // namespace velarin::ui

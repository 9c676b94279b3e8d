// The desktop frame counter: a thread that counts the frames the desktop composes on the
// primary display (DXGI desktop duplication on Windows) and sends, about once a second, the
// frame rate of the past second on a channel for the overlay. Where desktop duplication is not
// available (any system but Windows) its set-up fails and no rate is ever sent.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>

#include "velarin/ui/monitor/channel.hpp"
#include "velarin/ui/monitor/worker.hpp"

namespace velarin::ui {

// Where the frames come from. Used on one thread only, the one that opened it.
class FrameSource {
public:
    enum class Acquired : std::uint8_t {
        Frame,       // a frame came; `accumulated` frames were presented since the last one
        AccessLost,  // the duplication is gone (display mode change …): set up again
        Nothing,     // the wait timed out (a still desktop) or failed otherwise
    };
    struct Acquire {
        Acquired result = Acquired::Nothing;
        std::uint32_t accumulated = 0;
    };

    virtual ~FrameSource() = default;
    // Sets up the duplication of the primary display; false when that is not possible.
    virtual bool open() = 0;
    // Waits up to `timeout` for the next frame.
    virtual Acquire acquire_next_frame(std::chrono::milliseconds timeout) = 0;
    // Gives the acquired frame back; false when that fails.
    virtual bool release_frame() = 0;
    // Lets the duplication go (nothing when none is open).
    virtual void close() = 0;
};

// Windows: DXGI desktop duplication through Direct3D 11. Elsewhere: a source that never opens.
std::unique_ptr<FrameSource> platform_frame_source();

inline constexpr std::chrono::milliseconds kFrameWaitTimeout{100};
inline constexpr std::chrono::seconds kFrameRestartPause{1};

// The count after a frame that reports `accumulated` presented frames: 0 counts as 1; the count
// saturates at the largest 32-bit value.
std::uint32_t add_frames(std::uint32_t count, std::uint32_t accumulated);

// Frames per second over a window of `elapsed_seconds`: count / max(elapsed, 1.1920929e-7)
// in 32-bit floating point, rounded half away from zero and saturated to 0..4294967295 (a
// negative or not-a-number result gives 0).
std::uint32_t frame_rate(std::uint32_t count, float elapsed_seconds);

// Sets the source up and counts its frames, sending each whole second's rate, until a set-up
// fails, the receiver is gone or a stop is requested. After a lost duplication, or a frame that
// cannot be given back, the current count is dropped and the set-up is tried again after 1 s.
void count_desktop_frames(FrameSource& source, Sender<std::uint32_t>& rates, StopSignal& stop);

}  // namespace velarin::ui

#include "velarin/ui/monitor/frame_counter.hpp"

#include <cmath>
#include <limits>

namespace velarin::ui {

std::uint32_t add_frames(std::uint32_t count, std::uint32_t accumulated) {
    const std::uint32_t added = accumulated == 0 ? 1 : accumulated;
    const std::uint32_t room = std::numeric_limits<std::uint32_t>::max() - count;
    return added > room ? std::numeric_limits<std::uint32_t>::max() : count + added;
}

std::uint32_t frame_rate(std::uint32_t count, float elapsed_seconds) {
    const float seconds = std::fmax(elapsed_seconds, std::numeric_limits<float>::epsilon());
    const float rate = std::round(static_cast<float>(count) / seconds);
    if (!(rate > 0.0F)) return 0;  // negative, zero or not a number
    if (rate >= 4294967296.0F) return std::numeric_limits<std::uint32_t>::max();
    return static_cast<std::uint32_t>(rate);
}

void count_desktop_frames(FrameSource& source, Sender<std::uint32_t>& rates, StopSignal& stop) {
    while (!stop.stop_requested()) {
        if (!source.open()) return;
        std::uint32_t count = 0;
        MonitorTimePoint window_start = stop.now();
        bool restart = false;
        while (!restart && !stop.stop_requested()) {
            const auto acquired = source.acquire_next_frame(kFrameWaitTimeout);
            if (acquired.result == FrameSource::Acquired::Frame) {
                count = add_frames(count, acquired.accumulated);
                restart = !source.release_frame();
            } else if (acquired.result == FrameSource::Acquired::AccessLost) {
                restart = true;
            }
            if (restart) break;
            const MonitorTimePoint now = stop.now();
            if (now - window_start >= std::chrono::seconds(1)) {
                const float elapsed = std::chrono::duration<float>(now - window_start).count();
                window_start = now;
                if (!rates.send(frame_rate(count, elapsed))) {
                    source.close();
                    return;
                }
                count = 0;
            }
        }
        source.close();
        if (restart && !stop.sleep_until(stop.now() + kFrameRestartPause)) return;
    }
}

}  // namespace velarin::ui

// Linux has no desktop duplication: the source never opens, so the counter thread ends at once
// and the overlay shows no frame rate.
#include "velarin/ui/monitor/frame_counter.hpp"

namespace velarin::ui {
namespace {

class UnavailableFrameSource final : public FrameSource {
public:
    bool open() override { return false; }
    Acquire acquire_next_frame(std::chrono::milliseconds) override { return {}; }
    bool release_frame() override { return false; }
    void close() override {}
};

}  // namespace

std::unique_ptr<FrameSource> platform_frame_source() { return std::make_unique<UnavailableFrameSource>(); }

}  // namespace velarin::ui

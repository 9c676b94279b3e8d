// The undervolt block of the Diagnostics page: an offset chosen in 10 mV steps (kept in -100 to
// 0 mV), a confirmation, and the attempt. No voltage is ever changed: confirming is refused in
// read-only mode, ends with the read-only note while undervolt_available is false (nothing sets
// it), and would otherwise meet the library's refusal of every register write.
#pragma once

#include <cstdint>

#include "velarin/hal/error.hpp"
#include "velarin/ui/handlers/context.hpp"

namespace velarin::ui {

// The offset after a step: 0 when the sum is 0 or more, -100 below -99, the sum otherwise.
std::int32_t stepped_offset(std::int32_t offset_mv, std::int32_t delta_mv);

// Writes the offset command for voltage plane 0 into register 0x150 of each logical processor,
// stopping at the first refusal; an offset outside -100 to 0 is refused before anything is
// written. The library refuses every register write, so this answers processor 0's refusal.
hal::HalResult<void> try_voltage_offset(std::int32_t offset_mv);

class UndervoltHandlers {
public:
    explicit UndervoltHandlers(const HandlerContext& context) : context_(context) {}

    // Changes the offset and empties the status; the offset stays as it is while the
    // confirmation is shown, so what is confirmed is what the confirmation showed.
    void undervolt_step(std::int32_t delta_mv);
    void request_undervolt();
    void cancel_undervolt();
    void confirm_undervolt();

private:
    const HandlerContext& context_;
};

}  // namespace velarin::ui

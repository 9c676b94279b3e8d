// Outside JSON that the library reads: system reports, keyboard replies and service requests.
// None may crash, hang or read out of bounds, whatever the bytes.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "velarin/hal/keyboard_client.hpp"
#include "velarin/hal/keyboard_protocol.hpp"
#include "velarin/hal/system_report.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    (void)velarin::hal::parse_system_report(text);
    (void)velarin::hal::check_keyboard_reply(text, "write");
    (void)velarin::hal::decode_keyboard_request(text);
    return 0;
}

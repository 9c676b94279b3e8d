// There is no PawnIO driver outside Windows: every call finds the device missing, as a Windows
// machine without the driver does (ERROR_FILE_NOT_FOUND).
#include "pawnio.hpp"

namespace velarin::hal {

std::expected<PawnIoReply, PawnIoError> pawnio_call(std::string_view, std::string_view, std::string_view, std::uint64_t,
                                                    bool, std::uint32_t) {
    return std::unexpected(PawnIoError(pawnio::DriverMissing{2}));
}

}  // namespace velarin::hal

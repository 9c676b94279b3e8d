#include "velarin/ui/report/json_text.hpp"

#include <exception>
#include <new>

namespace velarin::ui {

std::expected<std::string, std::string> write_indented_json(const nlohmann::json& tree) noexcept {
    try {
        return tree.dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
    } catch (const std::bad_alloc&) {
        return std::unexpected(std::string("mémoire insuffisante pour écrire le JSON"));
    } catch (const std::exception& error) {
        return std::unexpected(std::string("écriture JSON impossible : ") + error.what());
    } catch (...) {
        return std::unexpected(std::string("écriture JSON impossible"));
    }
}

}  // namespace velarin::ui

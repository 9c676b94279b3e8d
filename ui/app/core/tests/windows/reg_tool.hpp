// reg.exe driven directly by the tests, to set up and read back the values under test.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "velarin/hal/process.hpp"
#include "velarin/ui/storage/exports.hpp"

namespace velarin::ui::testing {

inline hal::ProcessOutput reg(std::vector<std::string> arguments) {
    const auto program = hal::system_program_path("reg.exe");
    if (!program) return {1, {}, {}};
    auto output = hal::run_process(*program, arguments);
    if (!output) return {1, {}, output.error().message};
    return *output;
}

// The value's type and data, or nothing when it does not exist.
inline std::optional<RegistryValue> reg_value(const std::string& key, const std::string& name) {
    const auto output = reg({"query", key, "/v", name});
    if (output.exit_code != 0) return std::nullopt;
    return parse_reg_query_value(output.standard_output);  // decodes the console code page
}

// Puts a value back as it was when the test began.
class SavedRegValue {
public:
    SavedRegValue(std::string key, std::string name)
        : key_(std::move(key)), name_(std::move(name)), saved_(reg_value(key_, name_)) {}
    ~SavedRegValue() {
        if (saved_) {
            reg({"add", key_, "/v", name_, "/t", saved_->type, "/d", saved_->data, "/f"});
        } else {
            reg({"delete", key_, "/v", name_, "/f"});
        }
    }
    SavedRegValue(const SavedRegValue&) = delete;
    SavedRegValue& operator=(const SavedRegValue&) = delete;

private:
    std::string key_;
    std::string name_;
    std::optional<RegistryValue> saved_;
};

}  // namespace velarin::ui::testing

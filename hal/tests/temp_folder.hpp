// A folder of the test's own under the temporary folder, which other users may share (/tmp): its
// name cannot be foreseen, it is made here (a folder that was already there is never taken), and
// only its owner may enter it. The caller removes it.
#pragma once

#include <filesystem>
#include <random>
#include <string>
#include <string_view>

namespace velarin::hal::testing {

inline std::filesystem::path make_temp_folder(std::string_view prefix) {
    namespace fs = std::filesystem;
    std::random_device random;
    for (;;) {
        const fs::path folder = fs::temp_directory_path() /
                                (std::string(prefix) + "-" + std::to_string(random()) + std::to_string(random()));
        if (fs::create_directory(folder)) {
            fs::permissions(folder, fs::perms::owner_all);
            return folder;
        }
    }
}

}  // namespace velarin::hal::testing

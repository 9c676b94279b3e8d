// The sources of the Linux stand-in of the system report, each read apart from the others with its
// own limit, so that one hung file (a sysfs attribute behind a hung driver) holds only the
// sections it feeds: the others are read and the run returns. A run's sources are read in turn by
// one lasting worker thread ("velarin-sources"), so that a run costs two wake-ups and makes no
// thread; when a read goes past its limit, the worker stays with it and the sources after it go to
// another worker (made then, if none is idle).
//
// A source whose read has not answered within the limit is named in the report as not read, with
// the limit. Its read is not started again while it still hangs: a later run on the same folder
// finds it under way and, once it is older than the limit, does not wait for it at all, so that a
// hung source costs only the first run its limit. When it answers at last, the next run reads it
// anew.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <span>
#include <string_view>
#include <vector>

#include "velarin/hal/system_report.hpp"

namespace velarin::hal {

// One source: its name (unique within a run), the sections it gives, and its read, which sets
// those sections of the report it is handed (and may leave them out: the machine has none). A
// read that throws gives nothing, as one that found no file.
struct ReportSource {
    std::string_view name;
    std::vector<std::string_view> sections;
    std::function<void(SystemReport&)> read;
};

// Reads every source and waits for each until `limit` after its read began; the report
// holds what the reads that answered gave, and names the sections of the others as not read
// within `limit` (in whole seconds, rounded up). Reads under way are kept by `folder` and source
// name for the whole process: `folder` tells apart the machines read (a fixture tree's, the
// system's).
SystemReport read_report_sources(const std::filesystem::path& folder, std::span<const ReportSource> sources,
                                 std::chrono::milliseconds limit);

}  // namespace velarin::hal

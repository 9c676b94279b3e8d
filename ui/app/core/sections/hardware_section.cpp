#include "velarin/ui/sections/hardware_section.hpp"

#include "section_text.hpp"
#include "velarin/ui/sections/report_state.hpp"
#include "velarin/hal/identity.hpp"
#include "velarin/hal/text.hpp"

namespace velarin::ui {
namespace {

using section_text::kGraphicsSource;
using section_text::kProcessorSource;

constexpr std::string_view kBaseboardSource = "Win32_BaseBoard";
constexpr std::string_view kMemorySource = "Win32_PhysicalMemory";
constexpr std::string_view kDiskSource = "Get-PhysicalDisk";
constexpr std::string_view kSeparator = " · ";

void join_part(std::string& text, std::string_view part) {
    if (!text.empty()) text += kSeparator;
    text += part;
}

// A memory type worth showing: present and not blank.
bool has_memory_type(const hal::MemoryModule& module) {
    return module.memory_type && !hal::trim_unicode(*module.memory_type).empty();
}

DetailRow processor_row(const TextTable& table, const hal::SystemReport& report) {
    return detail_row(section_text::entry(table, TextEntry::ProcessorLabel),
                      report.cpu ? report.cpu->name : absent_text(table, report, hal::report_section::cpu),
                      std::string(kProcessorSource));
}

DetailRow motherboard_row(const TextTable& table, const hal::SystemReport& report) {
    std::string value;
    if (report.baseboard) {
        const auto manufacturer = hal::clean_smbios_string(report.baseboard->manufacturer);
        const auto product = hal::clean_smbios_string(report.baseboard->product);
        if (manufacturer) value = *manufacturer;
        if (product) join_part(value, *product);
    }
    if (value.empty()) value = absent_text(table, report, hal::report_section::baseboard);
    return detail_row(section_text::entry(table, TextEntry::MotherboardLabel), std::move(value),
                      std::string(kBaseboardSource));
}

// The list's rows, or one row with no source saying why the report has none.
template <typename T, typename Build>
void append_list(std::vector<DetailRow>& rows, const TextTable& table, const hal::SystemReport& report,
                 std::string_view key, const std::optional<std::vector<T>>& list, TextEntry label, Build build) {
    if (list && !list->empty()) {
        for (DetailRow& row : build(table, *list)) rows.push_back(std::move(row));
    } else {
        rows.push_back(detail_row(section_text::entry(table, label), absent_text(table, report, key), {}));
    }
}

void append_device_lists(std::vector<DetailRow>& rows, const TextTable& table, const hal::SystemReport& report) {
    namespace key = hal::report_section;
    append_list(rows, table, report, key::memory, report.memory, TextEntry::MemoryModuleLabel, memory_module_rows);
    append_list(rows, table, report, key::gpus, report.gpus, TextEntry::GraphicsCardLabel, gpu_rows);
    append_list(rows, table, report, key::disks, report.disks, TextEntry::DiskLabel, disk_rows);
}

template <typename T, typename Describe>
std::vector<DetailRow> numbered_rows(const TextTable& table, const std::vector<T>& list, TextEntry label,
                                     std::string_view source, Describe describe) {
    std::vector<DetailRow> rows;
    rows.reserve(list.size());
    for (std::size_t i = 0; i < list.size(); ++i) {
        rows.push_back(detail_row(section_text::labelled(table, label, section_text::decimal(i + 1)), describe(list[i]),
                                  std::string(source)));
    }
    return rows;
}

}  // namespace

std::string memory_module_description(const hal::MemoryModule& module) {
    std::string text;
    std::string name(hal::trim_unicode(module.manufacturer));
    const std::string_view part_number = hal::trim_unicode(module.part_number);
    if (!part_number.empty()) {
        if (!name.empty()) name += ' ';
        name += part_number;
    }
    if (!name.empty()) join_part(text, name);
    join_part(text, section_text::gibibytes(static_cast<double>(module.capacity_bytes)));
    if (has_memory_type(module)) join_part(text, *module.memory_type);
    if (module.configured_mhz && module.speed_mhz && *module.speed_mhz != *module.configured_mhz) {
        join_part(text, section_text::decimal(*module.configured_mhz) + " MHz (max " +
                            section_text::decimal(*module.speed_mhz) + ")");
    } else if (module.configured_mhz) {
        join_part(text, section_text::decimal(*module.configured_mhz) + " MHz");
    } else if (module.speed_mhz) {
        join_part(text, section_text::decimal(*module.speed_mhz) + " MHz");
    }
    return text;
}

std::string gpu_description(const hal::GpuInfo& gpu) {
    if (gpu.vram_bytes && *gpu.vram_bytes != 0) {
        return gpu.name + std::string(kSeparator) + section_text::gibibytes(static_cast<double>(*gpu.vram_bytes));
    }
    return gpu.name;
}

std::string disk_description(const hal::Disk& disk) {
    std::string text(hal::trim_unicode(disk.model));
    text += kSeparator;
    if (disk.size_bytes < 1'000'000'000'000ULL) {
        text += format_fixed(static_cast<double>(disk.size_bytes) / 1e9, 0) + " Go";
    } else {
        text += format_fixed(static_cast<double>(disk.size_bytes) / 1e12, 1) + " To";
    }
    if (disk.media && (*disk.media == "SSD" || *disk.media == "HDD")) {
        text += kSeparator;
        text += *disk.media;
    }
    return text;
}

std::vector<DetailRow> memory_module_rows(const TextTable& table, const std::vector<hal::MemoryModule>& modules) {
    return numbered_rows(table, modules, TextEntry::MemoryModuleLabel, kMemorySource, memory_module_description);
}

std::vector<DetailRow> gpu_rows(const TextTable& table, const std::vector<hal::GpuInfo>& gpus) {
    return numbered_rows(table, gpus, TextEntry::GraphicsCardLabel, kGraphicsSource, gpu_description);
}

std::vector<DetailRow> disk_rows(const TextTable& table, const std::vector<hal::Disk>& disks) {
    return numbered_rows(table, disks, TextEntry::DiskLabel, kDiskSource, disk_description);
}

std::vector<DetailRow> build_hardware_rows(const TextTable& table, const hal::SystemReport& report) {
    std::vector<DetailRow> rows;
    rows.push_back(processor_row(table, report));
    rows.push_back(motherboard_row(table, report));
    append_device_lists(rows, table, report);
    return rows;
}

PageSection hardware_section(const TextTable& table, const hal::SystemReport& report) {
    PageSection section;
    section.rows.push_back(processor_row(table, report));
    if (report.cpu) {
        section.rows.push_back(
            detail_row(section_text::entry(table, TextEntry::CoresThreadsLabel),
                       section_text::decimal(report.cpu->cores) + " / " + section_text::decimal(report.cpu->threads),
                       std::string(kProcessorSource)));
    }
    append_device_lists(section.rows, table, report);
    return section;
}

std::array<std::string, 3> monitor_card_subtitles(const TextTable& table, const hal::SystemReport& report) {
    std::array<std::string, 3> subtitles;
    subtitles[0] = report.cpu ? report.cpu->name : absent_text(table, report, hal::report_section::cpu);

    if (report.memory && !report.memory->empty()) {
        double total = 0;
        for (const hal::MemoryModule& module : *report.memory) total += static_cast<double>(module.capacity_bytes);
        subtitles[1] = section_text::gibibytes(total) + std::string(kSeparator) +
                       section_text::decimal(report.memory->size()) + " barrette(s)";
        for (const hal::MemoryModule& module : *report.memory) {
            if (has_memory_type(module)) {
                subtitles[1] += kSeparator;
                subtitles[1] += *module.memory_type;
                break;
            }
        }
    } else {
        subtitles[1] = absent_text(table, report, hal::report_section::memory);
    }

    if (report.gpus && !report.gpus->empty()) {
        for (std::size_t i = 0; i < report.gpus->size(); ++i) {
            if (i > 0) subtitles[2] += " + ";
            subtitles[2] += (*report.gpus)[i].name;
        }
    } else {
        subtitles[2] = absent_text(table, report, hal::report_section::gpus);
    }
    return subtitles;
}

}  // namespace velarin::ui

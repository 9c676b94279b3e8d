#include "velarin/ui/report/machine_profile_export.hpp"

#include <exception>
#include <type_traits>
#include <variant>

#include "velarin/ui/report/json_text.hpp"
#include "velarin/ui/texts/number_format.hpp"

namespace velarin::ui {
namespace {

using nlohmann::json;

template <class T>
json optional_value(const std::optional<T>& value) {
    return value ? json(*value) : json(nullptr);
}

// A present list gives an array (possibly empty), an absent one null.
template <class T, class Convert>
json optional_list(const std::optional<std::vector<T>>& list, Convert convert) {
    if (!list) return nullptr;
    json array = json::array();
    for (const T& item : *list) array.push_back(convert(item));
    return array;
}

// The variant's name under "method", with the variant's own fields beside it.
json access_json(const hal::Access& access) {
    json object = std::visit(
        [](const auto& variant) -> json {
            using V = std::decay_t<decltype(variant)>;
            if constexpr (std::is_same_v<V, hal::Access::Msr>)
                return {{"address", variant.address}};
            else if constexpr (std::is_same_v<V, hal::Access::Ec>)
                return {{"offset", variant.offset}};
            else if constexpr (std::is_same_v<V, hal::Access::Wmi>)
                return {{"class", variant.class_name}, {"property", variant.property}};
            else if constexpr (std::is_same_v<V, hal::Access::Acpi>)
                return {{"path", variant.path}};
            else
                return json::object();
        },
        access.value);
    object["method"] = hal::access_method_name(access);
    return object;
}

json capability_json(const hal::Capability& capability) {
    json bounds = nullptr;
    if (capability.bounds) bounds = {{"max", capability.bounds->max}, {"min", capability.bounds->min}};
    json sources = json::array();
    for (const std::string& source : capability.sources) sources.push_back(source);
    return {
        {"access", access_json(capability.access)},
        {"bounds", std::move(bounds)},
        {"confidence", hal::confidence_name(capability.confidence)},
        {"id", capability.id},
        {"label", capability.label},
        {"notes", optional_value(capability.notes)},
        {"sources", std::move(sources)},
        {"validated_on", optional_value(capability.validated_on)},
    };
}

json hardware_json(const hal::SystemReport& report) {
    json cpu = nullptr;
    if (report.cpu) {
        cpu = {{"cores", report.cpu->cores},
               {"max_mhz", report.cpu->max_mhz},
               {"name", report.cpu->name},
               {"threads", report.cpu->threads}};
    }
    return {
        {"cpu", std::move(cpu)},
        {"disks",
         optional_list(
             report.disks,
             [](const hal::Disk& disk) -> json {
                 return {{"media", optional_value(disk.media)}, {"model", disk.model}, {"size_bytes", disk.size_bytes}};
             })},
        {"gpus", optional_list(report.gpus,
                               [](const hal::GpuInfo& gpu) -> json {
                                   return {{"name", gpu.name}, {"vram_bytes", optional_value(gpu.vram_bytes)}};
                               })},
        {"memory", optional_list(report.memory,
                                 [](const hal::MemoryModule& module) -> json {
                                     return {{"capacity_bytes", module.capacity_bytes},
                                             {"configured_mhz", optional_value(module.configured_mhz)},
                                             {"manufacturer", module.manufacturer},
                                             {"memory_type", optional_value(module.memory_type)},
                                             {"part_number", module.part_number},
                                             {"speed_mhz", optional_value(module.speed_mhz)}};
                                 })},
    };
}

json health_json(const hal::SystemReport& report) {
    json devices = nullptr;
    json problems = nullptr;
    if (report.devices) {
        devices = report.devices->total;
        problems = static_cast<std::uint64_t>(report.devices->problems.size());
    }
    json events = nullptr;
    if (report.events) events = report.events->week_count;
    return {{"pnp_devices", std::move(devices)},
            {"pnp_problems", std::move(problems)},
            {"system_events_week", std::move(events)}};
}

json machine_json(const MachineSummary& summary, const hal::SystemReport& report) {
    json baseboard = nullptr;
    if (report.baseboard) {
        baseboard = {{"manufacturer", report.baseboard->manufacturer}, {"product", report.baseboard->product}};
    }
    json capabilities = json::array();
    for (const hal::Capability& capability : summary.capabilities) capabilities.push_back(capability_json(capability));
    return {
        {"backend", summary.backend},
        {"baseboard", std::move(baseboard)},
        {"bios",
         {{"release_date", optional_value(summary.bios_release_date)},
          {"vendor", optional_value(summary.bios_vendor)},
          {"version", optional_value(summary.bios_version)}}},
        {"manufacturer", optional_value(summary.manufacturer)},
        {"model", optional_value(summary.model)},
        {"mtm", optional_value(summary.mtm)},
        {"profile",
         {{"capabilities", std::move(capabilities)},
          {"id", optional_value(summary.profile_id)},
          {"name", optional_value(summary.profile_name)},
          {"resolution", summary.resolution},
          {"scope", optional_value(summary.scope)}}},
    };
}

json power_json(const hal::SystemReport& report) {
    json battery = nullptr;
    if (report.battery) {
        json wear = nullptr;
        if (const auto w = hal::battery_wear_percent(*report.battery)) wear = round_tenth_half_away(*w);
        battery = {{"cycles", optional_value(report.battery->cycles)},
                   {"design_mwh", optional_value(report.battery->design_mwh)},
                   {"full_mwh", optional_value(report.battery->full_mwh)},
                   {"wear_percent", std::move(wear)}};
    }
    return {{"battery", std::move(battery)}, {"plan", optional_value(report.power_plan)}};
}

}  // namespace

json export_machine_profile(const MachineSummary& summary, const hal::SystemReport& report,
                            const Preferences& preferences) {
    return {
        {"app", {{"name", "Velarin"}, {"version", kAppVersion}}},
        {"hardware", hardware_json(report)},
        {"health", health_json(report)},
        {"machine", machine_json(summary, report)},
        {"power", power_json(report)},
        {"schema", kMachineProfileSchema},
        {"settings",
         {{"auto_quiet", preferences.auto_quiet},
          {"run_in_background", preferences.run_in_background},
          {"start_with_windows", preferences.start_with_windows}}},
    };
}

std::expected<std::string, std::string> machine_profile_json(const MachineSummary& summary,
                                                             const hal::SystemReport& report,
                                                             const Preferences& preferences) noexcept {
    try {
        return write_indented_json(export_machine_profile(summary, report, preferences));
    } catch (const std::bad_alloc&) {
        return std::unexpected(std::string("mémoire insuffisante pour écrire le JSON"));
    } catch (const std::exception& error) {
        return std::unexpected(std::string("écriture JSON impossible : ") + error.what());
    }
}

}  // namespace velarin::ui

// Sample machines shared by the report and export tests and the benchmark: a fully read ThinkPad
// with an exact profile, a machine whose identity and report could not be read, a machine found
// only by dynamic probe, and one whose texts hold markup characters.
#pragma once

#include <optional>
#include <string>

#include "velarin/hal/probe.hpp"
#include "velarin/hal/profile.hpp"
#include "velarin/hal/system_report.hpp"
#include "velarin/ui/machine_summary.hpp"

namespace velarin::ui::samples {

inline hal::Capability capability(std::string id, std::string label, hal::Access access, hal::Confidence confidence) {
    // Built whole: Access has no default state.
    return hal::Capability{std::move(id), std::move(label), std::move(access), confidence, {}, {}, {}, {}};
}

// One capability of every access kind, with and without bounds, notes, sources and a date.
inline std::vector<hal::Capability> every_access_kind() {
    std::vector<hal::Capability> caps;
    auto msr = capability("cpu.power_limit", "Limite de puissance processeur (PL1)", {hal::Access::Msr{0x1A2}},
                          hal::Confidence::Validated);
    msr.sources = {"Intel SDM vol. 4, MSR_TEMPERATURE_TARGET", "https://example.org/x260-msr"};
    msr.validated_on = "2026-03-14";
    msr.bounds = hal::Bounds{-125, 0};
    msr.notes = "lecture seule";
    caps.push_back(std::move(msr));
    auto ec = capability("fan.level", "Niveau du ventilateur", {hal::Access::Ec{0x2F}}, hal::Confidence::Documented);
    ec.sources = {"ThinkPad embedded controller notes"};
    ec.bounds = hal::Bounds{0, 7};
    caps.push_back(std::move(ec));
    auto wmi = capability("keyboard.backlight", "Rétroéclairage clavier",
                          {hal::Access::Wmi{"LENOVO_LIGHTING_METHOD", "Get_Lighting_Current_Status"}},
                          hal::Confidence::Documented);
    wmi.sources = {"Lenovo WMI"};
    caps.push_back(std::move(wmi));
    caps.push_back(capability("battery.threshold", "Seuil de charge",
                              {hal::Access::Acpi{"\\_SB.PCI0.LPC.EC.HKEY.BCTG"}}, hal::Confidence::Assumed));
    caps.push_back(capability("power.profile", "Profil d'alimentation", {hal::Access::PlatformProfile{}},
                              hal::Confidence::Assumed));
    return caps;
}

inline MachineSummary full_summary() {
    MachineSummary s;
    s.capabilities = every_access_kind();
    s.manufacturer = "LENOVO";
    s.mtm = "20F6";
    s.model = "ThinkPad X260";
    s.bios_vendor = "LENOVO";
    s.bios_version = "R02ET71W (1.44 )";
    s.bios_release_date = "05/18/2018";
    s.profile_id = "lenovo-thinkpad-x260";
    s.profile_name = "ThinkPad X260";
    s.resolution = "exact";
    s.backend = "windows";
    s.scope = "model";
    return s;
}

inline hal::SystemReport full_report() {
    hal::SystemReport r;
    r.cpu = hal::CpuInfo{"Intel(R) Core(TM) i5-6300U CPU @ 2.40GHz", 2, 4, 2501};
    r.power_plan = "Utilisation normale";
    r.battery = hal::BatteryHealth{23200, 17400, 412};  // 25.0 % wear
    r.battery_status = hal::BatteryStatusInfo{true, false, false, std::nullopt, std::nullopt};
    r.devices = hal::PnpDevices{142, {{"Périphérique inconnu", 28}, {"Contrôleur SM Bus", 28}}};
    r.events = hal::SystemEvents{3, {}};
    r.memory = std::vector<hal::MemoryModule>{
        {"Samsung", "M471A1K43CB1-CRC", 8589934592ULL, 3200, 2400, "DDR4"},
        {"SK Hynix", "HMA81GS6AFR8N-UH", 8589934592ULL, 2400, 2400, "DDR4"},
    };
    r.gpus = std::vector<hal::GpuInfo>{{"Intel(R) HD Graphics 520", 1073741824ULL},
                                       {"Microsoft Basic Display Adapter", std::nullopt}};
    r.disks = std::vector<hal::Disk>{
        {"SAMSUNG MZVLB512HBJQ-000L7", 512110190592ULL, "SSD", 3, 38, std::nullopt, std::nullopt},
        {"WDC WD10SPZX-08Z10", 1000204886016ULL, "HDD", std::nullopt, std::nullopt,
         "compteur d'usure non publié par le contrôleur", std::nullopt},
        {"Intel Optane", 118410444800ULL, "SCM", 0, -5, std::nullopt, std::nullopt},
        {"USB Flash", 31914983424ULL, "Unspecified", std::nullopt, std::nullopt, std::nullopt, std::nullopt},
    };
    r.baseboard = hal::Baseboard{"LENOVO", "20F6CTO1WW"};
    return r;
}

inline constexpr std::uint64_t kGeneratedAt = 1797379200;  // 2026-12-16 00:00:00 UTC

// A dynamic-probe ThinkPad: identity read, no profile, a report with some sections only.
inline MachineSummary probe_summary() {
    MachineSummary s;
    s.manufacturer = "LENOVO";
    s.mtm = "21CB";
    s.model = "ThinkPad T14 Gen 3";
    s.bios_vendor = "LENOVO";
    s.bios_version = "R23ET65W (1.35 )";
    s.bios_release_date = "01/31/2024";
    s.resolution = "probe";
    s.backend = "windows";
    return s;
}

inline hal::SystemReport probe_report() {
    hal::SystemReport r;
    r.cpu = hal::CpuInfo{"AMD Ryzen 7 PRO 6850U with Radeon Graphics", 8, 16, 2701};
    r.battery = hal::BatteryHealth{0, 52000, std::nullopt};  // design 0: no wear
    r.gpus = std::vector<hal::GpuInfo>{};
    r.disks = std::vector<hal::Disk>{};
    r.memory = std::vector<hal::MemoryModule>{
        {"Micron", "MT62F1G32D4DR-031 WT:B", 17179869184ULL, std::nullopt, 6400, std::nullopt},
        {"Micron", "MT62F1G32D4DR-031 WT:B", 17179869184ULL, 6400, std::nullopt, "DDR5"},
        {"", "", 0, std::nullopt, std::nullopt, std::nullopt},
    };
    r.devices = hal::PnpDevices{97, {}};
    return r;
}

// Texts with markup characters, quotes, a backslash, a control character and invalid UTF-8.
inline MachineSummary awkward_summary() {
    MachineSummary s = probe_summary();
    s.manufacturer = "Smith & Sons <Labs>";
    s.model =
        "Book \"Pro\" l'\xc3\xa9"
        "dition <14>";
    s.mtm = "A&B1";
    s.bios_vendor = "Ven\\dor\ttab";
    s.bios_version = "1.0 & <beta>";
    s.bios_release_date = "bad \xff byte";
    s.resolution = "none";
    return s;
}

inline hal::SystemReport awkward_report() {
    hal::SystemReport r;
    r.baseboard = hal::Baseboard{"  A&B  ", "<board> \"x\" 'y'"};
    r.power_plan = "Plan \"perso\"";
    r.battery = hal::BatteryHealth{40000, 44000, 0};  // above design: 0.0 %
    r.disks = std::vector<hal::Disk>{
        {"Disk & <Co> \"1\" 'A'", 999999999999ULL, "ssd", std::nullopt, std::nullopt, "raison <&> \"x\"", "'t' & <u>"},
        {"Big", 1000000000000ULL, "NVMe & co", 100, 70, std::nullopt, std::nullopt},
    };
    r.memory = std::vector<hal::MemoryModule>{{"A&B", "<PN> 'x' & \"y\"", 4294967296ULL, 2666, 2666, "DDR4"}};
    return r;
}

}  // namespace velarin::ui::samples

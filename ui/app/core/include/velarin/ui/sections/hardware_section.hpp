// The machine's hardware from the system report: the System page's HARDWARE list, the
// Diagnostics page's detail list and the subtitles of the processor, memory and graphics cards.
// Memory sizes are binary ("8 Go" is 8 GiB), disk sizes decimal ("512 Go", "1.0 To").
#pragma once

#include <array>
#include <string>
#include <vector>

#include "velarin/hal/system_report.hpp"
#include "velarin/ui/texts/language.hpp"
#include "velarin/ui/sections/detail_rows.hpp"

namespace velarin::ui {

// Processor, motherboard, memory modules, graphics adapters, disks.
std::vector<DetailRow> build_hardware_rows(const TextTable& table, const hal::SystemReport& report);

// Processor, cores / threads (only when the report has a processor), memory modules, graphics
// adapters, disks; empty note.
PageSection hardware_section(const TextTable& table, const hal::SystemReport& report);

// Processor, memory and graphics subtitles, in that order.
std::array<std::string, 3> monitor_card_subtitles(const TextTable& table, const hal::SystemReport& report);

// "Samsung M471A1K43CB1-CRC · 8 Go · DDR4 · 2400 MHz (max 3200)", each part only when known.
std::string memory_module_description(const hal::MemoryModule& module);
// "Intel(R) HD Graphics 520 · 1 Go", or the name alone without a memory size.
std::string gpu_description(const hal::GpuInfo& gpu);
// "SAMSUNG MZVLB512HBJQ-000L7 · 512 Go · SSD".
std::string disk_description(const hal::Disk& disk);

// One row per element, labelled with the entry text and the position from 1 ("Barrette 1" …).
std::vector<DetailRow> memory_module_rows(const TextTable& table, const std::vector<hal::MemoryModule>& modules);
std::vector<DetailRow> gpu_rows(const TextTable& table, const std::vector<hal::GpuInfo>& gpus);
std::vector<DetailRow> disk_rows(const TextTable& table, const std::vector<hal::Disk>& disks);

}  // namespace velarin::ui

// The entries of the interface text tables (assets/lang/fr.txt and en.txt), declared once with
// their names. The number of each entry is its line number in both tables; the English text is
// shown beside it.
//
// An entry that a window shows as a fixed label is declared with the name of its property on the
// window's Texts global, which is made from this list (the desktop core's key and table, the
// QML singleton's property, the filling at start): a new label is its entry here, its line in
// both tables, and the page that reads `Texts.<property>`.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// Every entry, in table order, as one of
//   X(name, number)                        an entry that the program's logic reads;
//   LABEL(name, number, property)          a fixed label of the main window's Texts global;
//   OVERLAY_LABEL(name, number, property)  a fixed label of the overlay window's Texts global.
// clang-format off
#define VELARIN_TEXT_ENTRIES(X, LABEL, OVERLAY_LABEL)                                                                  \
    LABEL(ProductName, 0, product_name)                                    /* Velarin */                               \
    LABEL(UnofficialTagline, 1, unofficial_tagline)                        /* Unofficial project, made by a prep... */ \
    LABEL(NoticeTitle, 2, notice_title)                                    /* Notice: unofficial project */            \
    LABEL(NoticeBody, 3, notice_body)                                      /* Velarin is an independent and UNOF... */ \
    LABEL(NoticeUnderstoodLabel, 4, notice_understood_label)               /* I understand */                          \
    LABEL(NoticeContinueLabel, 5, notice_continue_label)                   /* Continue */                              \
    LABEL(SoonBadge, 6, soon_badge)                                        /* soon */                                  \
    X(NavSystem, 7)                                                        /* System */                                \
    X(NavBios, 8)                                                          /* BIOS */                                  \
    X(NavMonitoring, 9)                                                    /* Monitoring */                            \
    X(NavPerformance, 10)                                                  /* Performance */                           \
    X(NavThermal, 11)                                                      /* Thermal */                               \
    X(NavBattery, 12)                                                      /* Battery */                               \
    X(NavDevices, 13)                                                      /* Devices */                               \
    X(NavProfiles, 14)                                                     /* Profiles */                              \
    X(NavStability, 15)                                                    /* Stability */                             \
    X(NavAbout, 16)                                                        /* About */                                 \
    X(NavSettings, 17)                                                     /* Settings */                              \
    X(NavDiagnostics, 18)                                                  /* Diagnostics */                           \
    LABEL(SystemTitle, 19, system_title)                                   /* SYSTEM */                                \
    LABEL(SystemSubtitle, 20, system_subtitle)                             /* Identity and hardware of this machine */ \
    LABEL(ReadOnlyValuesSubtitle, 21, read_only_values_subtitle)           /* Values read from this machine, rea... */ \
    LABEL(SupervisionSubtitle, 22, supervision_subtitle)                   /* System load and power draw. */           \
    LABEL(SupervisionTitle, 23, supervision_title)                         /* MONITORING */                            \
    LABEL(PerformanceSubtitle, 24, performance_subtitle)                   /* Per-core load and frequencies repo... */ \
    LABEL(BatterySubtitle, 25, battery_subtitle)                           /* Power draw, charge and battery health */ \
    LABEL(SettingsSubtitle, 26, settings_subtitle)                         /* Application behaviour */                 \
    LABEL(AboutSubtitle, 27, about_subtitle)                               /* Version, notice and sources */           \
    LABEL(ReadOnlyKeyboardBadge, 28, read_only_keyboard_badge)             /* READ-ONLY · KEYBOARD */                  \
    LABEL(EnergyHeading, 29, energy_heading)                               /* ENERGY */                                \
    LABEL(BatteryHealthHeading, 30, battery_health_heading)                /* HEALTH */                                \
    LABEL(CurvesNote, 31, curves_note)                                     /* Curves keep 60 samples, one per se... */ \
    LABEL(DiagnosticsSubtitle, 32, diagnostics_subtitle)                   /* Live curves and hardware details o... */ \
    LABEL(DiagnosticsValuesNote, 33, diagnostics_values_note)              /* Values read from this machine. not... */ \
    X(UndervoltTitle, 34)                                                  /* CPU UNDERVOLT */                         \
    X(UndervoltReadOnlyNote, 35)                                           /* Read-only: MSR access goes through... */ \
    LABEL(HardwareHeading, 36, hardware_heading)                           /* HARDWARE */                              \
    X(ProcessorLabel, 37)                                                  /* Processor */                             \
    X(MotherboardLabel, 38)                                                /* Motherboard */                           \
    X(MemoryModuleLabel, 39)                                               /* Memory module */                         \
    X(GraphicsCardLabel, 40)                                               /* Graphics card */                         \
    X(DiskLabel, 41)                                                       /* Disk */                                  \
    LABEL(ManufacturerLabel, 42, manufacturer_label)                       /* Manufacturer */                          \
    LABEL(MtmLabel, 43, mtm_label)                                         /* MTM (type-model) */                      \
    LABEL(ProductNameLabel, 44, product_name_label)                        /* Product name */                          \
    LABEL(BiosVersionLabel, 45, bios_version_label)                        /* BIOS version */                          \
    LABEL(BiosDateLabel, 46, bios_date_label)                              /* BIOS date */                             \
    X(LatestPublishedLabel, 47)                                            /* Latest published version */              \
    X(LocalCatalog, 48)                                                    /* Local catalog */                         \
    X(BiosUpToDateNote, 49)                                                /* BIOS up to date: {} is the latest... */  \
    X(BiosUpdateAvailableNote, 50)                                         /* Update available: {}. Check the Le... */ \
    X(BiosNotInCatalogNote, 51)                                            /* Installed version is not in the ca... */ \
    X(BiosNoPublishedVersionNote, 52)                                      /* No published version in the catalo... */ \
    X(BiosVersionUnreadableNote, 53)                                       /* BIOS version read from SMBIOS is u... */ \
    LABEL(MachineProfileLabel, 54, machine_profile_label)                  /* Machine profile */                       \
    LABEL(DataSourceLabel, 55, data_source_label)                          /* Data source */                           \
    LABEL(AboutTitle, 56, about_title)                                     /* ABOUT */                                 \
    LABEL(VersionLabel, 57, version_label)                                 /* Version */                               \
    LABEL(AboutDisclaimer, 58, about_disclaimer)                           /* Velarin is an independent and UNOF... */ \
    LABEL(ReadOnlyScopeNote, 59, read_only_scope_note)                     /* M0 version: read-only, except for... */  \
    LABEL(AboutProfilesNote, 60, about_profiles_note)                      /* Machine profiles: profiles/ folder... */ \
    X(CpuCardTitle, 61)                                                    /* Processor */                             \
    X(MemoryCardTitle, 62)                                                 /* Memory */                                \
    X(GpuCardTitle, 63)                                                    /* GPU */                                   \
    X(PowerCardTitle, 64)                                                  /* Power draw */                            \
    X(LastMinuteNote, 65)                                                  /* last 60 seconds */                       \
    X(UsedWord, 66)                                                        /* used */                                  \
    LABEL(ChargingLabel, 67, charging_label)                               /* charging */                              \
    LABEL(OnBatteryLabel, 68, on_battery_label)                            /* on battery */                            \
    X(RemainingWord, 69)                                                   /* remaining */                             \
    X(PowerNotExposed, 70)                                                 /* power draw not exposed by this mac... */ \
    LABEL(BatterySourceValue, 71, battery_source_value)                    /* BatteryState · powrprof */               \
    X(Unknown, 72)                                                         /* unknown */                               \
    X(NativeWindows, 73)                                                   /* Native Windows (read-only, keyboar... */ \
    X(NonWindowsSystem, 74)                                                /* Non-Windows system: no hardware read */  \
    X(ExactProfile, 75)                                                    /* exact profile */                         \
    X(FamilyProfile, 76)                                                   /* family profile */                        \
    X(ReadOnlyProbe, 77)                                                   /* read-only probe */                       \
    X(NoProfile, 78)                                                       /* no profile: not supported */             \
    X(ProfilesUnreadable, 79)                                              /* machine profiles unreadable */           \
    X(IdentificationFailed, 80)                                            /* identification failed */                 \
    X(ReadOnlyStatus, 81)                                                  /* Read-only: no hardware data has be... */ \
    LABEL(NotAvailableLabel, 82, not_available_label)                      /* not available on this machine */         \
    X(DataLabel, 83)                                                       /* Data */                                  \
    X(PowerSupplyLabel, 84)                                                /* Power supply */                          \
    X(PluggedInValue, 85)                                                  /* plugged in */                            \
    X(OnBatteryValue, 86)                                                  /* on battery */                            \
    X(BatteryDetectedLabel, 87)                                            /* Battery detected */                      \
    X(BatteryChargeLabel, 88)                                              /* Battery charge */                        \
    X(Yes, 89)                                                             /* yes */                                   \
    X(No, 90)                                                              /* no */                                    \
    X(NoProfileLoaded, 91)                                                 /* no profile loaded */                     \
    X(ProfilesNote, 92)                                                    /* Profiles shipped with the reposito... */ \
    X(ModelScope, 93)                                                      /* model */                                 \
    X(FamilyScope, 94)                                                     /* family */                                \
    X(PerformanceProcessorLabel, 95)                                       /* Processor */                             \
    X(CoresThreadsLabel, 96)                                               /* Cores / threads */                       \
    X(MaxFrequencyLabel, 97)                                               /* Maximum frequency */                     \
    X(PowerPlanLabel, 98)                                                  /* Power plan */                            \
    X(PerformanceGraphicsLabel, 99)                                        /* Graphics card */                         \
    X(ProcessorTemperatureLabel, 100)                                      /* Processor temperature */                 \
    X(PerformanceNote, 101)                                                /* Utilization and frequency are repo... */ \
    X(NoTemperatureSource, 102)                                            /* no temperature source on this machine */ \
    X(CoreWord, 103)                                                       /* Core */                                  \
    LABEL(AverageLoadLabel, 104, average_load_label)                       /* Average load */                          \
    LABEL(BusiestCoreLabel, 105, busiest_core_label)                       /* Busiest core */                          \
    LABEL(LogicalCoresLabel, 106, logical_cores_label)                     /* logical cores */                         \
    LABEL(PerCoreHeading, 107, per_core_heading)                           /* PER-CORE LOAD */                         \
    LABEL(PerCoreUnavailableNote, 108, per_core_unavailable_note)          /* Per-core counters are not exposed... */  \
    LABEL(DetailsHeading, 109, details_heading)                            /* DETAILS */                               \
    LABEL(PowerDrawHeading, 110, power_draw_heading)                       /* POWER DRAW */                            \
    LABEL(CpuPowerSourceLabel, 111, cpu_power_source_label)                /* Processor (energy counters) */           \
    LABEL(BatteryPowerSourceLabel, 112, battery_power_source_label)        /* Battery */                               \
    X(PowerNotMeasurable, 113)                                             /* processor power not measurable on... */  \
    X(PowerFromEnergyCounters, 114)                                        /* processor energy counters (PawnIO) */    \
    X(NoBatteryDetected, 115)                                              /* no battery detected */                   \
    X(BatteryUnreadable, 116)                                              /* battery electrical state unreadable */   \
    LABEL(UsageModeHeading, 117, usage_mode_heading)                       /* USAGE MODE */                            \
    LABEL(EcoModeLabel, 118, eco_mode_label)                               /* Eco */                                   \
    LABEL(BalancedModeLabel, 119, balanced_mode_label)                     /* Balanced */                              \
    LABEL(PerformanceModeLabel, 120, performance_mode_label)               /* Performance */                           \
    X(ActivePlan, 121)                                                     /* Active plan: {} */                       \
    X(PlanApplied, 122)                                                    /* Plan applied: {} */                      \
    X(PlanNotApplied, 123)                                                 /* Plan not applied: {} */                  \
    LABEL(BatteryPowerHeading, 124, battery_power_heading)                 /* POWER DRAW */                            \
    LABEL(InstantPowerLabel, 125, instant_power_label)                     /* Instantaneous power */                   \
    LABEL(ChargeLevelLabel, 126, charge_level_label)                       /* Charge level */                          \
    LABEL(EstimatedRuntimeLabel, 127, estimated_runtime_label)             /* Estimated runtime */                     \
    LABEL(SourceLabel, 128, source_label)                                  /* Source */                                \
    LABEL(BatteryPowerExplanation, 129, battery_power_explanation)         /* Power is read from BatteryState. W... */ \
    X(HealthTitle, 130)                                                    /* MACHINE HEALTH */                        \
    X(GoodHealth, 131)                                                     /* Good health */                           \
    X(NeedsAttention, 132)                                                 /* Needs attention */                       \
    X(NotEvaluable, 133)                                                   /* Not evaluable */                         \
    X(HealthBatteryLabel, 134)                                             /* Battery */                               \
    X(HealthThermalLabel, 135)                                             /* Thermal */                               \
    X(HealthBiosLabel, 136)                                                /* BIOS */                                  \
    X(BiosUpToDate, 137)                                                   /* Up to date */                            \
    X(BiosUpdateAvailable, 138)                                            /* Update available */                      \
    X(BiosNotVerifiable, 139)                                              /* Not verifiable */                        \
    X(SettingsTitle, 140)                                                  /* SETTINGS */                              \
    X(RunInBackgroundLabel, 141)                                           /* Keep running in the background whe... */ \
    X(StartWithWindowsLabel, 142)                                          /* Start Velarin when I sign in */          \
    X(AutoQuietLabel, 143)                                                 /* Switch to Power saver on battery w... */ \
    X(AppearanceLabel, 144)                                                /* Appearance */                            \
    X(LightLabel, 145)                                                     /* Light */                                 \
    X(DarkLabel, 146)                                                      /* Dark */                                  \
    LABEL(OverlayOptionLabel, 147, overlay_option_label)                   /* Monitoring overlay on screen */          \
    LABEL(VerticalLabel, 148, vertical_label)                              /* Vertical */                              \
    LABEL(HorizontalLabel, 149, horizontal_label)                          /* Horizontal */                            \
    LABEL(CornerTopLabel, 150, corner_top_label)                           /* Top */                                   \
    LABEL(CornerBottomLabel, 151, corner_bottom_label)                     /* Bottom */                                \
    LABEL(CornerLeftLabel, 152, corner_left_label)                         /* Left */                                  \
    LABEL(CornerRightLabel, 153, corner_right_label)                       /* Right */                                 \
    LABEL(OverlayOptionNote, 154, overlay_option_note)                     /* Always-on-top window, click-throug... */ \
    OVERLAY_LABEL(OverlayTitle, 155, overlay_title)                        /* MONITORING */                            \
    OVERLAY_LABEL(OverlayFpsLabel, 156, overlay_fps_label)                 /* Frames/s */                              \
    OVERLAY_LABEL(OverlayCpuLabel, 157, overlay_cpu_label)                 /* CPU */                                   \
    OVERLAY_LABEL(OverlayMemoryLabel, 158, overlay_memory_label)           /* Memory */                                \
    OVERLAY_LABEL(OverlayGpuLabel, 159, overlay_gpu_label)                 /* GPU */                                   \
    OVERLAY_LABEL(OverlayTemperatureLabel, 160, overlay_temperature_label) /* Temperature */                           \
    OVERLAY_LABEL(OverlayPowerLabel, 161, overlay_power_label)             /* Power */                                 \
    X(UndervoltSectionTitle, 162)                                          /* CPU UNDERVOLT */                         \
    X(UndervoltWarning, 163)                                               /* Changing voltage can make the syst... */ \
    X(UndervoltMinusLabel, 164)                                            /* -10 mV */                                \
    X(UndervoltPlusLabel, 165)                                             /* +10 mV */                                \
    X(UndervoltApplyLabel, 166)                                            /* Apply... */                              \
    X(UndervoltConfirmLabel, 167)                                          /* Confirm */                               \
    X(UndervoltCancelLabel, 168)                                           /* Cancel */                                \
    X(OffsetApplied, 169)                                                  /* Offset applied until restart. */         \
    X(FailedPrefix, 170)                                                   /* Failed: */                               \
    X(BackgroundNote, 171)                                                 /* When background mode is enabled, c... */ \
    X(HideNowLabel, 172)                                                   /* Start hidden now */                      \
    LABEL(DevicesSubtitle, 173, devices_subtitle)                          /* Keyboard backlight control and PnP... */ \
    LABEL(PnpDevicesHeading, 174, pnp_devices_heading)                     /* PNP DEVICES */                           \
    LABEL(BacklightHeading, 175, backlight_heading)                        /* KEYBOARD BACKLIGHT */                    \
    LABEL(BacklightSubtitle, 176, backlight_subtitle)                      /* Standard HID, Lenovo WMI and Think... */ \
    X(BacklightOff, 177)                                                   /* Off */                                   \
    X(BacklightLow, 178)                                                   /* Low */                                   \
    X(BacklightHigh, 179)                                                  /* High */                                  \
    X(BacklightOn, 180)                                                    /* On */                                    \
    X(BacklightReady, 181)                                                 /* Ready */                                 \
    X(BacklightUnconfirmed, 182)                                           /* Level applied (unconfirmed) */           \
    X(BacklightReading, 183)                                               /* Reading… */                              \
    X(BacklightNotAvailable, 184)                                          /* Not available */                         \
    X(BacklightTurnOn, 185)                                                /* Turn on */                               \
    X(BacklightBrighter, 186)                                              /* Brighter */                              \
    X(BacklightTurnOff, 187)                                               /* Turn off */                              \
    LABEL(RefreshLabel, 188, refresh_label)                                /* Refresh */                               \
    LABEL(InterfaceLabel, 189, interface_label)                            /* Interface */                             \
    X(BacklightConfirmed, 190)                                             /* State confirmed by hardware read. */     \
    X(BacklightSentUnconfirmed, 191)                                       /* Command sent; confirmation unavail... */ \
    X(BacklightNotReadable, 192)                                           /* Interface detected; the current st... */ \
    X(BacklightNoInterface, 193)                                           /* No HID or Lenovo interface detecte... */ \
    X(BacklightDetecting, 194)                                             /* Detecting the HID/Lenovo interface… */   \
    X(BacklightCommandFailed, 195)                                         /* Command failed: */                       \
    LABEL(BacklightSupportNote, 196, backlight_support_note)               /* Control is offered only when the k... */ \
    X(DesignCapacityLabel, 197)                                            /* Design capacity */                       \
    X(FullCapacityLabel, 198)                                              /* Full charge capacity */                  \
    X(WearLabel, 199)                                                      /* Wear */                                  \
    X(CyclesLabel, 200)                                                    /* Charge cycles */                         \
    X(PnpDevicesLabel, 201)                                                /* PnP devices */                           \
    X(DevicesInErrorLabel, 202)                                            /* Devices with errors */                   \
    X(ErrorCodeWord, 203)                                                  /* error code */                            \
    X(WeekErrorsLabel, 204)                                                /* Errors and criticals (7 days) */         \
    X(ThermalNote, 205)                                                    /* ACPI thermal zones from firmware.... */  \
    X(CpuTemperatureLabel, 206)                                            /* CPU temperature */                       \
    X(CpuTemperatureFailed, 207)                                           /* CPU temperature unavailable: {}. F... */ \
    X(ThermalProcessorCaption, 208)                                        /* Processor */                             \
    X(ProcessorFrequencyTitle, 209)                                        /* Processor frequency */                   \
    X(ProcessorPowerTitle, 210)                                            /* Processor power */                       \
    X(ExportCsvLabel, 211)                                                 /* Export CSV */                            \
    X(ThermalResetLabel, 212)                                              /* Reset */                                 \
    X(ThermalResetDone, 213)                                               /* Thermal history reset. */                \
    X(ThermalHistoryNote, 214)                                             /* One sample per second, a window of... */ \
    X(CsvSaved, 215)                                                       /* CSV saved: {} */                         \
    X(CsvFailed, 216)                                                      /* Export failed: {} */                     \
    X(CopyDiagnosticsLabel, 217)                                           /* Copy diagnostics */                      \
    X(DiagnosticsCopied, 218)                                              /* Diagnostics copied to the clipboar... */ \
    X(CopyFailed, 219)                                                     /* Copy failed: {} */                       \
    X(CompatibilityTitle, 220)                                             /* COMPATIBILITY MATRIX */                  \
    X(CompatibilityNote, 221)                                              /* Every status comes from a detectio... */ \
    X(DetectingInterfaces, 222)                                            /* Detecting interfaces… */                 \
    X(Available, 223)                                                      /* Available */                             \
    X(NotSupportedOnModel, 224)                                            /* Not supported on this model */           \
    X(BlockedByBiosOrDriver, 225)                                          /* Blocked by BIOS or driver */             \
    X(ThresholdsLabel, 226)                                                /* Battery charge thresholds */             \
    X(BiosCheckLabel, 227)                                                 /* BIOS update check */                     \
    X(NoWriteMethod, 228)                                                  /* No documented, validated write met... */ \
    X(MsrReadOnly, 229)                                                    /* The loaded MSR module (PawnIO) onl... */ \
    X(IntelOnlyRegisters, 230)                                             /* {} processor: undervoltage registe... */ \
    X(AmdNoOffset, 231)                                                    /* {} processor: no voltage-offset re... */ \
    X(RunKeyNote, 232)                                                     /* HKCU\Software\Microsoft\Windows\Cu... */ \
    X(ExportsNote, 233)                                                    /* Written to %APPDATA%\Velarin\exports. */ \
    X(CatalogEntry, 234)                                                   /* Embedded catalog entry for this mo... */ \
    X(NoCatalogEntry, 235)                                                 /* No embedded catalog entry for this... */ \
    X(ClipFound, 236)                                                      /* clip.exe found in System32. */           \
    X(ClipMissing, 237)                                                    /* clip.exe not found in System32. */       \
    X(ReadOnlyNote, 238)                                                   /* Read-only mode: no write (backligh... */ \
    X(ChangeRefused, 239)                                                  /* Read-only mode: change refused. */       \
    X(TrayReadOnly, 240)                                                   /* Velarin: read-only */                    \
    X(ResetEverythingLabel, 241)                                           /* Reset everything */                      \
    X(Resetting, 242)                                                      /* Resetting… */                            \
    X(ResetDone, 243)                                                      /* Reset complete: {} action(s) appli... */ \
    X(ResetRefused, 244)                                                   /* Read-only mode: reset refused. */        \
    X(JournalNote, 245)                                                    /* Every real change is logged to %AP... */ \
    X(ExportProfileLabel, 246)                                             /* Export profile (JSON) */                 \
    X(ProfileSaved, 247)                                                   /* Profile saved: {} · exports folder */    \
    X(ExportFailed, 248)                                                   /* Export failed: {} */                     \
    X(HealthReportLabel, 249)                                              /* Health report (HTML) */                  \
    X(ReportDownloaded, 250)                                               /* Report downloaded: {} · Downloads... */  \
    X(ReportFailed, 251)                                                   /* Report failed: {} */                     \
    X(BalancedPlan, 252)                                                   /* Balanced */                              \
    X(HighPerformancePlan, 253)                                            /* High performance */                      \
    X(PowerSaverPlan, 254)                                                 /* Power saver */                           \
    X(TrayNotApplied, 255)                                                 /* Velarin: power profile not applied */ \
    X(NoReadingFor, 256)                                                   /* no reading for {} s */                   \
    X(SlowReading, 257)                                                    /* slow reading ({} ms) */                  \
    X(ThermalZoneReading, 258)                                             /* ACPI thermal zone · {} s ago */          \
    X(ReportReading, 259)                                                  /* system report · {} s ago */              \
    X(NotReadWithin, 260)                                                  /* not read: no answer within {} s */       \
    X(ReadingRefused, 261)                                                 /* reading refused by the system */         \
    X(ReadingImplausible, 262)                                             /* implausible reading */
// clang-format on

namespace velarin::ui {

enum class TextEntry : std::uint16_t {
#define VELARIN_TEXT_ENTRY_ENUMERATOR(name, number, ...) name = number,
    VELARIN_TEXT_ENTRIES(VELARIN_TEXT_ENTRY_ENUMERATOR, VELARIN_TEXT_ENTRY_ENUMERATOR, VELARIN_TEXT_ENTRY_ENUMERATOR)
#undef VELARIN_TEXT_ENTRY_ENUMERATOR
};

// Every entry, in table order. (Made by to_array, not deduced from the braces: deducing an array of
// more than 256 elements exceeds a compiler's limit on a fold expression's arguments.)
inline constexpr auto kTextEntries = std::to_array<TextEntry>({
#define VELARIN_TEXT_ENTRY_ELEMENT(name, number, ...) TextEntry::name,
    VELARIN_TEXT_ENTRIES(VELARIN_TEXT_ENTRY_ELEMENT, VELARIN_TEXT_ENTRY_ELEMENT, VELARIN_TEXT_ENTRY_ELEMENT)
#undef VELARIN_TEXT_ENTRY_ELEMENT
});
inline constexpr std::size_t kTextEntryCount = kTextEntries.size();

// The entry's line number in the tables.
constexpr std::size_t text_entry_number(TextEntry entry) { return static_cast<std::size_t>(entry); }

namespace detail {
consteval bool text_entries_numbered_in_order() {
    for (std::size_t i = 0; i < kTextEntries.size(); ++i)
        if (text_entry_number(kTextEntries[i]) != i) return false;
    return true;
}
}  // namespace detail
static_assert(detail::text_entries_numbered_in_order(), "text entries are numbered 0, 1, 2 ... in table order");

}  // namespace velarin::ui

// The entries of the interface text tables (assets/lang/fr.txt and en.txt), declared once with
// their names. The number of each entry is its line number in both tables; the English text is
// shown beside it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// X(name, number) for every entry, in table order.
#define VELARIN_TEXT_ENTRIES(X)                                                                        \
    X(ProductName, 0)                 /* Velarin */                                                    \
    X(UnofficialTagline, 1)           /* Unofficial project, made by a prep-school student */          \
    X(NoticeTitle, 2)                 /* Notice: unofficial project */                                 \
    X(NoticeBody, 3)                  /* Velarin is an independent and UNOFFICIAL project, cre... */   \
    X(NoticeUnderstoodLabel, 4)       /* I understand */                                               \
    X(NoticeContinueLabel, 5)         /* Continue */                                                   \
    X(SoonBadge, 6)                   /* soon */                                                       \
    X(NavSystem, 7)                   /* System */                                                     \
    X(NavBios, 8)                     /* BIOS */                                                       \
    X(NavMonitoring, 9)               /* Monitoring */                                                 \
    X(NavPerformance, 10)             /* Performance */                                                \
    X(NavThermal, 11)                 /* Thermal */                                                    \
    X(NavBattery, 12)                 /* Battery */                                                    \
    X(NavDevices, 13)                 /* Devices */                                                    \
    X(NavProfiles, 14)                /* Profiles */                                                   \
    X(NavStability, 15)               /* Stability */                                                  \
    X(NavAbout, 16)                   /* About */                                                      \
    X(NavSettings, 17)                /* Settings */                                                   \
    X(NavDiagnostics, 18)             /* Diagnostics */                                                \
    X(SystemTitle, 19)                /* SYSTEM */                                                     \
    X(SystemSubtitle, 20)             /* Identity and hardware of this machine */                      \
    X(ReadOnlyValuesSubtitle, 21)     /* Values read from this machine, read-only */                   \
    X(SupervisionSubtitle, 22)        /* System load and power draw. */                                \
    X(SupervisionTitle, 23)           /* MONITORING */                                                 \
    X(PerformanceSubtitle, 24)        /* Per-core load and frequencies reported by Windows */          \
    X(BatterySubtitle, 25)            /* Power draw, charge and battery health */                      \
    X(SettingsSubtitle, 26)           /* Application behaviour */                                      \
    X(AboutSubtitle, 27)              /* Version, notice and sources */                                \
    X(ReadOnlyKeyboardBadge, 28)      /* READ-ONLY · KEYBOARD */                                      \
    X(EnergyHeading, 29)              /* ENERGY */                                                     \
    X(BatteryHealthHeading, 30)       /* HEALTH */                                                     \
    X(CurvesNote, 31)                 /* Curves keep 60 samples, one per second. A gap means a... */   \
    X(DiagnosticsSubtitle, 32)        /* Live curves and hardware details of this machine */           \
    X(DiagnosticsValuesNote, 33)      /* Values read from this machine. not available means th... */   \
    X(UndervoltTitle, 34)             /* CPU UNDERVOLT */                                              \
    X(UndervoltReadOnlyNote, 35)      /* Read-only: MSR access goes through PawnIO, whose modu... */   \
    X(HardwareHeading, 36)            /* HARDWARE */                                                   \
    X(ProcessorLabel, 37)             /* Processor */                                                  \
    X(MotherboardLabel, 38)           /* Motherboard */                                                \
    X(MemoryModuleLabel, 39)          /* Memory module */                                              \
    X(GraphicsCardLabel, 40)          /* Graphics card */                                              \
    X(DiskLabel, 41)                  /* Disk */                                                       \
    X(ManufacturerLabel, 42)          /* Manufacturer */                                               \
    X(MtmLabel, 43)                   /* MTM (type-model) */                                           \
    X(ProductNameLabel, 44)           /* Product name */                                               \
    X(BiosVersionLabel, 45)           /* BIOS version */                                               \
    X(BiosDateLabel, 46)              /* BIOS date */                                                  \
    X(LatestPublishedLabel, 47)       /* Latest published version */                                   \
    X(LocalCatalog, 48)               /* Local catalog */                                              \
    X(BiosUpToDateNote, 49)           /* BIOS up to date: {} is the latest version published b... */   \
    X(BiosUpdateAvailableNote, 50)    /* Update available: {}. Check the Lenovo page for this... */    \
    X(BiosNotInCatalogNote, 51)       /* Installed version is not in the catalog. Latest publi... */   \
    X(BiosNoPublishedVersionNote, 52) /* No published version in the catalog for this model: c... */   \
    X(BiosVersionUnreadableNote, 53)  /* BIOS version read from SMBIOS is unavailable: compari... */   \
    X(MachineProfileLabel, 54)        /* Machine profile */                                            \
    X(DataSourceLabel, 55)            /* Data source */                                                \
    X(AboutTitle, 56)                 /* ABOUT */                                                      \
    X(VersionLabel, 57)               /* Version */                                                    \
    X(AboutDisclaimer, 58)            /* Velarin is an independent and UNOFFICIAL project, cre... */   \
    X(ReadOnlyScopeNote, 59)          /* M0 version: read-only, except for keyboard backlight.... */   \
    X(AboutProfilesNote, 60)          /* Machine profiles: profiles/ folder of the repository.... */   \
    X(CpuCardTitle, 61)               /* Processor */                                                  \
    X(MemoryCardTitle, 62)            /* Memory */                                                     \
    X(GpuCardTitle, 63)               /* GPU */                                                        \
    X(PowerCardTitle, 64)             /* Power draw */                                                 \
    X(LastMinuteNote, 65)             /* last 60 seconds */                                            \
    X(UsedWord, 66)                   /* used */                                                       \
    X(ChargingLabel, 67)              /* charging */                                                   \
    X(OnBatteryLabel, 68)             /* on battery */                                                 \
    X(RemainingWord, 69)              /* remaining */                                                  \
    X(PowerNotExposed, 70)            /* power draw not exposed by this machine */                     \
    X(BatterySourceValue, 71)         /* BatteryState · powrprof */                                   \
    X(Unknown, 72)                    /* unknown */                                                    \
    X(NativeWindows, 73)              /* Native Windows (read-only, keyboard excepted) */              \
    X(NonWindowsSystem, 74)           /* Non-Windows system: no hardware read */                       \
    X(ExactProfile, 75)               /* exact profile */                                              \
    X(FamilyProfile, 76)              /* family profile */                                             \
    X(ReadOnlyProbe, 77)              /* read-only probe */                                            \
    X(NoProfile, 78)                  /* no profile: not supported */                                  \
    X(ProfilesUnreadable, 79)         /* machine profiles unreadable */                                \
    X(IdentificationFailed, 80)       /* identification failed */                                      \
    X(ReadOnlyStatus, 81)             /* Read-only: no hardware data has been changed (except... */    \
    X(NotAvailableLabel, 82)          /* not available on this machine */                              \
    X(DataLabel, 83)                  /* Data */                                                       \
    X(PowerSupplyLabel, 84)           /* Power supply */                                               \
    X(PluggedInValue, 85)             /* plugged in */                                                 \
    X(OnBatteryValue, 86)             /* on battery */                                                 \
    X(BatteryDetectedLabel, 87)       /* Battery detected */                                           \
    X(BatteryChargeLabel, 88)         /* Battery charge */                                             \
    X(Yes, 89)                        /* yes */                                                        \
    X(No, 90)                         /* no */                                                         \
    X(NoProfileLoaded, 91)            /* no profile loaded */                                          \
    X(ProfilesNote, 92)               /* Profiles shipped with the repository. An adjustable c... */   \
    X(ModelScope, 93)                 /* model */                                                      \
    X(FamilyScope, 94)                /* family */                                                     \
    X(PerformanceProcessorLabel, 95)  /* Processor */                                                  \
    X(CoresThreadsLabel, 96)          /* Cores / threads */                                            \
    X(MaxFrequencyLabel, 97)          /* Maximum frequency */                                          \
    X(PowerPlanLabel, 98)             /* Power plan */                                                 \
    X(PerformanceGraphicsLabel, 99)   /* Graphics card */                                              \
    X(ProcessorTemperatureLabel, 100) /* Processor temperature */                                      \
    X(PerformanceNote, 101)           /* Utilization and frequency are reported by Windows. Te... */   \
    X(NoTemperatureSource, 102)       /* no temperature source on this machine */                      \
    X(CoreWord, 103)                  /* Core */                                                       \
    X(AverageLoadLabel, 104)          /* Average load */                                               \
    X(BusiestCoreLabel, 105)          /* Busiest core */                                               \
    X(LogicalCoresLabel, 106)         /* logical cores */                                              \
    X(PerCoreHeading, 107)            /* PER-CORE LOAD */                                              \
    X(PerCoreUnavailableNote, 108)    /* Per-core counters are not exposed on this machine. */         \
    X(DetailsHeading, 109)            /* DETAILS */                                                    \
    X(PowerDrawHeading, 110)          /* POWER DRAW */                                                 \
    X(CpuPowerSourceLabel, 111)       /* Processor (energy counters) */                                \
    X(BatteryPowerSourceLabel, 112)   /* Battery */                                                    \
    X(PowerNotMeasurable, 113)        /* processor power not measurable on this machine */             \
    X(PowerFromEnergyCounters, 114)   /* processor energy counters (PawnIO) */                         \
    X(NoBatteryDetected, 115)         /* no battery detected */                                        \
    X(BatteryUnreadable, 116)         /* battery electrical state unreadable */                        \
    X(UsageModeHeading, 117)          /* USAGE MODE */                                                 \
    X(EcoModeLabel, 118)              /* Eco */                                                        \
    X(BalancedModeLabel, 119)         /* Balanced */                                                   \
    X(PerformanceModeLabel, 120)      /* Performance */                                                \
    X(ActivePlan, 121)                /* Active plan: {} */                                            \
    X(PlanApplied, 122)               /* Plan applied: {} */                                           \
    X(PlanNotApplied, 123)            /* Plan not applied: {} */                                       \
    X(BatteryPowerHeading, 124)       /* POWER DRAW */                                                 \
    X(InstantPowerLabel, 125)         /* Instantaneous power */                                        \
    X(ChargeLevelLabel, 126)          /* Charge level */                                               \
    X(EstimatedRuntimeLabel, 127)     /* Estimated runtime */                                          \
    X(SourceLabel, 128)               /* Source */                                                     \
    X(BatteryPowerExplanation, 129)   /* Power is read from BatteryState. When plugged in with... */   \
    X(HealthTitle, 130)               /* MACHINE HEALTH */                                             \
    X(GoodHealth, 131)                /* Good health */                                                \
    X(NeedsAttention, 132)            /* Needs attention */                                            \
    X(NotEvaluable, 133)              /* Not evaluable */                                              \
    X(HealthBatteryLabel, 134)        /* Battery */                                                    \
    X(HealthThermalLabel, 135)        /* Thermal */                                                    \
    X(HealthBiosLabel, 136)           /* BIOS */                                                       \
    X(BiosUpToDate, 137)              /* Up to date */                                                 \
    X(BiosUpdateAvailable, 138)       /* Update available */                                           \
    X(BiosNotVerifiable, 139)         /* Not verifiable */                                             \
    X(SettingsTitle, 140)             /* SETTINGS */                                                   \
    X(RunInBackgroundLabel, 141)      /* Keep running in the background when the window is closed */   \
    X(StartWithWindowsLabel, 142)     /* Start Velarin when I sign in */                               \
    X(AutoQuietLabel, 143)            /* Switch to Power saver on battery when charge is low (... */   \
    X(AppearanceLabel, 144)           /* Appearance */                                                 \
    X(LightLabel, 145)                /* Light */                                                      \
    X(DarkLabel, 146)                 /* Dark */                                                       \
    X(OverlayOptionLabel, 147)        /* Monitoring overlay on screen */                               \
    X(VerticalLabel, 148)             /* Vertical */                                                   \
    X(HorizontalLabel, 149)           /* Horizontal */                                                 \
    X(CornerTopLabel, 150)            /* Top */                                                        \
    X(CornerBottomLabel, 151)         /* Bottom */                                                     \
    X(CornerLeftLabel, 152)           /* Left */                                                       \
    X(CornerRightLabel, 153)          /* Right */                                                      \
    X(OverlayOptionNote, 154)         /* Always-on-top window, click-through: it hides nothing... */   \
    X(OverlayTitle, 155)              /* MONITORING */                                                 \
    X(OverlayFpsLabel, 156)           /* Frames/s */                                                   \
    X(OverlayCpuLabel, 157)           /* CPU */                                                        \
    X(OverlayMemoryLabel, 158)        /* Memory */                                                     \
    X(OverlayGpuLabel, 159)           /* GPU */                                                        \
    X(OverlayTemperatureLabel, 160)   /* Temperature */                                                \
    X(OverlayPowerLabel, 161)         /* Power */                                                      \
    X(UndervoltSectionTitle, 162)     /* CPU UNDERVOLT */                                              \
    X(UndervoltWarning, 163)          /* Changing voltage can make the system unstable or dama... */   \
    X(UndervoltMinusLabel, 164)       /* -10 mV */                                                     \
    X(UndervoltPlusLabel, 165)        /* +10 mV */                                                     \
    X(UndervoltApplyLabel, 166)       /* Apply... */                                                   \
    X(UndervoltConfirmLabel, 167)     /* Confirm */                                                    \
    X(UndervoltCancelLabel, 168)      /* Cancel */                                                     \
    X(OffsetApplied, 169)             /* Offset applied until restart. */                              \
    X(FailedPrefix, 170)              /* Failed: */                                                    \
    X(BackgroundNote, 171)            /* When background mode is enabled, closing the window h... */   \
    X(HideNowLabel, 172)              /* Start hidden now */                                           \
    X(DevicesSubtitle, 173)           /* Keyboard backlight control and PnP devices */                 \
    X(PnpDevicesHeading, 174)         /* PNP DEVICES */                                                \
    X(BacklightHeading, 175)          /* KEYBOARD BACKLIGHT */                                         \
    X(BacklightSubtitle, 176)         /* Standard HID, Lenovo WMI and ThinkPad control */              \
    X(BacklightOff, 177)              /* Off */                                                        \
    X(BacklightLow, 178)              /* Low */                                                        \
    X(BacklightHigh, 179)             /* High */                                                       \
    X(BacklightOn, 180)               /* On */                                                         \
    X(BacklightReady, 181)            /* Ready */                                                      \
    X(BacklightUnconfirmed, 182)      /* Level applied (unconfirmed) */                                \
    X(BacklightReading, 183)          /* Reading… */                                                 \
    X(BacklightNotAvailable, 184)     /* Not available */                                              \
    X(BacklightTurnOn, 185)           /* Turn on */                                                    \
    X(BacklightBrighter, 186)         /* Brighter */                                                   \
    X(BacklightTurnOff, 187)          /* Turn off */                                                   \
    X(RefreshLabel, 188)              /* Refresh */                                                    \
    X(InterfaceLabel, 189)            /* Interface */                                                  \
    X(BacklightConfirmed, 190)        /* State confirmed by hardware read. */                          \
    X(BacklightSentUnconfirmed, 191)  /* Command sent; confirmation unavailable on this interf... */   \
    X(BacklightNotReadable, 192)      /* Interface detected; the current state is not readable... */   \
    X(BacklightNoInterface, 193)      /* No HID or Lenovo interface detected. On ThinkPads, Fn... */   \
    X(BacklightDetecting, 194)        /* Detecting the HID/Lenovo interface… */                      \
    X(BacklightCommandFailed, 195)    /* Command failed: */                                            \
    X(BacklightSupportNote, 196)      /* Control is offered only when the keyboard exposes the... */   \
    X(DesignCapacityLabel, 197)       /* Design capacity */                                            \
    X(FullCapacityLabel, 198)         /* Full charge capacity */                                       \
    X(WearLabel, 199)                 /* Wear */                                                       \
    X(CyclesLabel, 200)               /* Charge cycles */                                              \
    X(PnpDevicesLabel, 201)           /* PnP devices */                                                \
    X(DevicesInErrorLabel, 202)       /* Devices with errors */                                        \
    X(ErrorCodeWord, 203)             /* error code */                                                 \
    X(WeekErrorsLabel, 204)           /* Errors and criticals (7 days) */                              \
    X(ThermalNote, 205)               /* ACPI thermal zones from firmware. Fans and Embedded C... */   \
    X(CpuTemperatureLabel, 206)       /* CPU temperature */                                            \
    X(CpuTemperatureFailed, 207)      /* CPU temperature unavailable: {}. Falling back to the... */    \
    X(ThermalProcessorCaption, 208)   /* Processor */                                                  \
    X(ProcessorFrequencyTitle, 209)   /* Processor frequency */                                        \
    X(ProcessorPowerTitle, 210)       /* Processor power */                                            \
    X(ExportCsvLabel, 211)            /* Export CSV */                                                 \
    X(ThermalResetLabel, 212)         /* Reset */                                                      \
    X(ThermalResetDone, 213)          /* Thermal history reset. */                                     \
    X(ThermalHistoryNote, 214)        /* One sample per second, a window of one minute to 8 ho... */   \
    X(CsvSaved, 215)                  /* CSV saved: {} */                                              \
    X(CsvFailed, 216)                 /* Export failed: {} */                                          \
    X(CopyDiagnosticsLabel, 217)      /* Copy diagnostics */                                           \
    X(DiagnosticsCopied, 218)         /* Diagnostics copied to the clipboard ({} rows). */             \
    X(CopyFailed, 219)                /* Copy failed: {} */                                            \
    X(CompatibilityTitle, 220)        /* COMPATIBILITY MATRIX */                                       \
    X(CompatibilityNote, 221)         /* Every status comes from a detection made when this pa... */   \
    X(DetectingInterfaces, 222)       /* Detecting interfaces… */                                    \
    X(Available, 223)                 /* Available */                                                  \
    X(NotSupportedOnModel, 224)       /* Not supported on this model */                                \
    X(BlockedByBiosOrDriver, 225)     /* Blocked by BIOS or driver */                                  \
    X(ThresholdsLabel, 226)           /* Battery charge thresholds */                                  \
    X(BiosCheckLabel, 227)            /* BIOS update check */                                          \
    X(NoWriteMethod, 228)             /* No documented, validated write method for this model:... */   \
    X(MsrReadOnly, 229)               /* The loaded MSR module (PawnIO) only exposes reads; no... */   \
    X(IntelOnlyRegisters, 230)        /* {} processor: undervoltage registers are Intel-specific. */   \
    X(AmdNoOffset, 231)               /* {} processor: no voltage-offset register on AMD — und... */ \
    X(RunKeyNote, 232)                /* HKCU\Software\Microsoft\Windows\CurrentVersion\Run ke... */   \
    X(ExportsNote, 233)               /* Written to %APPDATA%\Velarin\exports. */                      \
    X(CatalogEntry, 234)              /* Embedded catalog entry for this model (updated {}). */        \
    X(NoCatalogEntry, 235)            /* No embedded catalog entry for this model. */                  \
    X(ClipFound, 236)                 /* clip.exe found in System32. */                                \
    X(ClipMissing, 237)               /* clip.exe not found in System32. */                            \
    X(ReadOnlyNote, 238)              /* Read-only mode: no write (backlight, power plan, Wind... */   \
    X(ChangeRefused, 239)             /* Read-only mode: change refused. */                            \
    X(TrayReadOnly, 240)              /* Velarin: read-only */                                         \
    X(ResetEverythingLabel, 241)      /* Reset everything */                                           \
    X(Resetting, 242)                 /* Resetting… */                                               \
    X(ResetDone, 243)                 /* Reset complete: {} action(s) applied, {} skipped. */          \
    X(ResetRefused, 244)              /* Read-only mode: reset refused. */                             \
    X(JournalNote, 245)               /* Every real change is logged to %APPDATA%\Velarin\jour... */   \
    X(ExportProfileLabel, 246)        /* Export profile (JSON) */                                      \
    X(ProfileSaved, 247)              /* Profile saved: {} · exports folder */                        \
    X(ExportFailed, 248)              /* Export failed: {} */                                          \
    X(HealthReportLabel, 249)         /* Health report (HTML) */                                       \
    X(ReportDownloaded, 250)          /* Report downloaded: {} · Downloads folder, opened in t... */  \
    X(ReportFailed, 251)              /* Report failed: {} */                                          \
    X(BalancedPlan, 252)              /* Balanced */                                                   \
    X(HighPerformancePlan, 253)       /* High performance */                                           \
    X(PowerSaverPlan, 254)            /* Power saver */                                                \
    X(TrayNotApplied, 255)            /* Velarin: power profile not applied */

namespace velarin::ui {

enum class TextEntry : std::uint16_t {
#define VELARIN_TEXT_ENTRY_ENUMERATOR(name, number) name = number,
    VELARIN_TEXT_ENTRIES(VELARIN_TEXT_ENTRY_ENUMERATOR)
#undef VELARIN_TEXT_ENTRY_ENUMERATOR
};

// Every entry, in table order.
inline constexpr std::array kTextEntries = {
#define VELARIN_TEXT_ENTRY_ELEMENT(name, number) TextEntry::name,
    VELARIN_TEXT_ENTRIES(VELARIN_TEXT_ENTRY_ELEMENT)
#undef VELARIN_TEXT_ENTRY_ELEMENT
};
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

#include "velarin/ui/monitor/alerts.hpp"

#include <gtest/gtest.h>

#include <limits>

namespace velarin::ui {
namespace {

using hal::AcLineStatus;
using hal::BatteryPresence;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

MonitorSample reading(std::optional<double> load, std::optional<double> performance,
                      std::optional<double> temperature = std::nullopt, std::optional<bool> discharging = std::nullopt,
                      std::optional<std::uint32_t> rate_mw = std::nullopt) {
    MonitorSample s;
    s.load_percent = load;
    s.performance_percent = performance;
    s.temperature_c = temperature;
    s.discharging = discharging;
    s.discharge_rate_mw = rate_mw;
    return s;
}

std::vector<MonitorSample> repeat(int n, const MonitorSample& s) { return std::vector<MonitorSample>(n, s); }

AlertInputs inputs(std::vector<MonitorSample> window, BatteryPresence battery = BatteryPresence::Present,
                   AcLineStatus ac = AcLineStatus::Online, std::optional<double> wear = std::nullopt) {
    return AlertInputs{wear, std::move(window), battery, ac};
}

// Without a wear, the report's battery part not read within `seconds` (0: being read).
AlertInputs capacities_not_read(std::uint32_t seconds) {
    AlertInputs in = inputs({});
    in.battery_not_read_s = seconds;
    return in;
}

TEST(AlertTexts, BothLanguagesFillEveryEntry) {
    for (std::size_t i = 0; i < kAlertTextCount; ++i) {
        EXPECT_FALSE(ENGLISH_ALERT_TEXTS[i].empty()) << i;
        EXPECT_FALSE(FRENCH_ALERT_TEXTS[i].empty()) << i;
    }
    EXPECT_EQ(alert_text(ENGLISH_ALERT_TEXTS, AlertText::StatusNotEvaluable),
              alert_text(ENGLISH_ALERT_TEXTS, AlertText::HeadlineNotEvaluable));
    EXPECT_EQ(alert_text(FRENCH_ALERT_TEXTS, AlertText::WearNoBattery),
              alert_text(FRENCH_ALERT_TEXTS, AlertText::ChargerNoBattery));
}

TEST(BuildAlerts, EmptyWindowAtStartUp) {
    const AlertsReport r = build_alerts(true, inputs({}));
    EXPECT_EQ(r.alerts_title, "ALERTS");
    EXPECT_EQ(r.throttling_title, "THROTTLING DETECTION");
    EXPECT_EQ(r.throttling_explanation, alert_text(ENGLISH_ALERT_TEXTS, AlertText::Explanation));
    EXPECT_EQ(r.throttling_headline, "Not evaluable");
    EXPECT_EQ(r.throttling_measurements, "not enough readings over 15 s: 0/3 (one reading per second)");
    EXPECT_EQ(r.throttling_cause, "");
    EXPECT_EQ(r.throttling_level, 2);
    ASSERT_EQ(r.alerts.size(), 3u);
    EXPECT_EQ(r.alerts[0],
              (AlertEntry{"Battery heavily worn", "Not evaluable", "design and current capacities unreadable", 2}));
    EXPECT_EQ(r.alerts[1],
              (AlertEntry{"High temperature", "Not evaluable",
                          std::string(alert_text(ENGLISH_ALERT_TEXTS, AlertText::TemperatureUnreadable)), 2}));
    EXPECT_EQ(r.alerts[2], (AlertEntry{"Insufficient charger", "Not evaluable",
                                       "battery electrical state unreadable (BatteryStatus)", 2}));
}

struct VerdictCase {
    const char* what;
    AlertInputs in;
    const char* headline;
    const char* measurements;
    const char* cause;
    int level;
};

TEST(BuildAlerts, VerdictRules) {
    const std::string line_no_temp = "temperature not available";
    const VerdictCase cases[] = {
        {"two hot readings", inputs(repeat(2, reading(90, 50, 95))), "Not evaluable",
         "not enough readings over 15 s: 2/3 (one reading per second)", "", 2},
        {"no load", inputs(repeat(3, reading(std::nullopt, 50))), "Not evaluable", "CPU load not reported", "", 2},
        {"NaN load counts as absent", inputs(repeat(5, reading(kNaN, 40, 95))), "Not evaluable",
         "CPU load not reported", "", 2},
        {"no performance", inputs(repeat(3, reading(70, std::nullopt))), "Not evaluable",
         "CPU performance not reported", "", 2},
        {"infinite performance counts as absent", inputs(repeat(3, reading(70, kInf))), "Not evaluable",
         "CPU performance not reported", "", 2},
        {"mean load 49.6 is judged on the exact mean",
         inputs({reading(49.6, 50), reading(49.6, 50), reading(49.6, 50)}), "Not evaluable",
         "average load 50 % (< 50 %): cannot judge without workload", "", 2},
        {"one load among three readings",
         inputs({reading(std::nullopt, 90), reading(70, 90), reading(std::nullopt, 90)}), "No throttling detected",
         "average load 70 %, performance 90 % of nominal, temperature not available", "", 0},
        {"performance exactly 80", inputs(repeat(3, reading(50, 80, 71.5))), "No throttling detected",
         "average load 50 %, performance 80 % of nominal, temperature 71.5 °C", "", 0},
        {"performance 79.6, mains online, not discharging", inputs(repeat(3, reading(60, 79.6, std::nullopt, false))),
         "Sustained slowdown detected", "average load 60 %, performance 80 % of nominal, temperature not available",
         "Cause undetermined \u2014 temperature unreadable ; power limit unreadable (no MSR measurement exposed by "
         "this version) ; battery not discharging on AC",
         1},
        {"maximum temperature exactly 90", inputs({reading(80, 40, 85), reading(80, 40, 90), reading(80, 40, kNaN)}),
         "Sustained slowdown detected", "average load 80 %, performance 40 % of nominal, temperature 90.0 °C",
         "Probable cause: thermal \u2014 90.0 °C (threshold 90 °C)", 1},
        {"charger cause even with no battery reported",
         inputs(repeat(3, reading(80, 40, 70, true)), BatteryPresence::Absent, AcLineStatus::Online),
         "Sustained slowdown detected", "average load 80 %, performance 40 % of nominal, temperature 70.0 °C",
         "Probable cause: insufficient charger \u2014 battery discharging on AC", 1},
        {"no battery", inputs(repeat(3, reading(80, 40, 70, true)), BatteryPresence::Absent, AcLineStatus::Offline),
         "Sustained slowdown detected", "average load 80 %, performance 40 % of nominal, temperature 70.0 °C",
         "Cause undetermined \u2014 temperature 70.0 °C below the 90 °C threshold ; power limit unreadable (no MSR "
         "measurement exposed by this version) ; no battery (charger not applicable)",
         1},
        {"battery state unknown",
         inputs(repeat(3, reading(80, 40, 70)), BatteryPresence::Present, AcLineStatus::Online),
         "Sustained slowdown detected", "average load 80 %, performance 40 % of nominal, temperature 70.0 °C",
         "Cause undetermined \u2014 temperature 70.0 °C below the 90 °C threshold ; power limit unreadable (no MSR "
         "measurement exposed by this version) ; battery electrical state unreadable",
         1},
        {"discharging on battery power",
         inputs(repeat(3, reading(80, 40, 70, true)), BatteryPresence::Present, AcLineStatus::Offline),
         "Sustained slowdown detected", "average load 80 %, performance 40 % of nominal, temperature 70.0 °C",
         "Cause undetermined \u2014 temperature 70.0 °C below the 90 °C threshold ; power limit unreadable (no MSR "
         "measurement exposed by this version) ; battery discharging (not on AC)",
         1},
        {"discharging with the mains state unreadable",
         inputs(repeat(3, reading(80, 40, std::nullopt, true)), BatteryPresence::Unknown, AcLineStatus::Unknown),
         "Sustained slowdown detected", "average load 80 %, performance 40 % of nominal, temperature not available",
         "Cause undetermined \u2014 temperature unreadable ; power limit unreadable (no MSR measurement exposed by "
         "this version) ; battery discharging (not on AC)",
         1},
    };
    for (const VerdictCase& c : cases) {
        SCOPED_TRACE(c.what);
        const AlertsReport r = build_alerts(true, c.in);
        EXPECT_EQ(r.throttling_headline, c.headline);
        EXPECT_EQ(r.throttling_measurements, c.measurements);
        EXPECT_EQ(r.throttling_cause, c.cause);
        EXPECT_EQ(r.throttling_level, c.level);
        EXPECT_EQ(r.alerts.size(), 3u);
    }
}

TEST(BuildAlerts, FrenchVerdictUsesFrenchTextsAndDecimalPoints) {
    const AlertsReport r = build_alerts(false, inputs(repeat(4, reading(72.25, 40.5, 75.25, true)),
                                                      BatteryPresence::Present, AcLineStatus::Offline, 12.5));
    EXPECT_EQ(r.alerts_title, "ALERTES");
    EXPECT_EQ(r.throttling_headline, "Ralentissement soutenu détecté");
    EXPECT_EQ(r.throttling_measurements, "charge moyenne 72 %, performance 40 % de la nominale, température 75.2 °C");
    EXPECT_EQ(r.throttling_cause,
              "Cause non déterminée \u2014 température 75.2 °C sous le seuil de 90 °C ; limite de puissance non "
              "lisible (aucune mesure MSR exposée par cette version) ; batterie en décharge (hors secteur)");
    EXPECT_EQ(r.alerts[0], (AlertEntry{"Batterie très usée", "OK", "usure 12.5 % (< 30 %)", 0}));
    EXPECT_EQ(r.alerts[1], (AlertEntry{"Température élevée", "OK", "75.2 °C (< 90 °C)", 0}));
    EXPECT_EQ(r.alerts[2], (AlertEntry{"Chargeur insuffisant", "Non applicable", "sur batterie : non applicable", 2}));
}

struct AlertCase {
    const char* what;
    AlertInputs in;
    std::size_t index;
    AlertEntry expected;
};

TEST(BuildAlerts, AlertRules) {
    const AlertCase cases[] = {
        {"wear exactly 30",
         inputs({}, BatteryPresence::Present, AcLineStatus::Online, 30.0),
         0,
         {"Battery heavily worn", "Alert", "wear 30.0 % (threshold 30 %): replacement to consider", 1}},
        {"wear below 30",
         inputs({}, BatteryPresence::Present, AcLineStatus::Online, 29.96),
         0,
         {"Battery heavily worn", "OK", "wear 30.0 % (< 30 %)", 0}},
        {"no wear, no battery",
         inputs({}, BatteryPresence::Absent),
         0,
         {"Battery heavily worn", "Not applicable", "no battery detected", 2}},
        {"no wear after a failed power status",
         inputs({}, BatteryPresence::Unknown, AcLineStatus::Unknown),
         0,
         {"Battery heavily worn", "Not evaluable", "design and current capacities unreadable", 2}},
        {"capacities not read: said so, not taken for unreadable ones",
         capacities_not_read(10),
         0,
         {"Battery heavily worn", "Not evaluable", "design and current capacities not read: no answer within 10 s", 2}},
        {"capacities being read",
         capacities_not_read(0),
         0,
         {"Battery heavily worn", "Not evaluable", "design and current capacities being read", 2}},
        {"NaN wear counts as absent",
         inputs({}, BatteryPresence::Present, AcLineStatus::Online, kNaN),
         0,
         {"Battery heavily worn", "Not evaluable", "design and current capacities unreadable", 2}},
        {"two readings at 95 alert without a verdict",
         inputs(repeat(2, reading(10, 10, 95))),
         1,
         {"High temperature", "Alert", "95.0 °C (threshold 90 °C)", 1}},
        {"non-finite temperatures are skipped",
         inputs({reading(1, 1, kNaN), reading(1, 1, 61.25), reading(1, 1, kInf)}),
         1,
         {"High temperature", "OK", "61.2 °C (< 90 °C)", 0}},
        {"only NaN temperatures",
         inputs(repeat(3, reading(1, 1, kNaN))),
         1,
         {"High temperature", "Not evaluable",
          std::string(alert_text(ENGLISH_ALERT_TEXTS, AlertText::TemperatureUnreadable)), 2}},
        {"charger with no battery",
         inputs(repeat(3, reading(1, 1, 50, true)), BatteryPresence::Absent),
         2,
         {"Insufficient charger", "Not applicable", "no battery detected", 2}},
        {"charger on battery power",
         inputs(repeat(3, reading(1, 1, 50, true)), BatteryPresence::Present, AcLineStatus::Offline),
         2,
         {"Insufficient charger", "Not applicable", "on battery: not applicable", 2}},
        {"charger with the mains state unreadable",
         inputs({}, BatteryPresence::Unknown, AcLineStatus::Unknown),
         2,
         {"Insufficient charger", "Not evaluable", "AC state unreadable", 2}},
        {"only the newest known state counts",
         inputs({reading(1, 1, 50, true, 9000), reading(1, 1, 50, false), reading(1, 1, 50)}),
         2,
         {"Insufficient charger", "OK", "on AC, battery not discharging", 0}},
        {"rate from an older sample",
         inputs({reading(1, 1, 50, false, 12345), reading(1, 1, 50, true), reading(1, 1, 50)}),
         2,
         {"Insufficient charger", "Alert", "on AC but battery discharging (12.3 W): supply too weak", 1}},
        {"discharging without any rate",
         inputs({reading(1, 1, 50, true)}),
         2,
         {"Insufficient charger", "Alert", "on AC but battery discharging: supply too weak", 1}},
    };
    for (const AlertCase& c : cases) {
        SCOPED_TRACE(c.what);
        const AlertsReport r = build_alerts(true, c.in);
        ASSERT_EQ(r.alerts.size(), 3u);
        EXPECT_EQ(r.alerts[c.index], c.expected);
    }
}

}  // namespace
}  // namespace velarin::ui

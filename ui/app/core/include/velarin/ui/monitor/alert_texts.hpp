// The texts of the alerts and the slowdown verdict, each declared once with its name and its
// English and French text. "{:.0}", "{:.1}" and "{}" are markers that build_alerts fills.
#pragma once

// X(name, English, French) for every text, in the order of the tables. ReasonDischargingOffAc is
// the battery reason of an undetermined slowdown while the battery discharges off the mains (or
// with the mains state unreadable).
// clang-format off
#define VELARIN_ALERT_TEXTS(X)                                                                                         \
    X(NameWear,                                                                                                        \
      "Battery heavily worn",                                                                                          \
      "Batterie très usée")                                                                                            \
    X(NameTemperature,                                                                                                 \
      "High temperature",                                                                                              \
      "Température élevée")                                                                                            \
    X(NameCharger,                                                                                                     \
      "Insufficient charger",                                                                                          \
      "Chargeur insuffisant")                                                                                          \
    X(StatusOk,                                                                                                        \
      "OK",                                                                                                            \
      "OK")                                                                                                            \
    X(StatusAlert,                                                                                                     \
      "Alert",                                                                                                         \
      "Alerte")                                                                                                        \
    X(StatusNotEvaluable,                                                                                              \
      "Not evaluable",                                                                                                 \
      "Non évaluable")                                                                                                 \
    X(StatusNotApplicable,                                                                                             \
      "Not applicable",                                                                                                \
      "Non applicable")                                                                                                \
    X(WearHigh,                                                                                                        \
      "wear {:.1} % (threshold 30 %): replacement to consider",                                                        \
      "usure {:.1} % (seuil 30 %) : remplacement à envisager")                                                         \
    X(WearFine,                                                                                                        \
      "wear {:.1} % (< 30 %)",                                                                                         \
      "usure {:.1} % (< 30 %)")                                                                                        \
    X(WearNoBattery,                                                                                                   \
      "no battery detected",                                                                                           \
      "aucune batterie détectée")                                                                                      \
    X(WearUnreadable,                                                                                                  \
      "design and current capacities unreadable",                                                                      \
      "capacités d'origine et actuelle illisibles")                                                                    \
    X(WearNotRead,                                                                                                     \
      "design and current capacities not read: no answer within {} s",                                                 \
      "capacités d'origine et actuelle non lues : aucune réponse en {} s")                                             \
    X(WearBeingRead,                                                                                                   \
      "design and current capacities being read",                                                                      \
      "capacités d'origine et actuelle en cours de lecture")                                                           \
    X(TemperatureHigh,                                                                                                 \
      "{:.1} °C (threshold 90 °C)",                                                                                    \
      "{:.1} °C (seuil 90 °C)")                                                                                        \
    X(TemperatureFine,                                                                                                 \
      "{:.1} °C (< 90 °C)",                                                                                            \
      "{:.1} °C (< 90 °C)")                                                                                            \
    X(TemperatureUnreadable,                                                                                           \
      "no readable ACPI thermal zone, and the PawnIO read (MSR/SMN) does not feed this reading",                       \
      "aucune zone thermique ACPI lisible, et la lecture PawnIO (MSR/SMN) n'alimente pas ce relevé")                   \
    X(ChargerWeakWithRate,                                                                                             \
      "on AC but battery discharging ({:.1} W): supply too weak",                                                      \
      "sur secteur mais batterie en décharge ({:.1} W) : apport insuffisant")                                          \
    X(ChargerWeak,                                                                                                     \
      "on AC but battery discharging: supply too weak",                                                                \
      "sur secteur mais batterie en décharge : apport insuffisant")                                                    \
    X(ChargerFine,                                                                                                     \
      "on AC, battery not discharging",                                                                                \
      "sur secteur, batterie non en décharge")                                                                         \
    X(ChargerOnBattery,                                                                                                \
      "on battery: not applicable",                                                                                    \
      "sur batterie : non applicable")                                                                                 \
    X(ChargerNoBattery,                                                                                                \
      "no battery detected",                                                                                           \
      "aucune batterie détectée")                                                                                      \
    X(ChargerStateUnreadable,                                                                                          \
      "battery electrical state unreadable (BatteryStatus)",                                                           \
      "état électrique de la batterie illisible (BatteryStatus)")                                                      \
    X(ChargerAcUnreadable,                                                                                             \
      "AC state unreadable",                                                                                           \
      "alimentation secteur illisible")                                                                                \
    X(HeadlineNone,                                                                                                    \
      "No throttling detected",                                                                                        \
      "Aucun throttling détecté")                                                                                      \
    X(HeadlineSlowdown,                                                                                                \
      "Sustained slowdown detected",                                                                                   \
      "Ralentissement soutenu détecté")                                                                                \
    X(HeadlineNotEvaluable,                                                                                            \
      "Not evaluable",                                                                                                 \
      "Non évaluable")                                                                                                 \
    X(Measurements,                                                                                                    \
      "average load {:.0} %, performance {:.0} % of nominal, temperature {}",                                          \
      "charge moyenne {:.0} %, performance {:.0} % de la nominale, température {}")                                    \
    X(CauseThermal,                                                                                                    \
      "Probable cause: thermal \u2014 {:.1} °C (threshold 90 °C)",                                                     \
      "Cause probable : thermique \u2014 {:.1} °C (seuil 90 °C)")                                                      \
    X(CauseCharger,                                                                                                    \
      "Probable cause: insufficient charger \u2014 battery discharging on AC",                                         \
      "Cause probable : chargeur insuffisant \u2014 batterie en décharge sur secteur")                                 \
    X(CauseUndetermined,                                                                                               \
      "Cause undetermined \u2014 {}",                                                                                  \
      "Cause non déterminée \u2014 {}")                                                                                \
    X(ReasonPowerLimit,                                                                                                \
      "power limit unreadable (no MSR measurement exposed by this version)",                                           \
      "limite de puissance non lisible (aucune mesure MSR exposée par cette version)")                                 \
    X(ReasonTemperatureUnreadable,                                                                                     \
      "temperature unreadable",                                                                                        \
      "température non lisible")                                                                                       \
    X(ReasonTemperatureBelow,                                                                                          \
      "temperature {:.1} °C below the 90 °C threshold",                                                                \
      "température {:.1} °C sous le seuil de 90 °C")                                                                   \
    X(ReasonNoBattery,                                                                                                 \
      "no battery (charger not applicable)",                                                                           \
      "aucune batterie (chargeur non applicable)")                                                                     \
    X(ReasonNotDischarging,                                                                                            \
      "battery not discharging on AC",                                                                                 \
      "batterie non en décharge sur secteur")                                                                          \
    X(ReasonStateUnreadable,                                                                                           \
      "battery electrical state unreadable",                                                                           \
      "état électrique de la batterie non lisible")                                                                    \
    X(TooFewReadings,                                                                                                  \
      "not enough readings over 15 s: {}/3 (one reading per second)",                                                  \
      "relevés insuffisants sur 15 s : {}/3 (un relevé par seconde)")                                                  \
    X(NoLoad,                                                                                                          \
      "CPU load not reported",                                                                                         \
      "charge processeur non rapportée")                                                                               \
    X(NoPerformance,                                                                                                   \
      "CPU performance not reported",                                                                                  \
      "performance processeur non rapportée")                                                                          \
    X(LowLoad,                                                                                                         \
      "average load {:.0} % (< 50 %): cannot judge without workload",                                                  \
      "charge moyenne {:.0} % (< 50 %) : impossible de juger sans sollicitation")                                      \
    X(NotAvailable,                                                                                                    \
      "not available",                                                                                                 \
      "non disponible")                                                                                                \
    X(AlertsTitle,                                                                                                     \
      "ALERTS",                                                                                                        \
      "ALERTES")                                                                                                       \
    X(ThrottlingTitle,                                                                                                 \
      "THROTTLING DETECTION",                                                                                          \
      "DÉTECTION DU THROTTLING")                                                                                       \
    X(Explanation,                                                                                                     \
      "Verdict from the readings of the last 15 seconds (at least 3, one per second). Load \u2265 50 % "               \
      "and performance < 80 % of nominal frequency: sustained slowdown; cause named only if "                          \
      "temperature \u2265 90 °C or battery discharging on AC.",                                                        \
      "Verdict sur les relevés des 15 dernières secondes (au moins 3, un relevé par seconde). "                        \
      "Charge \u2265 50 % et performance < 80 % de la fréquence nominale : ralentissement soutenu ; "                  \
      "cause nommée seulement si température \u2265 90 °C ou batterie en décharge sur secteur.")                       \
    X(ReasonDischargingOffAc,                                                                                          \
      "battery discharging (not on AC)",                                                                               \
      "batterie en décharge (hors secteur)")
// clang-format on

// The health report's labels, each declared once with its name and its English and French text.
#pragma once

// X(name, English, French) for every label, in the order of the tables.
// clang-format off
#define VELARIN_REPORT_LABELS(X)                                                                                       \
    X(Eyebrow,                                                                                                         \
      "VELARIN \u00b7 HEALTH REPORT",                                                                                  \
      "VELARIN \u00b7 RAPPORT DE SANTÉ")                                                                               \
    X(Title,                                                                                                           \
      "Health report",                                                                                                 \
      "Rapport de santé")                                                                                              \
    X(GeneratedOn,                                                                                                     \
      "Generated on",                                                                                                  \
      "Généré le")                                                                                                     \
    X(AtAGlance,                                                                                                       \
      "At a glance",                                                                                                   \
      "En un coup d'\u0153il")                                                                                         \
    X(Identification,                                                                                                  \
      "Identification",                                                                                                \
      "Identification")                                                                                                \
    X(Manufacturer,                                                                                                    \
      "Manufacturer",                                                                                                  \
      "Fabricant")                                                                                                     \
    X(Model,                                                                                                           \
      "Model",                                                                                                         \
      "Modèle")                                                                                                        \
    X(Mtm,                                                                                                             \
      "MTM",                                                                                                           \
      "MTM")                                                                                                           \
    X(SerialNumber,                                                                                                    \
      "Serial number",                                                                                                 \
      "Numéro de série")                                                                                               \
    X(Motherboard,                                                                                                     \
      "Motherboard",                                                                                                   \
      "Carte mère")                                                                                                    \
    X(Bios,                                                                                                            \
      "BIOS",                                                                                                          \
      "BIOS")                                                                                                          \
    X(Version,                                                                                                         \
      "Version",                                                                                                       \
      "Version")                                                                                                       \
    X(ReleaseDate,                                                                                                     \
      "Release date",                                                                                                  \
      "Date de publication")                                                                                           \
    X(Battery,                                                                                                         \
      "Battery",                                                                                                       \
      "Batterie")                                                                                                      \
    X(DesignCapacity,                                                                                                  \
      "Design capacity",                                                                                               \
      "Capacité d'origine")                                                                                            \
    X(CurrentCapacity,                                                                                                 \
      "Current capacity",                                                                                              \
      "Capacité actuelle")                                                                                             \
    X(ChargeCycles,                                                                                                    \
      "Charge cycles",                                                                                                 \
      "Cycles de charge")                                                                                              \
    X(ComputedWear,                                                                                                    \
      "Computed wear",                                                                                                 \
      "Usure calculée")                                                                                                \
    X(DeclaredWear,                                                                                                    \
      "Declared wear",                                                                                                 \
      "Usure déclarée")                                                                                                \
    X(WearFormula,                                                                                                     \
      "wear = (1 \u2212 current capacity / design capacity), rounded to one decimal",                                  \
      "usure = (1 \u2212 capacité actuelle / capacité d'origine), arrondie au dixième")                                \
    X(None,                                                                                                            \
      "None",                                                                                                          \
      "Aucune")                                                                                                        \
    X(Storage,                                                                                                         \
      "Storage",                                                                                                       \
      "Stockage")                                                                                                      \
    X(Capacity,                                                                                                        \
      "Capacity",                                                                                                      \
      "Capacité")                                                                                                      \
    X(Media,                                                                                                           \
      "Media",                                                                                                         \
      "Technologie")                                                                                                   \
    X(Temperature,                                                                                                     \
      "Temperature",                                                                                                   \
      "Température")                                                                                                   \
    X(Memory,                                                                                                          \
      "Memory",                                                                                                        \
      "Mémoire vive")                                                                                                  \
    X(TotalInstalled,                                                                                                  \
      "Total installed",                                                                                               \
      "Total installé")                                                                                                \
    X(Module,                                                                                                          \
      "Module",                                                                                                        \
      "Barrette")                                                                                                      \
    X(PartNumber,                                                                                                      \
      "Part number",                                                                                                   \
      "Référence")                                                                                                     \
    X(Speed,                                                                                                           \
      "Speed",                                                                                                         \
      "Fréquence")                                                                                                     \
    X(NotAvailable,                                                                                                    \
      "Not available",                                                                                                 \
      "Non disponible")                                                                                                \
    X(FactoryValue,                                                                                                    \
      "factory value \u201c{}\u201d: it identifies the model, not this unit",                                          \
      "valeur d'usine \u00ab {} \u00bb : elle désigne le modèle, pas cette unité")                                     \
    X(NoBattery,                                                                                                       \
      "no battery reported by Windows (desktop)",                                                                      \
      "aucune batterie signalée par Windows (poste fixe)")                                                             \
    X(NoDisks,                                                                                                         \
      "the Get-PhysicalDisk query returned nothing",                                                                   \
      "la requête Get-PhysicalDisk n'a rien renvoyé")                                                                  \
    X(NoModules,                                                                                                       \
      "the Win32_PhysicalMemory query returned nothing",                                                               \
      "la requête Win32_PhysicalMemory n'a rien renvoyé")                                                              \
    X(Privacy,                                                                                                         \
      "This report contains the machine serial number: only share it with a buyer or a seller.",                       \
      "Ce rapport contient le numéro de série de la machine : ne le transmettez qu'à un acheteur ou à un "             \
      "vendeur.")                                                                                                      \
    X(Footer,                                                                                                          \
      "Every value is read from the machine. A value that cannot be read is marked \u201cnot available\u201d "         \
      "with its reason: no wear is estimated, no average is invented.",                                                \
      "Toutes les valeurs sont lues sur la machine. Une valeur illisible est signalée \u00ab non disponible "          \
      "\u00bb avec sa raison : aucune usure n'est estimée, aucune moyenne n'est inventée.")                            \
    X(GiB,                                                                                                             \
      "GiB",                                                                                                           \
      "Gio")                                                                                                           \
    X(GB,                                                                                                              \
      "GB",                                                                                                            \
      "Go")                                                                                                            \
    X(TB,                                                                                                              \
      "TB",                                                                                                            \
      "To")
// clang-format on

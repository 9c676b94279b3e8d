// The fixed texts of the console program: the usage text and the notice every report carries.
#pragma once

#include <string_view>

namespace velarin::cli {

// 13 lines, no line feed after the last.
inline constexpr std::string_view USAGE_TEXT =
    "Usage :\n"
    "  velarin detect   [--profiles DIR] [--out FICHIER]\n"
    "  velarin profiles [--profiles DIR]\n"
    "  velarin service  install|uninstall   (Windows : gestionnaire de services)\n"
    "  velarin --service                    (interne : lancé par Windows)\n"
    "\n"
    "Options :\n"
    "  --profiles  dossier des profils machine TOML (défaut : ./profiles)\n"
    "  --out       écrit le rapport JSON anonymisé dans FICHIER (detect uniquement)\n"
    "\n"
    "La lecture se fait toujours sur la machine locale, en lecture seule.\n"
    "\n"
    "Sortie : JSON sur stdout. Codes de sortie : 0 succès, 1 erreur, 2 usage.";

inline constexpr std::string_view NOTICE_TEXT =
    "Velarin est un projet indépendant et NON OFFICIEL. Il n'est ni développé, ni approuvé, ni "
    "soutenu par Lenovo. ThinkPad et Lenovo sont des marques de Lenovo. Fourni sans garantie : "
    "utilisation à vos risques.";

}  // namespace velarin::cli

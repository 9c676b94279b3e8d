// The texts that the windows' components show beyond the language tables (which hold a fixed set
// of numbered entries): the caption buttons' names for assistive technology (Windows' own names)
// and the About page's contact lines. Each is declared once with the name of its property on the
// main window's Texts global and its English and French text; the shell writes the chosen
// language's text at start, with the labels of the tables, and a component reads
// `Texts.<property>` like any label.
#pragma once

// X(CONTEXT, property, English, French) for every text, in the order of the Texts global; CONTEXT
// is handed to each X as it is (a form that needs one more macro takes it there).
// clang-format off
#define VELARIN_COMPONENT_TEXTS(X, CONTEXT)                                                                            \
    X(CONTEXT, minimize_button_name,                                                                                   \
      "Minimize",                                                                                                      \
      "Réduire")                                                                                                       \
    X(CONTEXT, maximize_button_name,                                                                                   \
      "Maximize",                                                                                                      \
      "Agrandir")                                                                                                      \
    X(CONTEXT, restore_button_name,                                                                                    \
      "Restore",                                                                                                       \
      "Restaurer")                                                                                                     \
    X(CONTEXT, close_button_name,                                                                                      \
      "Close",                                                                                                         \
      "Fermer")                                                                                                        \
    X(CONTEXT, source_code_contact,                                                                                    \
      "Source code: the project's repository",                                                                         \
      "Code source : le dépôt du projet")                                                                              \
    X(CONTEXT, issue_tracker_contact,                                                                                  \
      "Issue tracker: in the project's repository",                                                                    \
      "Suivi des problèmes : dans le dépôt du projet")
// clang-format on

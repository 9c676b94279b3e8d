// The detail lists at the foot of most pages: a labelled value with the place it was read from
// (DetailRow), and a page's list of such rows with its note (PageSection), both declared with the
// window's row records. Start-up builds one section per page index.
#pragma once

#include <array>
#include <cstddef>
#include <string>

#include "velarin/ui/texts/language.hpp"
#include "velarin/ui/row_records.hpp"
#include "velarin/ui/window/window_enums.hpp"

namespace velarin::ui {

// The row from its three texts (each moved in when handed over, copied otherwise).
DetailRow detail_row(std::string label, std::string value, std::string source);

// One row "Donnée" / "non disponible sur cette machine" with no source, and no note.
PageSection unavailable_section(const TextTable& table);

// The main window's page indices (PageIndex, kPageCount): window_enums.hpp.

// One section per page index, behind the window model `source_rows`. System, Supervision, About
// and Settings hold empty sections (no rows, empty note).
using PageSections = std::array<PageSection, kPageCount>;

}  // namespace velarin::ui

#pragma once
// The program's row records written into the window's list models (and the single card record of
// `power_card`): every field goes to the window's field of the same name (row_records.hpp), every text
// becoming the toolkit's string.

#include "velarin/ui/components/record_model.hpp"
#include "velarin/ui/window/window_sink.hpp"

#include <QMetaProperty>
#include <QObject>

#include <cstdint>
#include <string>
#include <vector>

namespace velarin::ui {

// Replaces the content of model property `property` of `window` with `value`. The window was
// checked against its table when its sink was made, so the property holds the model of the
// value's kind; anything else is a programming error that stops the program.
// The per-core records written last and their conversion are kept in `core_rows`: a record equal
// to the last one at its index is not converted again, and while the model still holds what was
// written last, only the rows that changed are written to it (a machine may have hundreds of
// processors, and a second changes only the rows in view).
struct CoreRowMemory {
    std::string property;  // the model they were written to
    std::vector<CoreLoad> records;
    std::vector<rows::CoreLoad> rows;
    std::uint64_t writes = 0;  // the model's count of writes after the last one
};
void write_model(QObject& window, const QMetaProperty& property, const ModelValue& value, CoreRowMemory& core_rows);

}  // namespace velarin::ui

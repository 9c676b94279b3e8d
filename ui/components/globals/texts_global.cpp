#include "velarin/ui/components/texts_global.hpp"

namespace velarin::ui {

TextsGlobal::TextsGlobal(QObject* parent) : QObject(parent) {}

}  // namespace velarin::ui

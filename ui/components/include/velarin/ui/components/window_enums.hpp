// The QML enums of the window boundary, made from the desktop core's lists (window_enums.hpp
// there): `Pages.Thermal`, `HealthLevel.Attention`, `UsageMode.PowerSaver` and so on. The
// components name these values only by them.
#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include "velarin/ui/window/window_enums.hpp"

#define VELARIN_QML_ENUMERATOR(name, number) name = number,

namespace velarin::ui {

namespace pages_enum {
Q_NAMESPACE
QML_NAMED_ELEMENT(Pages)
enum Page { VELARIN_PAGES(VELARIN_QML_ENUMERATOR) };
Q_ENUM_NS(Page)
}  // namespace pages_enum

namespace health_level_enum {
Q_NAMESPACE
QML_NAMED_ELEMENT(HealthLevel)
enum Level { VELARIN_HEALTH_LEVELS(VELARIN_QML_ENUMERATOR) };
Q_ENUM_NS(Level)
}  // namespace health_level_enum

namespace usage_mode_enum {
Q_NAMESPACE
QML_NAMED_ELEMENT(UsageMode)
enum Mode { VELARIN_USAGE_MODES(VELARIN_QML_ENUMERATOR) };
Q_ENUM_NS(Mode)
}  // namespace usage_mode_enum

}  // namespace velarin::ui

#undef VELARIN_QML_ENUMERATOR

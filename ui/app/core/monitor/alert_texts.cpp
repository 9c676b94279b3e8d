// The English and French tables of the alert texts, made from their list (alert_texts.hpp).
#include "velarin/ui/monitor/alerts.hpp"

namespace velarin::ui {

#define VELARIN_ENGLISH_ALERT_TEXT(name, english, french) english,
#define VELARIN_FRENCH_ALERT_TEXT(name, english, french) french,
const AlertTexts ENGLISH_ALERT_TEXTS = {VELARIN_ALERT_TEXTS(VELARIN_ENGLISH_ALERT_TEXT)};
const AlertTexts FRENCH_ALERT_TEXTS = {VELARIN_ALERT_TEXTS(VELARIN_FRENCH_ALERT_TEXT)};
#undef VELARIN_FRENCH_ALERT_TEXT
#undef VELARIN_ENGLISH_ALERT_TEXT

}  // namespace velarin::ui

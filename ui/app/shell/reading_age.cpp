#include "reading_age.hpp"

#include <QtGlobal>

#include <cstdio>
#include <string>

namespace velarin::ui {

namespace {

double milliseconds(MonitorTimePoint::duration duration) {
    return std::chrono::duration<double, std::milli>(duration).count();
}

std::string age_text(const std::optional<MonitorTimePoint>& read, MonitorTimePoint now) {
    if (!read) return "\u2014";
    char text[32];
    std::snprintf(text, sizeof text, "%.1f ms", milliseconds(now - *read));
    return text;
}

}  // namespace

std::unique_ptr<ReadingAgeReport> ReadingAgeReport::from_environment() {
    if (qEnvironmentVariableIsEmpty("VELARIN_READING_AGE")) return nullptr;
    return std::unique_ptr<ReadingAgeReport>(new ReadingAgeReport());
}

void ReadingAgeReport::watch(QQuickWindow& window) {
    // Told on the thread that draws, as soon as the frame is swapped.
    QObject::connect(
        &window, &QQuickWindow::frameSwapped, &window, [this] { redrawn(); }, Qt::DirectConnection);
}

void ReadingAgeReport::beat_brought(std::optional<MonitorTimePoint> temperature,
                                    std::optional<MonitorTimePoint> power) {
    std::lock_guard lock(mutex_);
    if (temperature == temperature_ && power == power_) return;  // no new second came
    pending_ = true;
    temperature_ = temperature;
    power_ = power;
}

void ReadingAgeReport::redrawn() {
    const MonitorTimePoint now = std::chrono::steady_clock::now();
    std::lock_guard lock(mutex_);
    if (!pending_) return;
    pending_ = false;
    std::fprintf(stderr, "âge : image %.1f ms, température %s, puissance %s\n", milliseconds(now.time_since_epoch()),
                 age_text(temperature_, now).c_str(), age_text(power_, now).c_str());
}

}  // namespace velarin::ui

#include "velarin/ui/components/activation_keys.hpp"

#include <QKeyEvent>

namespace velarin::ui {

bool HeldKey::press(int key, quint64 timestamp, bool auto_repeat, quint32 scan_code) {
    // A flagged press repeats whatever came before, and tells nothing of the key's state.
    if (auto_repeat) {
        return true;
    }
    // So does a press of the held key with no release since, or one from the window system that
    // carries the timestamp of the release just before it.
    const bool repeat = key == key_ && (!released_ || (pairable_ && scan_code != 0 && timestamp == released_at_));
    key_ = key;
    released_ = false;
    return repeat;
}

void HeldKey::release(int key, quint64 timestamp, bool auto_repeat, quint32 scan_code) {
    if (key != key_ || auto_repeat) {
        return;
    }
    released_ = true;
    pairable_ = scan_code != 0;
    released_at_ = timestamp;
}

ActivationKeys::ActivationKeys(QQuickItem* parent)
    : QQuickItem(parent), keys_{Qt::Key_Space, Qt::Key_Return, Qt::Key_Enter} {}

void ActivationKeys::set_keys(const QList<int>& keys) {
    if (keys == keys_) {
        return;
    }
    keys_ = keys;
    held_.forget();
    emit keys_changed();
}

void ActivationKeys::set_available(bool available) {
    if (available == available_) {
        return;
    }
    available_ = available;
    emit available_changed();
}

void ActivationKeys::set_repeats(bool repeats) {
    if (repeats == repeats_) {
        return;
    }
    repeats_ = repeats;
    emit repeats_changed();
}

void ActivationKeys::take_held_key(ActivationKeys* other) {
    if (other && other != this) {
        held_ = other->held_;
    }
}

void ActivationKeys::keyPressEvent(QKeyEvent* event) {
    if (!available_ || !keys_.contains(event->key())) {
        event->ignore();
        return;
    }
    event->accept();
    const bool repeat = held_.press(event->key(), event->timestamp(), event->isAutoRepeat(), event->nativeScanCode());
    if (!repeat || repeats_) {
        emit activated(event->key());
    }
}

void ActivationKeys::keyReleaseEvent(QKeyEvent* event) {
    if (!keys_.contains(event->key())) {
        event->ignore();
        return;
    }
    event->accept();
    held_.release(event->key(), event->timestamp(), event->isAutoRepeat(), event->nativeScanCode());
}

void ActivationKeys::focusOutEvent(QFocusEvent* event) {
    held_.forget();
    QQuickItem::focusOutEvent(event);
}

}  // namespace velarin::ui

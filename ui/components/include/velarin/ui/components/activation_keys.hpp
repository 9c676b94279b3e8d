#pragma once
// ActivationKeys: an item that takes keyboard focus and turns the presses of its activating keys
// into `activated(key)`, once per physical press unless `repeats` is set.
//
// A held key reaches a window in one of three forms, and each is recognised as the same press:
// - presses flagged as auto-repeated (with flagged or no releases in between);
// - presses alone, not flagged, with no release in between;
// - an unflagged release followed by a press of the same key carrying the release's timestamp,
//   as the X11 server reports a held key when the window system does not pair them up. A key
//   released by a hand and pressed again never shares the release's millisecond. Only events
//   from the window system (they carry the key's scan code) are paired so: events a program
//   makes (tests, assistive tools) have no scan code and may share a millisecond.
// A press flagged as auto-repeated never activates again, even when the item did not see the key
// go down (the focus came while it was held). Losing the focus forgets the held key: back in
// focus, the next press activates.
//
// Keys that do not activate, and every key while `available` is false, are ignored and travel on
// to the enclosing items; the activating keys' presses and releases are consumed.
//
//     ActivationKeys {
//         activeFocusOnTab: true
//         keys: [Qt.Key_Space, Qt.Key_Return, Qt.Key_Enter]
//         repeats: false
//         onActivated: key => button.clicked()
//     }

#include <QList>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace velarin::ui {

// What the item knows of the activating key now held down.
class HeldKey {
public:
    // A press of `key` at `timestamp`, flagged as auto-repeated or not, `scan_code` 0 when the
    // event does not come from the window system: true when it repeats the key held down rather
    // than starting a new press.
    bool press(int key, quint64 timestamp, bool auto_repeat, quint32 scan_code);
    // A release of `key`; an auto-repeated release keeps the key held.
    void release(int key, quint64 timestamp, bool auto_repeat, quint32 scan_code);
    // The key is no longer ours to follow (focus left).
    void forget() { *this = HeldKey{}; }

private:
    int key_ = 0;            // 0: none held
    bool released_ = false;  // an unflagged release came since the last press
    bool pairable_ = false;  // that release came from the window system
    quint64 released_at_ = 0;
};

class ActivationKeys : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QList<int> keys READ keys WRITE set_keys NOTIFY keys_changed)
    Q_PROPERTY(bool available READ available WRITE set_available NOTIFY available_changed)
    Q_PROPERTY(bool repeats READ repeats WRITE set_repeats NOTIFY repeats_changed)

public:
    explicit ActivationKeys(QQuickItem* parent = nullptr);

    // The activating keys: Space, Return and Enter unless set.
    QList<int> keys() const { return keys_; }
    void set_keys(const QList<int>& keys);
    bool available() const { return available_; }
    void set_available(bool available);
    // true: every repeat of a held key activates again; false (the default): once per press.
    bool repeats() const { return repeats_; }
    void set_repeats(bool repeats);
    // Follows the key that `other` holds down, as if pressed here: for a control that moves the
    // focus to another of its items while the key is down.
    Q_INVOKABLE void take_held_key(velarin::ui::ActivationKeys* other);

signals:
    void activated(int key);
    void keys_changed();
    void available_changed();
    void repeats_changed();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    QList<int> keys_;
    bool available_ = true;
    bool repeats_ = false;
    HeldKey held_;
};

}  // namespace velarin::ui

#include "window_binding.hpp"

#include "velarin/ui/cell.hpp"

#include "window_models.hpp"

#include "velarin/ui/components/record_model.hpp"
#include "velarin/ui/desktop/cost_counts.hpp"

#include <QByteArray>
#include <QMetaObject>
#include <QMetaProperty>
#include <QMetaType>
#include <QSet>
#include <QString>
#include <QVariant>

#include <cstdio>

namespace velarin::ui {

namespace {

QByteArray bytes(std::string_view text) { return QByteArray(text.data(), static_cast<qsizetype>(text.size())); }

QMetaType meta_type(ValueType type) {
    switch (type) {
        case ValueType::Bool:
            return QMetaType::fromType<bool>();
        case ValueType::Int:
            return QMetaType::fromType<int>();
        case ValueType::Real:
            return QMetaType::fromType<double>();
        case ValueType::Text:
            return QMetaType::fromType<QString>();
        case ValueType::StatCardRecord:
            return QMetaType::fromType<QVariant>();
        case ValueType::NavEntries:
            return QMetaType::fromType<NavEntryModel*>();
        case ValueType::PageSections:
            return QMetaType::fromType<PageSectionModel*>();
        case ValueType::DetailRows:
            return QMetaType::fromType<DetailRowModel*>();
        case ValueType::StatCards:
            return QMetaType::fromType<StatCardModel*>();
        case ValueType::GaugeRows:
            return QMetaType::fromType<GaugeRowModel*>();
        case ValueType::CoreLoads:
            return QMetaType::fromType<CoreLoadModel*>();
    }
    return {};
}

const char* parameter_type(ValueType type) {
    switch (type) {
        case ValueType::Bool:
            return "bool";
        case ValueType::Int:
            return "int";
        case ValueType::Real:
            return "double";
        default:
            return "?";
    }
}

QByteArray signature(const CallbackSpec& callback) {
    QByteArray text = bytes(callback.name) + '(';
    for (std::size_t i = 0; i < callback.parameters.size(); ++i) {
        if (i > 0) text += ',';
        text += parameter_type(callback.parameters[i]);
    }
    return text + ')';
}

// The meta-objects of the object's QML documents (a document built on another document gives two),
// most derived first; empty for an object made in C++ alone.
std::vector<const QMetaObject*> qml_levels(const QObject& object) {
    std::vector<const QMetaObject*> levels;
    for (const QMetaObject* m = object.metaObject(); m != nullptr; m = m->superClass()) {
        const QByteArray name(m->className());
        if (!name.contains("_QMLTYPE_") && !name.contains("_QML_")) break;
        levels.push_back(m);
    }
    return levels;
}

bool declared_in(const QMetaObject* level, int index, bool method) {
    const QMetaObject* base = level->superClass();
    const int first = method ? (base ? base->methodCount() : 0) : (base ? base->propertyCount() : 0);
    const int end = method ? level->methodCount() : level->propertyCount();
    return index >= first && index < end;
}

}  // namespace

QVariant window_variant(const WindowValue& value) {
    return std::visit(
        [](const auto& v) -> QVariant {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::string>) {
                return QString::fromUtf8(v.data(), static_cast<qsizetype>(v.size()));
            } else {
                return QVariant::fromValue(v);
            }
        },
        value);
}

QVariantMap window_variants(std::span<const std::pair<std::string_view, WindowValue>> values) {
    QVariantMap map;
    for (const auto& [name, value] : values) {
        map.insert(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())), window_variant(value));
    }
    return map;
}

QStringList contract_mismatches(const QObject& object, std::span<const PropertySpec> properties,
                                std::span<const CallbackSpec> callbacks) {
    QStringList problems;
    const QMetaObject* meta = object.metaObject();
    QSet<QByteArray> known;
    for (const PropertySpec& entry : properties) {
        const QByteArray name = bytes(entry.name);
        known.insert(name);
        const int index = meta->indexOfProperty(name.constData());
        if (index < 0) {
            problems << QStringLiteral("property %1 missing").arg(QString::fromLatin1(name));
            continue;
        }
        const QMetaProperty property = meta->property(index);
        if (property.metaType() != meta_type(entry.type)) {
            problems << QStringLiteral("property %1 is %2, expected %3")
                            .arg(QString::fromLatin1(name), QString::fromLatin1(property.metaType().name()),
                                 QString::fromUtf8(value_type_name(entry.type).data()));
        } else if (entry.access == Access::Shell && !property.isWritable()) {
            problems << QStringLiteral("property %1 is read-only").arg(QString::fromLatin1(name));
        }
    }
    for (const CallbackSpec& entry : callbacks) {
        const QByteArray wanted = signature(entry);
        known.insert(bytes(entry.name));
        const int index = meta->indexOfSignal(wanted.constData());
        if (index < 0) problems << QStringLiteral("callback %1 missing").arg(QString::fromLatin1(wanted));
    }

    // What the window's QML declares beyond the table: writable properties and callbacks (the
    // change notifications of properties aside).
    QSet<QByteArray> notifications;
    for (int i = 0; i < meta->propertyCount(); ++i) {
        const QMetaProperty property = meta->property(i);
        if (property.hasNotifySignal()) notifications.insert(property.notifySignal().methodSignature());
    }
    for (const QMetaObject* level : qml_levels(object)) {
        for (int i = 0; i < meta->propertyCount(); ++i) {
            const QMetaProperty property = meta->property(i);
            if (declared_in(level, i, false) && property.isWritable() && !known.contains(property.name())) {
                problems << QStringLiteral("property %1 not in the table").arg(QString::fromLatin1(property.name()));
            }
        }
        for (int i = 0; i < meta->methodCount(); ++i) {
            const QMetaMethod method = meta->method(i);
            if (declared_in(level, i, true) && method.methodType() == QMetaMethod::Signal &&
                !notifications.contains(method.methodSignature()) && !known.contains(method.name())) {
                problems << QStringLiteral("callback %1 not in the table")
                                .arg(QString::fromLatin1(method.methodSignature()));
            }
        }
    }
    return problems;
}

QString contract_fault(std::string_view lists, const QStringList& problems) {
    return QStringLiteral(
               "a window does not match its lists in window_contract.hpp (%1): %2. Its QML side is "
               "written from those lists: run cmake --build " VELARIN_BUILD_DIR
               " --target "
               "velarin-ui-surface-qml-fix, then build again.")
        .arg(QString::fromUtf8(lists.data(), static_cast<qsizetype>(lists.size())),
             problems.join(QStringLiteral("; ")));
}

ObjectSink::ObjectSink(QObject& object, std::span<const PropertySpec> properties,
                       std::span<const CallbackSpec> callbacks, std::string_view lists)
    : object_(&object), thread_(QThread::currentThread()) {
    const QStringList problems = contract_mismatches(object, properties, callbacks);
    if (!problems.isEmpty()) qFatal("%s", qPrintable(contract_fault(lists, problems)));
    for (const PropertySpec& entry : properties) {
        const QByteArray name = bytes(entry.name);
        property_index_.insert(name, object.metaObject()->indexOfProperty(name.constData()));
    }
}

bool ObjectSink::alive() const { return object_ && QThread::currentThread() == thread_; }

void ObjectSink::write_value(std::string_view name, const WindowValue& value) {
    const CostScope cost(CostPart::Writes, CostScope::Clock::Steady);
    QObject* target = object();
    if (target == nullptr) return;
    const int index = property_index_.value(bytes(name), -1);
    if (index < 0) qFatal("no property %s in the window's table", bytes(name).constData());
    const QMetaProperty property = target->metaObject()->property(index);
    Written* memory = property.hasNotifySignal() ? &written(index, property) : nullptr;
    if (memory && memory->held && memory->value == value) return;
    const QVariant variant = window_variant(value);
    writing_ = index;
    notices_ = 0;
    const bool written = property.write(target, variant);
    writing_ = -1;
    if (memory) {
        memory->value = value;
        // A handler that changed the property again while it was written leaves another value.
        memory->held = written && notices_ <= 1;
    }
}

ObjectSink::Written& ObjectSink::written(int index, const QMetaProperty& property) {
    const auto found = written_.find(index);
    if (found != written_.end()) return found->second;
    // Forgotten on every change of the property but those this sink makes.
    if (!watchers_) watchers_ = std::make_unique<QObject>();
    detail::watch_change(
        *object_, property, *watchers_,
        [this, index] {
            if (writing_ == index)
                ++notices_;
            else
                written_[index].held = false;
        },
        false);
    return written_[index];
}

void ObjectSink::write_model_value(std::string_view name, const ModelValue& value) {
    const CostScope cost(CostPart::Writes, CostScope::Clock::Steady);
    QObject* target = object();
    if (target == nullptr) return;
    const int index = property_index_.value(bytes(name), -1);
    if (index < 0) qFatal("no property %s in the window's table", bytes(name).constData());
    write_model(*target, target->metaObject()->property(index), value, core_rows_);
}

WindowValue ObjectSink::read_value(std::string_view name) const {
    QObject* source = object();
    const int index = property_index_.value(bytes(name), -1);
    if (source == nullptr || index < 0) return std::string();
    const QVariant value = source->metaObject()->property(index).read(source);
    switch (value.metaType().id()) {
        case QMetaType::Bool:
            return value.toBool();
        case QMetaType::Int:
            return std::int32_t{value.toInt()};
        case QMetaType::Double:
            return value.toDouble();
        default:
            return value.toString().toStdString();
    }
}

namespace detail {

void CallbackRelay::deliver(std::function<void()> call) {
    if (deferred_during_borrows)
        after_borrows(*this, std::move(call));
    else
        call();
}
void CallbackRelay::relay_none() {
    deliver([this] {
        if (none) none();
    });
}
void CallbackRelay::relay_flag(bool value) {
    deliver([this, value] {
        if (flag) flag(value);
    });
}
void CallbackRelay::relay_number(int value) {
    deliver([this, value] {
        if (number) number(value);
    });
}
void CallbackRelay::relay_two_flags(bool first, bool second) {
    deliver([this, first, second] {
        if (two_flags) two_flags(first, second);
    });
}
void CallbackRelay::relay_two_reals(double first, double second) {
    deliver([this, first, second] {
        if (two_reals) two_reals(first, second);
    });
}
void CallbackRelay::relay_two_numbers(int first, int second) {
    deliver([this, first, second] {
        if (two_numbers) two_numbers(first, second);
    });
}

CallbackRelay* relay_for(QObject& window, std::string_view name, const char* slot) {
    const QString relay_name =
        QStringLiteral("callback:") + QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
    if (auto* existing = window.findChild<CallbackRelay*>(relay_name, Qt::FindDirectChildrenOnly)) return existing;

    // The relay slot's parameters name the callback's signature.
    const QByteArray slot_signature(slot);
    const QByteArray parameters = slot_signature.mid(slot_signature.indexOf('('));
    const QByteArray signal_signature = bytes(name) + parameters;
    const int signal = window.metaObject()->indexOfSignal(signal_signature.constData());
    if (signal < 0) {
        qWarning("the window has no callback %s", signal_signature.constData());
        return nullptr;
    }
    auto* relay = new CallbackRelay(&window);
    relay->setObjectName(relay_name);
    const int target = relay->metaObject()->indexOfSlot(slot);
    QObject::connect(&window, window.metaObject()->method(signal), relay, relay->metaObject()->method(target));
    return relay;
}

void watch_property(QObject& window, std::string_view name, std::function<void()> action) {
    const QMetaObject* meta = window.metaObject();
    const int index = meta->indexOfProperty(bytes(name).constData());
    if (index < 0 || !meta->property(index).hasNotifySignal()) {
        qFatal("the window has no property %s with a change signal", bytes(name).constData());
    }
    watch_change(window, meta->property(index), window, std::move(action));
}

void watch_change(QObject& window, const QMetaProperty& property, QObject& owner, std::function<void()> action,
                  bool deferred) {
    auto* relay = new CallbackRelay(&owner);
    relay->none = std::move(action);
    relay->deferred_during_borrows = deferred;
    const int slot = relay->metaObject()->indexOfSlot("relay_none()");
    QObject::connect(&window, property.notifySignal(), relay, relay->metaObject()->method(slot));
}

}  // namespace detail

void after_borrows(QObject& context, std::function<void()> action) {
    if (any_cell_borrowed()) {
        QMetaObject::invokeMethod(&context, std::move(action), Qt::QueuedConnection);
        return;
    }
    action();
}

void set_theme_dark(QObject* theme, bool dark) {
    if (theme == nullptr) return;
    QtThemeSink sink(*theme);
    sink.set(theme_global::dark, dark);
}

}  // namespace velarin::ui

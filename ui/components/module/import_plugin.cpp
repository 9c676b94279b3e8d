// Linked into every program that links velarin-ui-qml: pulls in the static plugin of the
// Velarin.Components module so that `import Velarin.Components` resolves.
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Velarin_ComponentsPlugin)

import QtQuick

// Page of the main window's page area (empty until the page itself is built). The window creates
// it while its page is selected, gives it the window in `main_window` and sizes it to the page
// area.
Item {
    property MainWindowSurface main_window: null
}

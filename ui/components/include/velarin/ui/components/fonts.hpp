#pragma once

namespace velarin::ui {

// Registers the embedded interface and figure fonts (Inter and JetBrains Mono) from memory,
// substitutes the families the components name ("SF Pro Text" and "Consolas") to them and makes
// "SF Pro Text" the application's default family. Call once after the QGuiApplication exists
// and before any window is created; later calls do nothing. A font that cannot be registered
// stops the program.
void register_fonts();

// The substitutions and the default family alone, without the faces: a program that lives in the
// notification area calls this at start, and register_fonts() when its first window or menu is
// about to show (registering reads the whole of every face, a megabyte and a half). Later calls
// do nothing.
void name_fonts();

}  // namespace velarin::ui

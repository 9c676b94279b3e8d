// velarin-ui: the desktop program.
#include "program.hpp"

int main(int argc, char** argv) { return velarin::ui::run_desktop_program(argc, argv); }

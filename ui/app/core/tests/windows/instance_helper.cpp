// A later start of the desktop program, in a process of its own: ends with 0 when another
// instance runs (after asking it to show its window), with 4 when it became the running instance.
#include "velarin/ui/single_instance.hpp"

int main() { return velarin::ui::ensure_single_instance().proceed ? 4 : 0; }

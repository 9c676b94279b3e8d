// velarin-ui-text-tables FILE...
//
// Checks the language tables as the program reads them at start (TextTable::parse): one line per
// entry of text_entries.hpp, in order. Prints, for each table it would refuse, the table, its
// count of entries, the count wanted and what is missing, and fails; the build runs it before it
// compiles the tables into the desktop core, so that a forgotten line stops the build rather than
// the program.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "velarin/ui/texts/language.hpp"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: velarin-ui-text-tables FILE...\n");
        return 2;
    }
    int status = 0;
    for (int i = 1; i < argc; ++i) {
        std::ifstream in(argv[i], std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "%s: cannot read\n", argv[i]);
            return 2;
        }
        std::ostringstream text;
        text << in.rdbuf();
        if (const auto fault = velarin::ui::text_table_fault(argv[i], text.str())) {
            std::printf("%s\n", fault->c_str());
            status = 1;
        }
    }
    if (status != 0) std::printf("Each entry of text_entries.hpp has one line in every table: add the missing ones.\n");
    return status;
}

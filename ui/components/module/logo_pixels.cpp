// velarin-ui-logo-pixels LOGO_PNG OUTPUT_CPP
//
// Writes the logo's pixels at the sizes the program shows it (128, 64, 32 and 16 px, each halved
// from the one above, the largest from the whole logo) as a C++ source (logo.hpp's kLogoSizes),
// so that the program draws its icons and its title bar's logo from the pixels as they are:
// decoding and scaling the 512-pixel PNG at each start took longer than the rest of the window's
// icons, and asking the toolkit for it loaded every image format plugin.
#include <QImage>
#include <QImageReader>
#include <QString>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "velarin/ui/components/logo.hpp"

int main(int argc, char** argv) {
    using velarin::ui::halved;
    using velarin::ui::kLogoSides;
    if (argc != 3) {
        std::fputs("usage: velarin-ui-logo-pixels LOGO_PNG OUTPUT_CPP\n", stderr);
        return 2;
    }
    QImageReader reader(QString::fromLocal8Bit(argv[1]), "png");
    reader.setAutoDetectImageFormat(false);
    QImage image = reader.read().convertToFormat(QImage::Format_ARGB32);
    if (image.isNull() || image.width() < kLogoSides[0] || image.width() != image.height()) {
        std::fprintf(stderr, "velarin-ui-logo-pixels: %s is no square PNG of %d px or more\n", argv[1], kLogoSides[0]);
        return 1;
    }
    std::ostringstream out;
    out << "// Made from the logo's PNG by velarin-ui-logo-pixels (ui/components/module/logo_pixels.cpp).\n"
        << "#include \"velarin/ui/components/logo.hpp\"\n\nnamespace velarin::ui {\nnamespace {\n";
    for (const int side : kLogoSides) {
        while (image.width() > side) image = halved(image);
        out << "\nconst std::uint32_t logo_" << side << "[] = {";
        for (int y = 0; y < side; ++y) {
            const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            for (int x = 0; x < side; ++x) out << ((x % 8 == 0) ? "\n    " : " ") << "0x" << std::hex << row[x] << "u,";
        }
        out << std::dec << "\n};\n";
    }
    out << "\n}  // namespace\n\nconst std::array<LogoPixels, kLogoSides.size()> kLogoSizes = {{\n";
    for (const int side : kLogoSides) out << "    {" << side << ", logo_" << side << "},\n";
    out << "}};\n\n}  // namespace velarin::ui\n";
    std::ofstream file(argv[2], std::ios::binary | std::ios::trunc);
    file << out.str();
    return file ? 0 : 1;
}

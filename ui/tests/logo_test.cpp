// The logo as the windows and the icon show it: its sizes, compiled in as the halvings of its PNG
// (each weighing every pixel by its opacity), and the title bar's, served at the size asked.
#include "quick_harness.hpp"

#include "velarin/ui/components/logo.hpp"

#include <QImageReader>
#include <QPixmap>
#include <QQmlEngine>

#include "velarin/ui/components/window_globals.hpp"

namespace velarin::ui::test {
namespace {

using LogoTest = QuickTest;

TEST_F(LogoTest, HalvingAveragesEachBlockByOpacity) {
    QImage image(6, 2, QImage::Format_ARGB32);
    const QRgb clear = qRgba(0, 0, 0, 0);
    // An opaque red pixel among three transparent ones; opaque white beside opaque black; all
    // transparent.
    const QRgb top[] = {qRgba(255, 0, 0, 255), clear, qRgba(255, 255, 255, 255), qRgba(0, 0, 0, 255), clear, clear};
    const QRgb bottom[] = {clear, clear, qRgba(255, 255, 255, 255), qRgba(0, 0, 0, 255), clear, clear};
    for (int x = 0; x < 6; ++x) {
        image.setPixel(x, 0, top[x]);
        image.setPixel(x, 1, bottom[x]);
    }
    const QImage half = halved(image);
    ASSERT_EQ(half.size(), QSize(3, 1));
    EXPECT_EQ(half.pixel(0, 0), qRgba(255, 0, 0, 64)) << "the transparent pixels lend no colour";
    EXPECT_EQ(half.pixel(1, 0), qRgba(128, 128, 128, 255));
    EXPECT_EQ(qAlpha(half.pixel(2, 0)), 0);
    EXPECT_EQ(halved(QImage(5, 3, QImage::Format_ARGB32)).size(), QSize(2, 1)) << "an odd side rounds down";
}

TEST_F(LogoTest, EachIconHoldsTheSizesASystemShows) {
    const auto sides = [](const QIcon& icon) {
        QList<int> found;
        for (const QSize& size : icon.availableSizes()) found.append(size.width());
        std::sort(found.begin(), found.end());
        return found;
    };
    EXPECT_EQ(sides(logo_icon()), QList<int>({16, 32, 64, 128}));
    EXPECT_EQ(sides(small_logo_icon()), QList<int>({16, 32, 64}));
    // The logo itself: transparent at its corner, opaque at its centre, at every size.
    for (const int side : {16, 128}) {
        const QImage image = logo_icon().pixmap(side, side).toImage();
        ASSERT_EQ(image.size(), QSize(side, side));
        EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0) << side;
        EXPECT_EQ(qAlpha(image.pixel(side / 2, side / 2)), 255) << side;
    }
}

// The compiled-in pixels are the PNG's: each size its halving from the one above, the largest from
// the whole logo (a logo changed without the build making them again would differ here).
TEST_F(LogoTest, TheCompiledInSizesAreThePngsHalvings) {
    QImageReader reader(QStringLiteral(VELARIN_LOGO_PNG), "png");
    QImage image = reader.read().convertToFormat(QImage::Format_ARGB32);
    ASSERT_FALSE(image.isNull());
    for (const int side : kLogoSides) {
        while (image.width() > side) image = halved(image);
        EXPECT_EQ(logo_image(side), image) << side;
    }
    EXPECT_TRUE(logo_image(100).isNull()) << "no such size";
}

// A window's engine serves the logo to its Images at the size they ask for, from the smallest
// compiled-in size at least that large; any other name is no image.
TEST_F(LogoTest, TheEngineServesTheLogoAtTheSizeAsked) {
    QQmlEngine engine;
    prepare_engine(engine);
    auto* provider = dynamic_cast<QQuickImageProvider*>(engine.imageProvider(QStringLiteral("velarin")));
    ASSERT_TRUE(provider);
    for (const int side : {40, 64, 16, 200}) {
        QSize size;
        const QImage image = provider->requestImage(QStringLiteral("logo"), &size, QSize(side, side));
        const int served = std::min(side, 128);
        ASSERT_EQ(image.size(), QSize(served, served)) << side;
        EXPECT_EQ(size, image.size());
        EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0) << side;
        EXPECT_EQ(qAlpha(image.pixel(served / 2, served / 2)), 255) << side;
    }
    EXPECT_EQ(provider->requestImage(QStringLiteral("logo"), nullptr, QSize(64, 64)), logo_image(64));
    EXPECT_TRUE(provider->requestImage(QStringLiteral("other"), nullptr, QSize(64, 64)).isNull());
}

}  // namespace
}  // namespace velarin::ui::test

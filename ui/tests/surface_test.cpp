// The windows' surface: multisampled where a graphics processor draws, not on a software
// rasteriser, decided from the OpenGL renderer's name.
#include "velarin/ui/components/surface.hpp"

#include <QQuickWindow>

#include <gtest/gtest.h>

namespace velarin::ui {
namespace {

TEST(SurfaceTest, NoMultisamplingOnASoftwareRasteriser) {
    struct Case {
        std::optional<std::string> renderer;
        int samples;
    };
    const Case cases[] = {
        // Software rasterisers: Mesa's, and Windows' own.
        {"llvmpipe (LLVM 15.0.6, 256 bits)", 0},
        {"LLVMPIPE", 0},
        {"softpipe", 0},
        {"Software Rasterizer", 0},
        {"Mesa X11 swrast", 0},
        {"Microsoft Basic Render Driver", 0},
        {"GDI Generic", 0},
        {"D3D12 (Microsoft WARP)", 0},
        {"WARP", 0},
        // Graphics processors, among them names that merely contain a listed word.
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", kSurfaceSamples},
        {"AMD Radeon Graphics (radeonsi, renoir, LLVM 15.0.6, DRM 3.49, 6.1.0-18-amd64)", kSurfaceSamples},
        {"NVIDIA GeForce RTX 3050 Laptop GPU/PCIe/SSE2", kSurfaceSamples},
        {"D3D12 (Intel(R) Iris(R) Xe Graphics)", kSurfaceSamples},
        {"virgl (Warpspeed)", kSurfaceSamples},
        {"", kSurfaceSamples},
        // No OpenGL to ask: as on a graphics processor (the software scene graph ignores it).
        {std::nullopt, kSurfaceSamples},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(surface_samples_for_renderer(c.renderer), c.samples) << c.renderer.value_or("(none)");
    }
}

TEST(SurfaceTest, WindowsAskForTheChosenSamples) {
    ASSERT_EQ(surface_samples(), kSurfaceSamples) << "multisampled until the program decides";
    for (const int samples : {0, kSurfaceSamples}) {
        use_surface_samples(samples);
        QQuickWindow window;
        prepare_surface(window);
        EXPECT_EQ(window.requestedFormat().samples(), samples);
    }
    use_surface_samples(kSurfaceSamples);
}

}  // namespace
}  // namespace velarin::ui

// How the windows draw: a multisampled surface where a graphics processor draws, the software
// scene graph on a software rasteriser or when the environment asks for it, decided from the
// OpenGL renderer's name.
#include "velarin/ui/components/surface.hpp"

#include <QQuickWindow>

#include <gtest/gtest.h>

namespace velarin::ui {
namespace {

TEST(SurfaceTest, SoftwareSceneGraphOnASoftwareRasteriserOrWhenAsked) {
    struct Case {
        std::optional<std::string> renderer;
        SceneGraph scene_graph;
    };
    constexpr SceneGraph kSoftware = SceneGraph::Software;
    constexpr SceneGraph kHardware = SceneGraph::Hardware;
    const Case cases[] = {
        // Software rasterisers: Mesa's, and Windows' own.
        {"llvmpipe (LLVM 15.0.6, 256 bits)", kSoftware},
        {"LLVMPIPE", kSoftware},
        {"softpipe", kSoftware},
        {"Software Rasterizer", kSoftware},
        {"Mesa X11 swrast", kSoftware},
        {"Microsoft Basic Render Driver", kSoftware},
        {"GDI Generic", kSoftware},
        {"D3D12 (Microsoft WARP)", kSoftware},
        {"WARP", kSoftware},
        // Graphics processors, among them names that merely contain a listed word.
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", kHardware},
        {"AMD Radeon Graphics (radeonsi, renoir, LLVM 15.0.6, DRM 3.49, 6.1.0-18-amd64)", kHardware},
        {"NVIDIA GeForce RTX 3050 Laptop GPU/PCIe/SSE2", kHardware},
        {"D3D12 (Intel(R) Iris(R) Xe Graphics)", kHardware},
        {"virgl (Warpspeed)", kHardware},
        {"", kHardware},
        // No OpenGL to ask: as on a graphics processor.
        {std::nullopt, kHardware},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(scene_graph_for(false, c.renderer), c.scene_graph) << c.renderer.value_or("(none)");
        // Asked for in the environment, the software scene graph whatever OpenGL would be.
        EXPECT_EQ(scene_graph_for(true, c.renderer), kSoftware) << c.renderer.value_or("(none)");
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

#pragma once
// The drawing surface of the program's windows.
//
// Qt Quick draws the stroked paths of the components (icons, caption glyphs, card curves) as
// plain triangles, without antialiasing of their own, on every hardware scene-graph backend
// (Direct3D, OpenGL, Vulkan); only multisampling smooths their edges. The windows therefore ask
// for a multisampled surface on a graphics processor. On a software rasteriser (Mesa's llvmpipe
// or softpipe, Windows' WARP) every sample is computed by the processor, on every frame: there
// the windows ask for none. The software scene graph ignores the request and smooths paths itself.

#include <optional>
#include <string>
#include <string_view>

class QQuickWindow;

namespace velarin::ui {

// Samples per pixel of a window's surface on a graphics processor.
inline constexpr int kSurfaceSamples = 4;

// Whether an OpenGL renderer string (GL_RENDERER) names a software rasteriser: llvmpipe,
// softpipe, swrast / "Software Rasterizer", "Microsoft Basic Render Driver" (WARP) or
// "GDI Generic" (Windows without a graphics driver); letter case aside.
bool is_software_renderer(std::string_view renderer);

// The samples the windows ask for under that renderer: none on a software rasteriser,
// kSurfaceSamples otherwise, and when the renderer is unknown.
int surface_samples_for_renderer(const std::optional<std::string>& renderer);

// The OpenGL renderer of this session, read from a context of its own on an offscreen surface;
// nothing when no OpenGL context can be made (the offscreen platform, no driver). Needs a
// QGuiApplication.
std::optional<std::string> opengl_renderer();

// The samples that prepare_surface asks for from now on (kSurfaceSamples until set). The program
// sets them once, before its first window is created.
void use_surface_samples(int samples);
int surface_samples();

// Asks for the program's surface on `window`. Call before the window is first shown: the
// platform surface is made then and keeps its format.
void prepare_surface(QQuickWindow& window);

}  // namespace velarin::ui

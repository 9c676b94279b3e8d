#pragma once
// The drawing surface of the program's windows.
//
// Qt Quick draws the stroked paths of the components (icons, caption glyphs, card curves) as
// plain triangles, without antialiasing of their own, on every hardware scene-graph backend
// (Direct3D, OpenGL, Vulkan); only multisampling smooths their edges. The windows therefore ask
// for a multisampled surface on a graphics processor. On a software rasteriser (Mesa's llvmpipe
// or softpipe, Windows' WARP) the processor computes every pixel of every frame, and OpenGL
// redraws the whole window for any change: there the program draws with Qt Quick's software
// scene graph, which smooths paths itself and redraws only what changed.

#include <functional>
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

// The OpenGL renderer of this session, read from a context of its own on an offscreen surface;
// nothing when no OpenGL context can be made (the offscreen platform, no driver). Needs a
// QGuiApplication.
std::optional<std::string> opengl_renderer();

// How the program's windows are drawn.
enum class SceneGraph {
    Hardware,  // the platform's graphics interface (Direct3D, OpenGL…), multisampled surfaces
    Software,  // Qt Quick's software scene graph
};

// The scene graph for a session where the software one is asked for in the environment (or not)
// and whose OpenGL renderer is `renderer` (nothing when unknown): the software one when asked
// for or when the renderer is a software rasteriser, else the hardware one.
SceneGraph scene_graph_for(bool software_asked, const std::optional<std::string>& renderer);

// An earlier start's answer to the renderer question. Asking loads the graphics driver into the
// program for good and takes a fraction of a second, so the program asks once per machine and
// driver and remembers the answer (renderer_memory.hpp).
struct RendererMemory {
    // The renderer an earlier start found on this machine and driver ("" when no OpenGL context
    // could be made), or nothing when there is none.
    std::function<std::optional<std::string>()> recall;
    // Keeps the answer just found ("" for no context) for later starts.
    std::function<void(const std::string&)> remember;
};

// Chooses the scene graph once, before the first window is created: when the environment has not
// already chosen the software scene graph, takes the renderer from `memory` or else asks OpenGL
// (and hands the answer to `memory`), then sets the windows' graphics interface and surface
// samples accordingly.
SceneGraph choose_scene_graph(const RendererMemory& memory = {});

// The samples that prepare_surface asks for from now on (kSurfaceSamples until set). The program
// sets them once, before its first window is created.
void use_surface_samples(int samples);
int surface_samples();

// Asks for the program's surface on `window`. Call before the window is first shown: the
// platform surface is made then and keeps its format.
void prepare_surface(QQuickWindow& window);

}  // namespace velarin::ui

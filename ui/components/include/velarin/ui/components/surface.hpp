#pragma once
// The drawing surface of the program's windows.
//
// Qt Quick draws the stroked paths of the components (icons, caption glyphs, card curves) as
// plain triangles, without antialiasing of their own, on every hardware scene-graph backend
// (Direct3D, OpenGL, Vulkan); only multisampling smooths their edges. The windows therefore ask
// for a multisampled surface. The software backend ignores the request and smooths paths itself.

class QQuickWindow;

namespace velarin::ui {

// Samples per pixel of a window's surface.
inline constexpr int kSurfaceSamples = 4;

// Asks for the program's surface on `window`. Call before the window is first shown: the
// platform surface is made then and keeps its format.
void prepare_surface(QQuickWindow& window);

} // namespace velarin::ui

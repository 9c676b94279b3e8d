#include "velarin/ui/components/surface.hpp"

#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QSurfaceFormat>

#include <algorithm>
#include <array>
#include <atomic>
#include <cctype>

namespace velarin::ui {

namespace {

std::atomic<int> g_samples{kSurfaceSamples};

std::string lower_ascii(std::string_view text) {
    std::string lower(text);
    std::ranges::transform(lower, lower.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

bool is_word_char(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; }

// Whether `word` occurs in `text` with no letter or digit on either side.
bool contains_word(std::string_view text, std::string_view word) {
    for (std::size_t at = text.find(word); at != std::string_view::npos; at = text.find(word, at + 1)) {
        const bool starts = at == 0 || !is_word_char(text[at - 1]);
        const std::size_t end = at + word.size();
        const bool ends = end == text.size() || !is_word_char(text[end]);
        if (starts && ends) return true;
    }
    return false;
}

// Whether the software scene graph is already chosen, in code or in the environment
// (QT_QUICK_BACKEND=software, or the older QMLSCENE_DEVICE=softwarecontext), which the toolkit
// reads only when the first window draws.
bool software_scene_graph_asked() {
    return QQuickWindow::graphicsApi() == QSGRendererInterface::Software || qgetenv("QT_QUICK_BACKEND") == "software" ||
           qgetenv("QMLSCENE_DEVICE") == "softwarecontext";
}

}  // namespace

bool is_software_renderer(std::string_view renderer) {
    const std::string lower = lower_ascii(renderer);
    constexpr std::array<std::string_view, 6> kNames = {
        "llvmpipe", "softpipe", "swrast", "software rasterizer", "microsoft basic render driver", "gdi generic",
    };
    for (const std::string_view name : kNames) {
        if (lower.find(name) != std::string::npos) return true;
    }
    return contains_word(lower, "warp");
}

std::optional<std::string> opengl_renderer() {
    QOpenGLContext context;
    if (!context.create()) return std::nullopt;
    QOffscreenSurface surface;
    surface.setFormat(context.format());
    surface.create();
    if (!surface.isValid() || !context.makeCurrent(&surface)) return std::nullopt;
    const auto* name = reinterpret_cast<const char*>(context.functions()->glGetString(GL_RENDERER));
    std::optional<std::string> renderer;
    if (name != nullptr) renderer = std::string(name);
    context.doneCurrent();
    return renderer;
}

SceneGraph scene_graph_for(bool software_asked, const std::optional<std::string>& renderer) {
    if (software_asked || (renderer && is_software_renderer(*renderer))) return SceneGraph::Software;
    return SceneGraph::Hardware;
}

SceneGraph choose_scene_graph(const RendererMemory& memory) {
    const bool asked = software_scene_graph_asked();
    // No OpenGL question when the answer is already known: no context, no driver in memory.
    std::optional<std::string> renderer;
    if (!asked) {
        std::optional<std::string> remembered = memory.recall ? memory.recall() : std::nullopt;
        if (remembered) {
            if (!remembered->empty()) renderer = std::move(*remembered);
        } else {
            renderer = opengl_renderer();
            if (memory.remember) memory.remember(renderer.value_or(std::string()));
        }
    }
    const SceneGraph chosen = scene_graph_for(asked, renderer);
    if (chosen == SceneGraph::Software) {
        if (!asked) QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
        use_surface_samples(0);
    } else {
        use_surface_samples(kSurfaceSamples);
    }
    return chosen;
}

void use_surface_samples(int samples) { g_samples.store(std::max(samples, 0)); }

int surface_samples() { return g_samples.load(); }

void prepare_surface(QQuickWindow& window) {
    QSurfaceFormat format = window.requestedFormat();
    format.setSamples(surface_samples());
    window.setFormat(format);
}

}  // namespace velarin::ui

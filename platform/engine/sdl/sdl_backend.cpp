#include "platform/engine/sdl/sdl_backend.h"

#include <SDL2/SDL.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#if defined(__unix__)
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#define QB_GL_PROBE_PROCESS 1
#endif

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "core/base/log.h"
#include "platform/engine/audio.h"
#include "platform/engine/engine.h"
#include "platform/engine/input.h"
#include "platform/engine/world.h"
#include "platform/sdl_lazy/sdl_lazy.h"

namespace qb::engine {

namespace {

KeyCode MapKey(SDL_Keycode k) {
    if (k >= SDLK_a && k <= SDLK_z) return KeyCode(int(KeyCode::A) + (k - SDLK_a));
    if (k >= SDLK_0 && k <= SDLK_9) return KeyCode(int(KeyCode::Alpha0) + (k - SDLK_0));
    if (k >= SDLK_F1 && k <= SDLK_F12) return KeyCode(int(KeyCode::F1) + (k - SDLK_F1));
    switch (k) {
        case SDLK_ESCAPE: case SDLK_AC_BACK: return KeyCode::Escape;
        case SDLK_SPACE: return KeyCode::Space;
        case SDLK_RETURN: case SDLK_KP_ENTER: return KeyCode::Return;
        case SDLK_BACKSPACE: return KeyCode::Backspace;
        case SDLK_TAB: return KeyCode::Tab;
        case SDLK_LEFT: return KeyCode::LeftArrow;
        case SDLK_RIGHT: return KeyCode::RightArrow;
        case SDLK_UP: return KeyCode::UpArrow;
        case SDLK_DOWN: return KeyCode::DownArrow;
        case SDLK_LSHIFT: return KeyCode::LeftShift;
        case SDLK_RSHIFT: return KeyCode::RightShift;
        case SDLK_LCTRL: return KeyCode::LeftControl;
        case SDLK_RCTRL: return KeyCode::RightControl;
        default: return KeyCode::None;
    }
}

int MapButton(Uint8 b) {
    switch (b) {
        case SDL_BUTTON_LEFT: return 0;
        case SDL_BUTTON_RIGHT: return 1;
        case SDL_BUTTON_MIDDLE: return 2;
        default: return -1;
    }
}

std::uint64_t Mix(std::uint64_t h, std::uint64_t v) { return (h ^ v) * 1099511628211ull; }

/// Opens or closes the platform's text input (and its on-screen keyboard) as the focused field wants.
void FollowTextInput(const Input& in) {
    const bool active = SDL_IsTextInputActive() == SDL_TRUE;
    if (in.textInputActive() && !active) SDL_StartTextInput();
    else if (!in.textInputActive() && active) SDL_StopTextInput();
}

}  // namespace

std::uint64_t HashPasses(const SceneRenderer& scene, const FrameDamage& items) {
    // Each item's hash holds all that its command draws (texture and material with their
    // versions, blend, clip, vertices, indices); the passes' sizes tell where each list ends.
    std::uint64_t h = 1469598103934665603ull;
    for (const DrawList& list : scene.passes()) h = Mix(h, list.size());
    for (const FrameDamage::Item& item : items.items()) h = Mix(h, item.hash);
    return h;
}

SdlBackend::SdlBackend(SdlBackendSettings settings) : settings_(std::move(settings)) {}
SdlBackend::~SdlBackend() {
    CloseDrawing();
    if (window_) SDL_DestroyWindow(window_);
    if (ownsSdl_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

namespace {

/// SDL's drivers that "open" a window nobody can see.
bool IsInvisibleDriver(std::string_view driver) { return driver == "offscreen" || driver == "dummy"; }

std::string EnvValue(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}

/// The GL renderer's name when a GL renderer draws on the CPU (Mesa's llvmpipe, softpipe,
/// swrast), else empty. Asked right after the renderer is made, while its context is current.
std::string SoftwareGlName(SDL_Renderer* renderer) {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) != 0 || !info.name) return {};
    const std::string_view name = info.name;
    if (name != "opengl" && name != "opengles2") return {};
    using GetString = const unsigned char* (*)(unsigned);
    void* address = SDL_GL_GetProcAddress("glGetString");
    if (!address) return {};
    GetString getString = nullptr;
    std::memcpy(&getString, &address, sizeof address);
    constexpr unsigned kGlRenderer = 0x1F01;
    const unsigned char* text = getString(kGlRenderer);
    if (!text) return {};
    const std::string gl(reinterpret_cast<const char*>(text));
    for (const char* soft : {"llvmpipe", "softpipe", "swrast", "Software Rasterizer"})
        if (gl.find(soft) != std::string::npos) return gl;
    return {};
}

// What SDL's accelerated renderer turns out to be, asked in a child process: a GL driver that
// draws on the CPU (Mesa's llvmpipe) brings its compiler and a dozen threads with it, and stays
// loaded after the renderer is gone, although the window then draws into its own surface. The
// child opens SDL, a hidden window and the renderer, answers one byte and ends; this process
// opens its window meanwhile and loads a GL driver only to draw with it.
class GlProbe {
public:
    enum class Answer { Unknown, Hardware, Software, None };

    /// Before this process starts SDL's video: the child must not share its display connection.
    void Start() {
#ifdef QB_GL_PROBE_PROCESS
        int fds[2];
        if (pipe(fds) != 0) return;
        const pid_t pid = fork();
        if (pid < 0) {
            close(fds[0]);
            close(fds[1]);
            return;
        }
        if (pid == 0) {
            close(fds[0]);
            const char answer = Ask();
            [[maybe_unused]] const ssize_t written = write(fds[1], &answer, 1);
            _exit(0);
        }
        close(fds[1]);
        pid_ = pid;
        fd_ = fds[0];
#endif
    }

    /// The child's answer, waiting for it at most `timeoutMs`; Unknown when it gave none.
    Answer Wait(int timeoutMs) {
        Answer answer = Answer::Unknown;
#ifdef QB_GL_PROBE_PROCESS
        if (fd_ < 0) return answer;
        pollfd p{fd_, POLLIN, 0};
        char c = 0;
        if (poll(&p, 1, timeoutMs) == 1 && read(fd_, &c, 1) == 1)
            answer = c == 'h' ? Answer::Hardware : c == 's' ? Answer::Software : c == 'n' ? Answer::None : Answer::Unknown;
        close(fd_);
        fd_ = -1;
        // The child ends right after answering; one that hangs is ended here.
        int status = 0;
        for (int i = 0; i < 50 && waitpid(pid_, &status, WNOHANG) == 0; ++i) usleep(2000);
        if (waitpid(pid_, &status, WNOHANG) == 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, &status, 0);
        }
        pid_ = -1;
#else
        (void)timeoutMs;
#endif
        return answer;
    }

    ~GlProbe() { Wait(0); }

private:
    // In the child: SDL calls only (no logging, no allocation of this process's own state).
    static char Ask() {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return '?';
        const char* driver = SDL_GetCurrentVideoDriver();
        if (!driver || IsInvisibleDriver(driver)) return '?';
        SDL_Window* window = SDL_CreateWindow("", 0, 0, 16, 16, SDL_WINDOW_HIDDEN);
        if (!window) return '?';
        SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
        if (!renderer) return 'n';
        return SoftwareGlName(renderer).empty() ? 'h' : 's';
    }

#ifdef QB_GL_PROBE_PROCESS
    pid_t pid_ = -1;
    int fd_ = -1;
#endif
};

}  // namespace

std::string SdlBackend::NoDisplayReason() {
    const std::string driver = EnvValue("SDL_VIDEODRIVER");
    if (IsInvisibleDriver(driver)) return "SDL_VIDEODRIVER is '" + driver + "'";
    if (driver.empty() && EnvValue("DISPLAY").empty() && EnvValue("WAYLAND_DISPLAY").empty())
        return "neither DISPLAY nor WAYLAND_DISPLAY is set";
    return sdl::LoadError();  // SDL is opened here, not at start; a machine may lack it
}

bool SdlBackend::Init(Engine& engine) {
    WindowPresent mode = settings_.present;
    if (const std::string env = EnvValue("QB_WINDOW_PRESENT"); env == "renderer") mode = WindowPresent::Renderer;
    else if (env == "surface") mode = WindowPresent::Surface;
    else if (!env.empty()) Log::Warning("sdl", "QB_WINDOW_PRESENT is '" + env + "', not renderer or surface; ignored");
    GlProbe probe;
    if (mode == WindowPresent::Auto) probe.Start();
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");  // fingers arrive once, as touches
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        Log::Error("sdl", std::string("SDL video could not start: ") + SDL_GetError());
        return false;
    }
    ownsSdl_ = true;
    // A desktop with only a mouse has no touch devices.
    engine.input().touchSupported(SDL_GetNumTouchDevices() > 0);
    // Without a display SDL falls back to a driver that draws into no window, as fast as it can.
    if (const char* driver = SDL_GetCurrentVideoDriver(); driver && IsInvisibleDriver(driver)) {
        Log::Error("sdl", std::string("SDL found no display (its video driver is '") + driver + "')");
        return false;
    }
    // SDL starts text input with the video subsystem on desktops; a focused field asks for it.
    SDL_StopTextInput();
    if (!OpenWindow()) return false;
    if (mode == WindowPresent::Auto) {
        switch (probe.Wait(5000)) {
            case GlProbe::Answer::Software:
                Log::Info("sdl", "The GL renderer is a software one: drawing into the window's surface");
                mode = WindowPresent::Surface;
                break;
            case GlProbe::Answer::None:
                Log::Info("sdl", "No accelerated renderer: drawing into the window's surface");
                mode = WindowPresent::Surface;
                break;
            case GlProbe::Answer::Hardware:
                mode = WindowPresent::Renderer;
                break;
            case GlProbe::Answer::Unknown:
                break;  // asked here, as below
        }
    }
    if (mode != WindowPresent::Surface) {
        if (!OpenRenderer()) return false;
        const std::string gl = SoftwareGlName(sdlRenderer_);
#ifdef __GLIBC__
        // A software GL allocates and frees a window-sized buffer on every present; with glibc's
        // defaults that memory went back to the kernel each time and faulted in again, which
        // cost more than drawing. Where it draws after all, those buffers stay in the heap.
        if (!gl.empty()) {
            mallopt(M_MMAP_THRESHOLD, 64 << 20);
            mallopt(M_TRIM_THRESHOLD, 32 << 20);
        }
#endif
        if (mode == WindowPresent::Renderer) return true;
        if (gl.empty()) return true;
        // A GL drawn by the CPU copies and presents the whole window each frame; the window's
        // own surface shows only the parts that changed. The window is made again without GL.
        Log::Info("sdl", "The GL renderer is " + gl + ", a software one: drawing into the window's surface");
        CloseDrawing();
        SDL_DestroyWindow(window_);
        window_ = nullptr;
        if (!OpenWindow()) return false;
    }
#ifdef __GLIBC__
    // Screen-sized buffers (a blur's picture, a scaled backdrop) come and go: past 1 MB each is
    // mapped on its own and given back when freed. By default glibc raises that bound to the
    // largest block freed so far, and the next ones then stayed in the heap for good.
    mallopt(M_MMAP_THRESHOLD, 1 << 20);
#endif
    if (OpenWindowSurface()) return true;
    Log::Warning("sdl", "The window's surface can't be drawn into; using SDL's renderer");
    return OpenRenderer();
}

bool SdlBackend::OpenWindow() {
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (settings_.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window_ = SDL_CreateWindow(settings_.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, settings_.width,
                               settings_.height, flags);
    if (!window_) {
        Log::Error("sdl", std::string("The window could not open: ") + SDL_GetError());
        return false;
    }
    return true;
}

bool SdlBackend::OpenRenderer() {
    Uint32 rflags = SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE | (settings_.vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
    sdlRenderer_ = SDL_CreateRenderer(window_, -1, rflags);
    if (!sdlRenderer_) {
        Log::Warning("sdl", std::string("No accelerated renderer (") + SDL_GetError() + "); drawing in software");
        sdlRenderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!sdlRenderer_) {
        Log::Error("sdl", std::string("No renderer: ") + SDL_GetError());
        return false;
    }
    SDL_RendererInfo info;
    SDL_GetRendererInfo(sdlRenderer_, &info);
    // Only an accelerated renderer's vsync really waits for the display; otherwise the engine paces.
    vsyncOn_ = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0 && (info.flags & SDL_RENDERER_ACCELERATED) != 0;
    renderer_ = std::make_unique<SdlRenderer>(sdlRenderer_);
    if (settings_.keepPicture) renderer_->KeepPicture(true);
    Log::Info("sdl", std::string("Renderer ") + info.name + (vsyncOn_ ? " with vsync" : " without vsync") +
                         (renderer_->keepsPicture() ? ", redrawing changed parts" : ""));
    return true;
}

bool SdlBackend::OpenWindowSurface() {
    // SDL would otherwise back the surface with a GL texture, which is the copy to avoid.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    windowSurface_ = SDL_GetWindowSurface(window_);
    if (!windowSurface_) {
        Log::Warning("sdl", std::string("No window surface: ") + SDL_GetError());
        return false;
    }
    renderer_ = SdlRenderer::CreateForWindowSurface(windowSurface_);
    if (!renderer_) {
        windowSurface_ = nullptr;
        return false;
    }
    sdlRenderer_ = renderer_->native();
    vsyncOn_ = false;
    surfaceStale_ = false;
    redraw_ = true;
    Log::Info("sdl", "Drawing " + std::to_string(windowSurface_->w) + "x" + std::to_string(windowSurface_->h) + " " +
                         SDL_GetPixelFormatName(windowSurface_->format->format) +
                         " into the window's surface, showing changed parts");
    return true;
}

void SdlBackend::CloseDrawing() {
    const bool ownRenderer = windowSurface_ == nullptr;  // a surface renderer belongs to renderer_
    layer_.Reset();
    renderer_.reset();
    if (sdlRenderer_ && ownRenderer) SDL_DestroyRenderer(sdlRenderer_);
    sdlRenderer_ = nullptr;
    windowSurface_ = nullptr;
}

void SdlBackend::Shutdown(Engine& engine) {
    (void)engine;
    Log::Debug("sdl", std::to_string(presented_) + " pictures presented, " + std::to_string(partialFrames_) +
                          " of them redrawn in part, " +
                          std::to_string(partialFrames_ > 0 ? std::int64_t(partialPixels_ / double(partialFrames_)) : 0) +
                          " pixels each on average");
    CloseDrawing();
    if (window_) SDL_DestroyWindow(window_);
    window_ = nullptr;
}

Vector2 SdlBackend::ToPixels(float x, float y) const {
    int ww = 1, wh = 1, pw = 1, ph = 1;
    SDL_GetWindowSize(window_, &ww, &wh);
    if (sdlRenderer_) SDL_GetRendererOutputSize(sdlRenderer_, &pw, &ph);
    float sx = ww > 0 ? float(pw) / float(ww) : 1.f, sy = wh > 0 ? float(ph) / float(wh) : 1.f;
    return {x * sx, float(ph) - y * sy};
}

void SdlBackend::Handle(Engine& engine, const SDL_Event& e) {
    Input& in = engine.input();
    switch (e.type) {
        case SDL_QUIT: engine.Quit(); break;
        case SDL_WINDOWEVENT:
            engine.NoteInput();  // a window event wakes resting loops like any input
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST || e.window.event == SDL_WINDOWEVENT_MINIMIZED) {
                in.ReleaseAll();
                engine.SetPaused(true);
            } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED || e.window.event == SDL_WINDOWEVENT_RESTORED) {
                engine.SetPaused(false);
            }
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED && windowSurface_) surfaceStale_ = true;
            inputThisFrame_ = true;  // sizes and exposure: draw again
            redraw_ = true;
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;
            in.FeedMouseMove(ToPixels(float(e.motion.x), float(e.motion.y)));
            inputThisFrame_ = true;
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (e.button.which == SDL_TOUCH_MOUSEID) break;
            int b = MapButton(e.button.button);
            if (b >= 0) in.FeedMouseButton(b, e.type == SDL_MOUSEBUTTONDOWN, ToPixels(float(e.button.x), float(e.button.y)));
            inputThisFrame_ = true;
            break;
        }
        case SDL_MOUSEWHEEL:
            in.FeedScroll({float(e.wheel.x), float(e.wheel.y)});
            inputThisFrame_ = true;
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            int pw = 1, ph = 1;
            SDL_GetRendererOutputSize(sdlRenderer_, &pw, &ph);
            Vector2 p{e.tfinger.x * float(pw), float(ph) - e.tfinger.y * float(ph)};
            int id = int(e.tfinger.fingerId & 0x7fffffff);
            if (e.type == SDL_FINGERDOWN) in.FeedTouchDown(id, p);
            else if (e.type == SDL_FINGERMOTION) in.FeedTouchMove(id, p);
            else in.FeedTouchUp(id, p);
            inputThisFrame_ = true;
            break;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_F11 && !e.key.repeat) ToggleFullscreen();
            KeyCode k = MapKey(e.key.keysym.sym);
            // Repeats only reach the typing list (a held Backspace keeps deleting).
            if (k != KeyCode::None) in.FeedKey(k, e.type == SDL_KEYDOWN, e.key.repeat != 0);
            inputThisFrame_ = true;
            break;
        }
        case SDL_TEXTINPUT:
            in.FeedText(e.text.text);
            inputThisFrame_ = true;
            break;
        default: break;
    }
}

void SdlBackend::PollEvents(Engine& engine) {
    if (!window_) return;
    inputThisFrame_ = false;
    FollowTextInput(engine.input());
    SDL_Event e;
    while (SDL_PollEvent(&e)) Handle(engine, e);
    if (surfaceStale_) {
        // A resized window has a new surface; uploads start again with its renderer.
        CloseDrawing();
        if (!OpenWindowSurface()) {
            Log::Error("sdl", "The resized window's surface can't be drawn into; using SDL's renderer");
            if (!OpenRenderer()) engine.Quit();
        }
    }
}

bool SdlBackend::WantsDraw(const Engine& engine) const {
    (void)engine;
    return redraw_ || SDL_GetTicks64() - lastBuildTicks_ >= static_cast<std::uint64_t>(settings_.recheckMs);
}

void SdlBackend::WaitForEvents(Engine& engine, double seconds) {
    (void)engine;
    if (!window_) return;
    const int ms = static_cast<int>(std::min(seconds * 1000.0, double(settings_.idleWaitMs)));
    // A null event leaves what arrives in the queue for PollEvents.
    if (ms > 0) SDL_WaitEventTimeout(nullptr, ms);
}

void SdlBackend::BeginFrame(Engine& engine) { (void)engine; }

void SdlBackend::DrawScene(Engine& engine) {
    skipPresent_ = true;
    shownParts_.clear();
    if (!renderer_) return;
    lastBuildTicks_ = SDL_GetTicks64();
    const Vector2 size = renderer_->size();
    scene_.Build(engine.world(), size);
    // The frame's damage items are taken first: their hashes tell an unchanged frame too.
    nextDamage_.Take(scene_);
    std::uint64_t h = HashPasses(scene_, nextDamage_);
    // The same picture as on screen: neither rasterised nor presented again.
    if (h == lastHash_ && !redraw_ && !scene_.rendersToTexture()) {
        ++unchanged_;
        return;
    }
    unchanged_ = 0;
    lastHash_ = h;
    std::swap(shownDamage_, damage_);
    std::swap(damage_, nextDamage_);
    // With the picture kept, only the parts that changed are drawn again (a breathing mascot
    // costs its own rectangle, not the whole window).
    const bool partial = renderer_->keepsPicture() && !redraw_ && !scene_.rendersToTexture() && size == shownSize_;
    redraw_ = false;
    shownSize_ = size;
    if (!partial) {
        skipPresent_ = false;
        Submit(nullptr);
        return;
    }
    const std::vector<Rect> parts = damage_.DamageSince(shownDamage_, size);
    if (parts.empty()) {
        // Changes nobody can see; the layer still follows the frame.
        if (windowSurface_) Submit(&parts);
        return;
    }
    skipPresent_ = false;
    const Rect& first = parts.front();
    if (parts.size() == 1 && first.x <= 0.f && first.y <= 0.f && first.width >= size.x && first.height >= size.y) {
        Submit(nullptr);
        return;
    }
    ++partialFrames_;
    shownParts_ = parts;
    for (const Rect& part : parts) partialPixels_ += double(part.width) * double(part.height);
    Submit(&parts);
}

void SdlBackend::Submit(const std::vector<Rect>* parts) {
    // The window's surface keeps the resting part of the frame in a layer of its own.
    if (windowSurface_) {
        layer_.Draw(scene_, damage_, *renderer_, parts);
        return;
    }
    if (!parts) {
        scene_.Submit(*renderer_);
        return;
    }
    for (const Rect& part : *parts) {
        renderer_->SetFrameClip(&part);
        scene_.Submit(*renderer_);
    }
    renderer_->SetFrameClip(nullptr);
}

void SdlBackend::Present(Engine& engine) {
    (void)engine;
    if (!renderer_ || skipPresent_) return;
    ++presented_;
    if (!windowSurface_) {
        renderer_->Present();
        return;
    }
    renderer_->Flush();
    if (shownParts_.empty()) {
        if (SDL_UpdateWindowSurface(window_) != 0) Log::Warning("sdl", std::string("Present failed: ") + SDL_GetError());
        return;
    }
    // Only the redrawn parts travel to the screen, on whole pixels as they were clipped.
    std::vector<SDL_Rect> rects;
    rects.reserve(shownParts_.size());
    for (const Rect& part : shownParts_) {
        const int x0 = std::max(0, int(std::floor(part.x))), y0 = std::max(0, int(std::floor(part.y)));
        const int x1 = std::min(windowSurface_->w, int(std::ceil(part.xMax())));
        const int y1 = std::min(windowSurface_->h, int(std::ceil(part.yMax())));
        if (x1 > x0 && y1 > y0) rects.push_back({x0, y0, x1 - x0, y1 - y0});
    }
    if (!rects.empty() && SDL_UpdateWindowSurfaceRects(window_, rects.data(), int(rects.size())) != 0)
        Log::Warning("sdl", std::string("Present failed: ") + SDL_GetError());
}

ScreenInfo SdlBackend::screen() const {
    ScreenInfo s;
    if (!sdlRenderer_) return s;
    int pw = 0, ph = 0;
    SDL_GetRendererOutputSize(sdlRenderer_, &pw, &ph);
    s.width = pw;
    s.height = ph;
    s.safeArea = Rect(0.f, 0.f, float(pw), float(ph));
    float ddpi = 0.f;
    int display = window_ ? SDL_GetWindowDisplayIndex(window_) : 0;
    if (SDL_GetDisplayDPI(display < 0 ? 0 : display, &ddpi, nullptr, nullptr) == 0 && ddpi > 0.f) s.dpi = ddpi;
    return s;
}

void SdlBackend::ToggleFullscreen() {
    if (!window_) return;
    bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

bool SdlBackend::OpenURL(const std::string& url) { return SDL_OpenURL(url.c_str()) == 0; }

std::unique_ptr<IAudioDevice> SdlBackend::CreateAudioDevice() { return MakeSdlAudioDevice(); }

}  // namespace qb::engine

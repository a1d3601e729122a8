#include "platform/sdl_lazy/sdl_lazy.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <SDL2/SDL_ttf.h>
#include <dlfcn.h>

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <string>

#include "core/base/log.h"

namespace qb::sdl {

namespace {

constexpr const char* kTag = "sdl";

// The values index kSonames and both arrays in Open, so a new library goes before kLibraryCount,
// with its soname at the same position in kSonames. Being unscoped, the names can be reached from
// the macros below as qb::sdl::kSdl and qb::sdl::kTtf.
enum Library { kSdl, kTtf, kImage, kLibraryCount };

// The sonames the development packages link against; SDL2 keeps them across its 2.x releases.
constexpr const char* kSonames[kLibraryCount] = {"libSDL2-2.0.so.0", "libSDL2_ttf-2.0.so.0",
                                                 "libSDL2_image-2.0.so.0"};

// The outcome of one attempt to open a library. Once Open has returned it, either handle is set
// and error is empty, or handle is null and error says why.
struct Opened {
    void* handle = nullptr;
    std::string error;
};

// Returns a reference to a static element, which callers may keep without copying. A failure is
// remembered as well: the lambda returns normally, so call_once counts it as done and later calls
// get the same error without another dlopen.
const Opened& Open(Library lib) {
    // Each library is opened once, by the first thread that needs it; never closed.
    static Opened opened[kLibraryCount];
    // One flag for each library, so opening one doesn't hold up a thread that needs another.
    // Threads that ask for the same library wait until its entry is filled, and can then read it
    // without a lock because nothing writes it again.
    static std::once_flag once[kLibraryCount];
    std::call_once(once[lib], [lib] {
        Opened& o = opened[lib];
        // RTLD_NOW binds the library's undefined functions during the load, so a broken dependency
        // shows up here as a null handle and not as a crash in some later call. RTLD_LOCAL keeps
        // its symbols out of the global scope; they are reached through this handle.
        o.handle = dlopen(kSonames[lib], RTLD_NOW | RTLD_LOCAL);
        if (!o.handle) {
            // Read straight after the failed dlopen, since another dl call on this thread would
            // replace or clear the message. The text is copied into a string because the buffer
            // belongs to the loader, and a null result still yields a readable error.
            const char* why = dlerror();
            o.error = std::string(kSonames[lib]) + " could not be loaded: " + (why ? why : "unknown error");
        }
    });
    return opened[lib];
}

// Being noreturn, it lets Resolve go on to use the handle and the address without a further null
// check.
[[noreturn]] void Fail(const std::string& why) {
    Log::Error(kTag, why + "; the window, the sound device and pictures need it");
    Log::SetFile("");
    std::_Exit(EXIT_FAILURE);
}

// Finds the address of one function and caches it in the caller's slot. A null slot means not
// looked up yet; the result is never null, because both failures end in Fail. The name comes from
// the macro's #name, so it matches the function being defined.
void* Resolve(Library lib, const char* name, std::atomic<void*>& slot) {
    // Pairs with the release store below. Two threads may both see null on a first call; each then
    // looks up the same name in the same library and stores the same address, so the race needs no
    // lock.
    void* fn = slot.load(std::memory_order_acquire);
    if (fn) return fn;
    const Opened& o = Open(lib);
    if (!o.handle) Fail(o.error);
    fn = dlsym(o.handle, name);
    // The library did open but lacks this function, for example because an older release is
    // installed. LoadError can't foresee this, as it checks the libraries and not their functions.
    if (!fn) Fail(std::string(kSonames[lib]) + " has no " + name);
    slot.store(fn, std::memory_order_release);
    return fn;
}

// SDL_image only decodes downloaded pictures and writes screenshots, so it is not opened with the
// window: its TIFF, WebP and JPEG codecs bring the C++ runtime along (about 1.5 MB resident).
// Without it a picture does not decode and a screenshot is not written; said once, not fatal.
void* ResolveImage(const char* name, std::atomic<void*>& slot) {
    void* fn = slot.load(std::memory_order_acquire);
    if (fn) return fn;
    const Opened& o = Open(kImage);
    // Skipped when the library didn't open, which leaves fn null, so a missing library and a
    // missing function share the one failure path below.
    if (o.handle) fn = dlsym(o.handle, name);
    if (!fn) {
        static std::once_flag once;
        std::call_once(once, [&o, name] {
            Log::Error(kTag, (o.handle ? std::string(kSonames[kImage]) + " has no " + name : o.error) +
                                 "; pictures can't be decoded or saved");
        });
        // Nothing is stored in the slot on failure, so each later call comes through here again
        // and gets null again. It costs no new dlopen, as Open keeps its first outcome.
        return nullptr;
    }
    slot.store(fn, std::memory_order_release);
    return fn;
}

}  // namespace

std::string LoadError() {
    // SDL comes first, so its error is the one reported when both are missing, and SDL_ttf is then
    // not tried at all. SDL_image is left out because the program can run without it. Calling this
    // again is cheap and gives the same answer.
    for (Library lib : {kSdl, kTtf})
        if (const Opened& o = Open(lib); !o.handle) return o.error;
    return {};
}

}  // namespace qb::sdl

// Each function below has the signature its header declares (a mismatch does not compile: a C
// function can't be overloaded) and calls the library's own, found on its first call.
#define QB_LAZY(lib, ret, name, params, args)                                                 \
    extern "C" ret name params {                                                              \
        static std::atomic<void*> slot{nullptr};                                              \
        return reinterpret_cast<decltype(&::name)>(qb::sdl::Resolve(qb::sdl::lib, #name, slot)) args; \
    }

// SDL_image's: without the library they fail as the library does, closing what they were given.
#define QB_LAZY_IMAGE(ret, name, params, args, missing)                                       \
    extern "C" ret name params {                                                              \
        static std::atomic<void*> slot{nullptr};                                              \
        void* fn = qb::sdl::ResolveImage(#name, slot);                                        \
        if (!fn) missing;                                                                     \
        return reinterpret_cast<decltype(&::name)>(fn) args;                                  \
    }

QB_LAZY_IMAGE(SDL_Surface*, IMG_Load_RW, (SDL_RWops* src, int freesrc), (src, freesrc), {
    if (src && freesrc) SDL_RWclose(src);
    return nullptr;
})
QB_LAZY_IMAGE(int, IMG_SavePNG, (SDL_Surface* surface, const char* file), (surface, file), return -1)
QB_LAZY_IMAGE(int, IMG_SavePNG_RW, (SDL_Surface* surface, SDL_RWops* dst, int freedst), (surface, dst, freedst), {
    if (dst && freedst) SDL_RWclose(dst);
    return -1;
})

#undef QB_LAZY_IMAGE

QB_LAZY(kSdl, void, SDL_CloseAudioDevice, (SDL_AudioDeviceID dev), (dev))
QB_LAZY(kSdl, int, SDL_ConvertPixels, (int width, int height, Uint32 src_format, const void* src, int src_pitch, Uint32 dst_format, void* dst, int dst_pitch), (width, height, src_format, src, src_pitch, dst_format, dst, dst_pitch))
QB_LAZY(kSdl, SDL_Surface*, SDL_ConvertSurfaceFormat, (SDL_Surface* src, Uint32 pixel_format, Uint32 flags), (src, pixel_format, flags))
QB_LAZY(kSdl, SDL_Surface*, SDL_CreateRGBSurfaceWithFormat, (Uint32 flags, int width, int height, int depth, Uint32 format), (flags, width, height, depth, format))
QB_LAZY(kSdl, SDL_Surface*, SDL_CreateRGBSurfaceWithFormatFrom, (void* pixels, int width, int height, int depth, int pitch, Uint32 format), (pixels, width, height, depth, pitch, format))
QB_LAZY(kSdl, SDL_Renderer*, SDL_CreateRenderer, (SDL_Window* window, int index, Uint32 flags), (window, index, flags))
QB_LAZY(kSdl, SDL_Renderer*, SDL_CreateSoftwareRenderer, (SDL_Surface* surface), (surface))
QB_LAZY(kSdl, SDL_Texture*, SDL_CreateTexture, (SDL_Renderer* renderer, Uint32 format, int access, int w, int h), (renderer, format, access, w, h))
QB_LAZY(kSdl, SDL_Window*, SDL_CreateWindow, (const char* title, int x, int y, int w, int h, Uint32 flags), (title, x, y, w, h, flags))
QB_LAZY(kSdl, void, SDL_DestroyRenderer, (SDL_Renderer* renderer), (renderer))
QB_LAZY(kSdl, void, SDL_DestroyTexture, (SDL_Texture* texture), (texture))
QB_LAZY(kSdl, void, SDL_DestroyWindow, (SDL_Window* window), (window))
QB_LAZY(kSdl, int, SDL_FillRect, (SDL_Surface* dst, const SDL_Rect* rect, Uint32 color), (dst, rect, color))
QB_LAZY(kSdl, void, SDL_FreeSurface, (SDL_Surface* surface), (surface))
QB_LAZY(kSdl, void*, SDL_GL_GetProcAddress, (const char* proc), (proc))
QB_LAZY(kSdl, const char*, SDL_GetCurrentVideoDriver, (), ())
QB_LAZY(kSdl, int, SDL_GetDisplayDPI, (int displayIndex, float* ddpi, float* hdpi, float* vdpi), (displayIndex, ddpi, hdpi, vdpi))
QB_LAZY(kSdl, const char*, SDL_GetError, (), ())
QB_LAZY(kSdl, const char*, SDL_GetPixelFormatName, (Uint32 format), (format))
QB_LAZY(kSdl, Uint32, SDL_GetQueuedAudioSize, (SDL_AudioDeviceID dev), (dev))
QB_LAZY(kSdl, SDL_Texture*, SDL_GetRenderTarget, (SDL_Renderer* renderer), (renderer))
QB_LAZY(kSdl, int, SDL_GetRendererInfo, (SDL_Renderer* renderer, SDL_RendererInfo* info), (renderer, info))
QB_LAZY(kSdl, int, SDL_GetRendererOutputSize, (SDL_Renderer* renderer, int* w, int* h), (renderer, w, h))
QB_LAZY(kSdl, Uint64, SDL_GetTicks64, (), ())
QB_LAZY(kSdl, int, SDL_GetWindowDisplayIndex, (SDL_Window* window), (window))
QB_LAZY(kSdl, Uint32, SDL_GetWindowFlags, (SDL_Window* window), (window))
QB_LAZY(kSdl, void, SDL_GetWindowSize, (SDL_Window* window, int* w, int* h), (window, w, h))
QB_LAZY(kSdl, SDL_Surface*, SDL_GetWindowSurface, (SDL_Window* window), (window))
QB_LAZY(kSdl, int, SDL_InitSubSystem, (Uint32 flags), (flags))
QB_LAZY(kSdl, SDL_bool, SDL_IsTextInputActive, (), ())
QB_LAZY(kSdl, SDL_AudioDeviceID, SDL_OpenAudioDevice, (const char* device, int iscapture, const SDL_AudioSpec* desired, SDL_AudioSpec* obtained, int allowed_changes), (device, iscapture, desired, obtained, allowed_changes))
QB_LAZY(kSdl, int, SDL_OpenURL, (const char* url), (url))
QB_LAZY(kSdl, void, SDL_PauseAudioDevice, (SDL_AudioDeviceID dev, int pause_on), (dev, pause_on))
QB_LAZY(kSdl, int, SDL_PollEvent, (SDL_Event* event), (event))
QB_LAZY(kSdl, int, SDL_QueueAudio, (SDL_AudioDeviceID dev, const void* data, Uint32 len), (dev, data, len))
QB_LAZY(kSdl, void, SDL_QuitSubSystem, (Uint32 flags), (flags))
QB_LAZY(kSdl, SDL_RWops*, SDL_RWFromConstMem, (const void* mem, int size), (mem, size))
QB_LAZY(kSdl, SDL_RWops*, SDL_RWFromMem, (void* mem, int size), (mem, size))
QB_LAZY(kSdl, int, SDL_RWclose, (SDL_RWops* context), (context))
QB_LAZY(kSdl, Sint64, SDL_RWtell, (SDL_RWops* context), (context))
QB_LAZY(kSdl, int, SDL_RenderClear, (SDL_Renderer* renderer), (renderer))
QB_LAZY(kSdl, int, SDL_RenderCopy, (SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Rect* srcrect, const SDL_Rect* dstrect), (renderer, texture, srcrect, dstrect))
QB_LAZY(kSdl, int, SDL_RenderFillRect, (SDL_Renderer* renderer, const SDL_Rect* rect), (renderer, rect))
QB_LAZY(kSdl, int, SDL_RenderFlush, (SDL_Renderer* renderer), (renderer))
QB_LAZY(kSdl, int, SDL_RenderGeometry, (SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Vertex* vertices, int num_vertices, const int* indices, int num_indices), (renderer, texture, vertices, num_vertices, indices, num_indices))
QB_LAZY(kSdl, void, SDL_RenderPresent, (SDL_Renderer* renderer), (renderer))
QB_LAZY(kSdl, int, SDL_RenderReadPixels, (SDL_Renderer* renderer, const SDL_Rect* rect, Uint32 format, void* pixels, int pitch), (renderer, rect, format, pixels, pitch))
QB_LAZY(kSdl, int, SDL_RenderSetClipRect, (SDL_Renderer* renderer, const SDL_Rect* rect), (renderer, rect))
QB_LAZY(kSdl, SDL_bool, SDL_SetHint, (const char* name, const char* value), (name, value))
QB_LAZY(kSdl, int, SDL_SetRenderDrawBlendMode, (SDL_Renderer* renderer, SDL_BlendMode blendMode), (renderer, blendMode))
QB_LAZY(kSdl, int, SDL_SetRenderDrawColor, (SDL_Renderer* renderer, Uint8 r, Uint8 g, Uint8 b, Uint8 a), (renderer, r, g, b, a))
QB_LAZY(kSdl, int, SDL_SetRenderTarget, (SDL_Renderer* renderer, SDL_Texture* texture), (renderer, texture))
QB_LAZY(kSdl, int, SDL_SetSurfaceBlendMode, (SDL_Surface* surface, SDL_BlendMode blendMode), (surface, blendMode))
QB_LAZY(kSdl, int, SDL_SetTextureAlphaMod, (SDL_Texture* texture, Uint8 alpha), (texture, alpha))
QB_LAZY(kSdl, int, SDL_SetTextureBlendMode, (SDL_Texture* texture, SDL_BlendMode blendMode), (texture, blendMode))
QB_LAZY(kSdl, int, SDL_SetTextureColorMod, (SDL_Texture* texture, Uint8 r, Uint8 g, Uint8 b), (texture, r, g, b))
QB_LAZY(kSdl, int, SDL_SetTextureScaleMode, (SDL_Texture* texture, SDL_ScaleMode scaleMode), (texture, scaleMode))
QB_LAZY(kSdl, int, SDL_SetWindowFullscreen, (SDL_Window* window, Uint32 flags), (window, flags))
QB_LAZY(kSdl, int, SDL_SoftStretch, (SDL_Surface* src, const SDL_Rect* srcrect, SDL_Surface* dst, const SDL_Rect* dstrect), (src, srcrect, dst, dstrect))
QB_LAZY(kSdl, int, SDL_SoftStretchLinear, (SDL_Surface* src, const SDL_Rect* srcrect, SDL_Surface* dst, const SDL_Rect* dstrect), (src, srcrect, dst, dstrect))
QB_LAZY(kSdl, void, SDL_StartTextInput, (), ())
QB_LAZY(kSdl, void, SDL_StopTextInput, (), ())
QB_LAZY(kSdl, int, SDL_GetNumTouchDevices, (), ())
QB_LAZY(kSdl, int, SDL_UpdateTexture, (SDL_Texture* texture, const SDL_Rect* rect, const void* pixels, int pitch), (texture, rect, pixels, pitch))
QB_LAZY(kSdl, int, SDL_LockTexture, (SDL_Texture* texture, const SDL_Rect* rect, void** pixels, int* pitch), (texture, rect, pixels, pitch))
QB_LAZY(kSdl, void, SDL_UnlockTexture, (SDL_Texture* texture), (texture))
QB_LAZY(kSdl, int, SDL_UpdateWindowSurface, (SDL_Window* window), (window))
QB_LAZY(kSdl, int, SDL_UpdateWindowSurfaceRects, (SDL_Window* window, const SDL_Rect* rects, int numrects), (window, rects, numrects))
QB_LAZY(kSdl, int, SDL_UpperBlit, (SDL_Surface* src, const SDL_Rect* srcrect, SDL_Surface* dst, SDL_Rect* dstrect), (src, srcrect, dst, dstrect))
QB_LAZY(kSdl, int, SDL_WaitEventTimeout, (SDL_Event* event, int timeout), (event, timeout))
QB_LAZY(kTtf, void, TTF_CloseFont, (TTF_Font* font), (font))
QB_LAZY(kTtf, int, TTF_FontAscent, (const TTF_Font* font), (font))
QB_LAZY(kTtf, int, TTF_FontDescent, (const TTF_Font* font), (font))
QB_LAZY(kTtf, int, TTF_FontLineSkip, (const TTF_Font* font), (font))
QB_LAZY(kTtf, int, TTF_GetFontHinting, (const TTF_Font* font), (font))
QB_LAZY(kTtf, int, TTF_GlyphIsProvided32, (TTF_Font* font, Uint32 ch), (font, ch))
QB_LAZY(kTtf, int, TTF_Init, (), ())
QB_LAZY(kTtf, TTF_Font*, TTF_OpenFont, (const char* file, int ptsize), (file, ptsize))
QB_LAZY(kTtf, SDL_Surface*, TTF_RenderUTF8_Blended, (TTF_Font* font, const char* text, SDL_Color fg), (font, text, fg))
QB_LAZY(kTtf, void, TTF_SetFontHinting, (TTF_Font* font, int hinting), (font, hinting))
QB_LAZY(kTtf, int, TTF_SetFontSize, (TTF_Font* font, int ptsize), (font, ptsize))
QB_LAZY(kTtf, void, TTF_SetFontStyle, (TTF_Font* font, int style), (font, style))
QB_LAZY(kTtf, int, TTF_SizeUTF8, (TTF_Font* font, const char* text, int* w, int* h), (font, text, w, h))
QB_LAZY(kTtf, int, TTF_WasInit, (), ())

#undef QB_LAZY

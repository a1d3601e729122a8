#include "platform/curl_lazy/curl_lazy.h"

#include <curl/curl.h>
#include <dlfcn.h>

#include <atomic>
#include <cstdarg>
#include <mutex>
#include <string>

#include "core/base/log.h"

namespace qb::curl {

namespace {

constexpr const char* kTag = "curl";
// The soname the development package links against.
constexpr const char* kSoname = "libcurl.so.4";

struct Opened {
    void* handle = nullptr;
    std::string error;
};

const Opened& Open() {
    // Opened once, by the first thread that needs it; never closed.
    static Opened opened;
    static std::once_flag once;
    std::call_once(once, [] {
        opened.handle = dlopen(kSoname, RTLD_NOW | RTLD_LOCAL);
        if (!opened.handle) {
            const char* why = dlerror();
            opened.error = std::string(kSoname) + " could not be loaded: " + (why ? why : "unknown error");
            Log::Error(kTag, opened.error + "; pictures from the network and sheet imports fail");
        }
    });
    return opened;
}

/// The library's own function, or null (logged once) when the library or the function is missing.
void* Resolve(const char* name, std::atomic<void*>& slot) {
    void* fn = slot.load(std::memory_order_acquire);
    if (fn) return fn;
    const Opened& o = Open();
    if (!o.handle) return nullptr;
    fn = dlsym(o.handle, name);
    if (!fn) {
        static std::once_flag once;
        std::call_once(once, [name] { Log::Error(kTag, std::string(kSoname) + " has no " + name); });
        return nullptr;
    }
    slot.store(fn, std::memory_order_release);
    return fn;
}

}  // namespace

std::string LoadError() { return Open().error; }

}  // namespace qb::curl

// Each function below has the signature its header declares (a mismatch does not compile: a C
// function can't be overloaded) and calls the library's own, found on its first call; without
// it, the value given last. The names are in parentheses: curl's header makes some of them
// macros.
#define QB_CURL_LAZY(ret, name, params, args, missing)                                          \
    extern "C" ret(name) params {                                                               \
        static std::atomic<void*> slot{nullptr};                                                \
        void* fn = qb::curl::Resolve(#name, slot);                                              \
        if (!fn) return missing;                                                                \
        return reinterpret_cast<decltype(&::name)>(fn) args;                                    \
    }

QB_CURL_LAZY(CURLcode, curl_global_init, (long flags), (flags), CURLE_FAILED_INIT)
QB_CURL_LAZY(CURL*, curl_easy_init, (), (), nullptr)
QB_CURL_LAZY(CURLcode, curl_easy_perform, (CURL* curl), (curl), CURLE_FAILED_INIT)
QB_CURL_LAZY(void, curl_easy_cleanup, (CURL* curl), (curl), void())
QB_CURL_LAZY(const char*, curl_easy_strerror, (CURLcode code), (code), "the network library is missing")
QB_CURL_LAZY(CURLM*, curl_multi_init, (), (), nullptr)
QB_CURL_LAZY(CURLMcode, curl_multi_add_handle, (CURLM* multi, CURL* easy), (multi, easy), CURLM_BAD_HANDLE)
QB_CURL_LAZY(CURLMcode, curl_multi_remove_handle, (CURLM* multi, CURL* easy), (multi, easy), CURLM_BAD_HANDLE)
QB_CURL_LAZY(CURLMcode, curl_multi_cleanup, (CURLM* multi), (multi), CURLM_BAD_HANDLE)
QB_CURL_LAZY(CURLMcode, curl_multi_perform, (CURLM* multi, int* running), (multi, running), CURLM_BAD_HANDLE)
QB_CURL_LAZY(CURLMsg*, curl_multi_info_read, (CURLM* multi, int* queued), (multi, queued), nullptr)

// The two variadic ones take one value after the option, whose type the option's number says
// (as curl reads it), and pass that value on.
extern "C" CURLcode(curl_easy_setopt)(CURL* curl, CURLoption option, ...) {
    static std::atomic<void*> slot{nullptr};
    void* fn = qb::curl::Resolve("curl_easy_setopt", slot);
    if (!fn) return CURLE_FAILED_INIT;
    auto real = reinterpret_cast<CURLcode (*)(CURL*, CURLoption, ...)>(fn);
    va_list args;
    va_start(args, option);
    CURLcode result;
    if (option < CURLOPTTYPE_OBJECTPOINT) {
        result = real(curl, option, va_arg(args, long));
    } else if (option < CURLOPTTYPE_FUNCTIONPOINT) {
        result = real(curl, option, va_arg(args, void*));
    } else if (option < CURLOPTTYPE_OFF_T) {
        using Function = void (*)();
        result = real(curl, option, va_arg(args, Function));
    } else if (option < CURLOPTTYPE_BLOB) {
        result = real(curl, option, va_arg(args, curl_off_t));
    } else {
        result = real(curl, option, va_arg(args, void*));
    }
    va_end(args);
    return result;
}

extern "C" CURLcode(curl_easy_getinfo)(CURL* curl, CURLINFO info, ...) {
    static std::atomic<void*> slot{nullptr};
    void* fn = qb::curl::Resolve("curl_easy_getinfo", slot);
    if (!fn) return CURLE_FAILED_INIT;
    auto real = reinterpret_cast<CURLcode (*)(CURL*, CURLINFO, ...)>(fn);
    va_list args;
    va_start(args, info);
    // Every kind of information is written through one pointer.
    const CURLcode result = real(curl, info, va_arg(args, void*));
    va_end(args);
    return result;
}

/*
 * Shows the picture an address names: shipped assets serve "file:" addresses, and for others the
 * cache is tried before a download. Setting the address or enabling the component leads to
 * SetImage, which drops the load under way and calls BeginLoad. Shipped and cached pictures reach
 * Finish within that call; a download waits in _request, and Update polls it once a frame. The
 * built-in download has no thread of its own: it advances only inside Poll. Downloaded bytes are
 * cached only after they have decoded.
 */
#include "ui/widgets/image_from_uri.h"

#include <SDL.h>
#include <SDL_image.h>
#include <curl/curl.h>

#include <set>

#include "core/base/log.h"
#include "platform/curl_lazy/curl_lazy.h"
#include "platform/engine/assets.h"
#include "platform/engine/game_object.h"
#include "platform/engine/math.h"
#include "platform/engine/transform.h"

namespace qb {

namespace {

constexpr const char* kTag = "Pictures";

/// Each address that fails is logged once a run: a board shows the same players again and again.
void LogFailureOnce(const std::string& address, const std::string& error) {
    // Keyed by address and not by message, so a second, different error for the same address is
    // not logged either.
    static std::set<std::string> logged;
    if (logged.insert(address).second) Log::Error(kTag, error);
}

// One download, driven by curl's multi interface on the caller's thread. A failure in the
// constructor throws nothing: it is kept as the Failed state, and the caller learns of it at the
// first Poll.
class CurlPictureRequest : public IPictureRequest {
public:
    explicit CurlPictureRequest(const std::string& uri) {
        if (!IsDownloadableUri(uri)) {
            Fail("only https addresses are downloaded: " + uri);
            return;
        }
        // Runs once, before the first handle is made. The result is kept, so if it fails, later
        // requests fail here too for the rest of the run.
        static const bool initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
        if (!initialised) {
            const std::string why = curl::LoadError();
            Fail("the network library did not start" + (why.empty() ? std::string() : ": " + why));
            return;
        }
        multi_ = curl_multi_init();
        easy_ = curl_easy_init();
        // If just one handle was made, the destructor still frees it, as it tests each one.
        if (!multi_ || !easy_) {
            Fail("the network library could not make a request");
            return;
        }
        curl_easy_setopt(easy_, CURLOPT_URL, uri.c_str());
        // https only, redirects included.
        curl_easy_setopt(easy_, CURLOPT_PROTOCOLS_STR, "https");
        curl_easy_setopt(easy_, CURLOPT_REDIR_PROTOCOLS_STR, "https");
        curl_easy_setopt(easy_, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(easy_, CURLOPT_MAXREDIRS, 5L);
        // Thirty seconds bound the whole transfer, redirects included. NOSIGNAL keeps curl from
        // using signals for timeouts, which matters in a program with threads.
        curl_easy_setopt(easy_, CURLOPT_TIMEOUT, 30L);
        curl_easy_setopt(easy_, CURLOPT_NOSIGNAL, 1L);
        // Statuses of 400 and up become errors; otherwise the body of an error page would be
        // collected as if it were the picture.
        curl_easy_setopt(easy_, CURLOPT_FAILONERROR, 1L);
        // Stops a download early when the server declares too large a size; Collect enforces the
        // same cap on what really arrives.
        curl_easy_setopt(easy_, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(PictureCache::kMaxPictureBytes));
        curl_easy_setopt(easy_, CURLOPT_WRITEFUNCTION, &CurlPictureRequest::Collect);
        // Curl keeps this pointer and the error buffer's address, so the object must not move
        // while the handle lives.
        curl_easy_setopt(easy_, CURLOPT_WRITEDATA, this);
        curl_easy_setopt(easy_, CURLOPT_ERRORBUFFER, errorBuffer_);
        // This only registers the transfer; the first curl_multi_perform in Poll sets it going.
        curl_multi_add_handle(multi_, easy_);
    }
    ~CurlPictureRequest() override {
        // The easy handle leaves the multi handle before either is cleaned up, the order libcurl
        // asks for. Destroying a running request aborts its download.
        if (multi_ && easy_) curl_multi_remove_handle(multi_, easy_);
        if (easy_) curl_easy_cleanup(easy_);
        if (multi_) curl_multi_cleanup(multi_);
    }

    // Does whatever work is possible without waiting, then returns. Once Done or Failed, it
    // repeats that answer and no longer touches curl.
    State Poll() override {
        if (state_ != State::Running) return state_;
        int running = 0;
        curl_multi_perform(multi_, &running);
        int queued = 0;
        while (CURLMsg* msg = curl_multi_info_read(multi_, &queued)) {
            if (msg->msg != CURLMSG_DONE) continue;
            const CURLcode code = msg->data.result;
            // Tested first because curl reports a refused chunk merely as a write error, which
            // would hide the real reason. For other failures the detailed message is preferred,
            // with the general text for the code if curl wrote none.
            if (tooLarge_)
                Fail("the picture is larger than " + std::to_string(PictureCache::kMaxPictureBytes) + " bytes");
            else if (code != CURLE_OK)
                Fail(errorBuffer_[0] ? std::string(errorBuffer_) : std::string(curl_easy_strerror(code)));
            else
                state_ = State::Done;
        }
        return state_;
    }
    const Bytes& bytes() const override { return bytes_; }
    const std::string& error() const override { return error_; }

private:
    static size_t Collect(char* data, size_t size, size_t count, void* self) {
        auto* r = static_cast<CurlPictureRequest*>(self);
        const size_t n = size * count;
        // A server that sends no length (or a false one) is cut off at the cap.
        if (r->bytes_.size() + n > PictureCache::kMaxPictureBytes) {
            // Returning less than was offered makes curl abort. The chunk is not stored, so bytes_
            // never exceeds the cap.
            r->tooLarge_ = true;
            return 0;
        }
        r->bytes_.insert(r->bytes_.end(), data, data + n);
        return n;
    }
    void Fail(std::string message) {
        state_ = State::Failed;
        error_ = std::move(message);
    }
    CURLM* multi_ = nullptr;
    CURL* easy_ = nullptr;
    State state_ = State::Running;
    Bytes bytes_;
    std::string error_;
    bool tooLarge_ = false;
    // Zero-filled, so an empty first character means that curl left no message.
    char errorBuffer_[CURL_ERROR_SIZE] = {};
};

}  // namespace

// There are three answers: nullopt for an address that is not "file:", an empty string for a
// refused one, else the path. So "file:a/b.png" gives "a/b.png" and "file:/a.png" gives "". Two
// dots are refused anywhere, even in "a..b.png". The scheme's case matters.
std::optional<std::string> LocalPicturePath(const std::string& uri) {
    static const std::string kScheme = "file:";
    if (uri.compare(0, kScheme.size(), kScheme) != 0) return std::nullopt;
    std::string path = uri.substr(kScheme.size());
    // Only inside the assets: no absolute path, no way up out of them.
    if (path.empty() || path.front() == '/' || path.find("..") != std::string::npos || path.find('\\') != std::string::npos)
        return std::string();
    return path;
}

// Never returns null; a download that cannot start reports it through Poll.
std::unique_ptr<IPictureRequest> StartPictureDownload(const std::string& uri) {
    return std::make_unique<CurlPictureRequest>(uri);
}

engine::TexturePtr DecodePicture(const Bytes& bytes) {
    if (bytes.empty() || bytes.size() > PictureCache::kMaxPictureBytes) return nullptr;
    // The reader does not copy the bytes, so they must stay alive until the decode below is done.
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!rw) return nullptr;
    // The 1 has SDL_image close the reader whether or not the load succeeds, so it is not closed
    // here.
    SDL_Surface* surface = IMG_Load_RW(rw, 1);
    if (!surface) return nullptr;
    // The byte limit says nothing about dimensions, as a small file can unfold into a very large
    // picture. The surface is still owned here, so it is freed before returning.
    if (surface->w <= 0 || surface->h <= 0 || surface->w > ImageFromUri::kMaxSide || surface->h > ImageFromUri::kMaxSide) {
        SDL_FreeSurface(surface);
        return nullptr;
    }
    return engine::Texture::FromSurface(surface, "picture");  // takes the surface
}

// ---- component ------------------------------------------------------------------------------

std::function<std::unique_ptr<IPictureRequest>(const std::string&)>& ImageFromUri::RequestFactory() {
    static std::function<std::unique_ptr<IPictureRequest>(const std::string&)> factory = StartPictureDownload;
    return factory;
}

// A reference to the pointer, so assigning through it swaps the cache; null restores the shared
// one. The cache set here is not owned and must outlive its use.
PictureCache*& ImageFromUri::CacheOverride() {
    static PictureCache* cache = nullptr;
    return cache;
}

PictureCache& ImageFromUri::Cache() { return CacheOverride() ? *CacheOverride() : PictureCache::Shared(); }

void ImageFromUri::Awake() {
    _image = gameObject()->GetComponent<engine::RawImage>();
    if (!_image.get()) _image = gameObject()->AddComponent<engine::RawImage>();
    // No picture yet: nothing drawn (an empty raw image would draw a white square).
    if (!_image->texture()) _image->enabled(false);
}

void ImageFromUri::OnEnable() {
    // Starts the load for an address that was set while the component was disabled, or before
    // Awake had found the image.
    if (_imageUri) SetImage(_imageUri);
}

void ImageFromUri::OnDisable() {
    // A download of a hidden picture is abandoned; showing it again starts over.
    StopLoad();
}

void ImageFromUri::uri(std::optional<std::string> address) {
    _imageUri = std::move(address);
    SetImage(_imageUri);
}

// The load reads _imageUri, so that has to be set before this call. While the component is
// inactive nothing is loaded, and OnEnable calls here again.
void ImageFromUri::SetImage(const std::optional<std::string>& address) {
    engine::RawImage* raw = _image.get();
    if (!raw) return;
    if (!raw->gameObject()->activeSelf()) {
        raw->gameObject()->SetActive(true);
        raw->texture(nullptr);
    }
    (void)address;
    // Also drops a load that OnEnable may have begun when the object was switched on just above.
    StopLoad();
    if (isActiveAndEnabled()) BeginLoad();
}

void ImageFromUri::StopLoad() {
    _request.reset();
    _loading = false;
}

// Uses the image without a null check, relying on SetImage to have made it.
void ImageFromUri::BeginLoad() {
    engine::RawImage* raw = _image.get();
    raw->texture(nullptr);
    _loading = true;
    if (engine::Image* icon = _loadingIcon.get()) {
        icon->gameObject()->SetActive(true);
        engine::Transform* t = icon->transform();
        // Ends the spin of an earlier load; two tweens would otherwise turn the same icon.
        tween::Tweens::Kill(t);
        engine::Handle<engine::Transform> target(t);
        auto angle = std::make_shared<float>(0.f);
        // Turns the icon by 360 degrees a second, without end. The tween may outlive the icon, so
        // the setter goes through a handle and checks it each time.
        _spin = tween::Tweens::To<float>([angle]() { return *angle; },
                                          [target, angle](const float& a) {
                                              *angle = a;
                                              if (auto* tr = target.get()) tr->localEulerAngles({0.f, 0.f, a});
                                          },
                                          -360.f, 1.f);
        // SetTarget is what lets the Kill calls find this tween by its transform. Each restart
        // jumps from -360 to 0, the same angle, so no jerk shows.
        _spin->SetEase(tween::Ease::Linear).SetLoops(-1, tween::LoopType::Restart).SetTarget(t);
    }
    if (!_imageUri) {
        Finish(nullptr);
        return;
    }
    if (std::optional<std::string> local = LocalPicturePath(*_imageUri)) {
        // A picture the game ships: read from the assets, never cached, never downloaded.
        std::shared_ptr<engine::TextAsset> file =
            local->empty() ? nullptr : engine::AssetStore::Current().LoadText(*local);
        engine::TexturePtr texture =
            file ? DecodePicture(Bytes(file->text().begin(), file->text().end())) : nullptr;
        if (!texture) LogFailureOnce(*_imageUri, "the shipped picture cannot be shown: " + *_imageUri);
        Finish(texture);
        return;
    }
    // Kept in a member because Update needs the same key when the download ends, some frames
    // later.
    _key = HashFromUri(*_imageUri);
    PictureCache& cache = Cache();
    if (std::optional<Bytes> cached = cache.Get(_key)) {
        if (engine::TexturePtr texture = DecodePicture(*cached)) {
            Finish(texture);
            return;
        }
        Log::Warning(kTag, "a cached picture did not decode; it is downloaded again");
        // Removing the entry and falling through to the download lets a damaged one be replaced
        // instead of failing at each load.
        cache.Remove(_key);
    }
    auto& factory = RequestFactory();
    _request = factory ? factory(*_imageUri) : nullptr;
    if (!_request) Finish(nullptr);
}

void ImageFromUri::Update() {
    if (!_request) return;
    const IPictureRequest::State state = _request->Poll();
    if (state == IPictureRequest::State::Running) return;
    // Moved out of the member so that the next Update finds nothing to poll, while the local keeps
    // the bytes and the error text alive to the end of this call.
    std::unique_ptr<IPictureRequest> done = std::move(_request);
    if (state == IPictureRequest::State::Failed) {
        LogFailureOnce(_imageUri.value_or(std::string()), done->error());
        Finish(nullptr);
        return;
    }
    engine::TexturePtr texture = DecodePicture(done->bytes());
    if (!texture) {
        Log::Error(kTag, "the downloaded picture did not decode: " + _imageUri.value_or(std::string()));
        Finish(nullptr);
        return;
    }
    // The key still belongs to these bytes, because a new address drops the old request before it
    // changes the key.
    Cache().Put(_key, done->bytes());
    Finish(texture);
}

// The common end of each load that is not abandoned. A null texture hides the raw image instead of
// leaving it blank.
void ImageFromUri::Finish(engine::TexturePtr texture) {
    _loading = false;
    engine::RawImage* raw = _image.get();
    if (raw) {
        raw->texture(texture);
        raw->enabled(texture != nullptr);
    }
    // Without a picture the icon keeps spinning.
    if (texture)
        if (engine::Image* icon = _loadingIcon.get()) {
            tween::Tweens::Kill(icon->transform());
            _spin.reset();
            icon->gameObject()->SetActive(false);
        }
}

}  // namespace qb

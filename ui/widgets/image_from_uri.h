#pragma once
// A raw image that shows the picture at a web address, through the shared picture cache, or a
// picture the game ships ("file:" and its path in the assets); a loading icon spins until the
// picture is there. An address that fails is logged once a run.
//
//   image->uri("https://avatars.example/ann.png");
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/engine/object.h"
#include "platform/engine/render/texture.h"
#include "platform/engine/ui/graphic.h"
#include "platform/tween/tween.h"
#include "ui/widgets/picture_cache.h"

namespace qb {

/// One download, polled once a frame.
class IPictureRequest {
public:
    enum class State { Running, Done, Failed };
    virtual ~IPictureRequest() = default;
    /// Moves the download on without waiting.
    virtual State Poll() = 0;
    virtual const Bytes& bytes() const = 0;
    virtual const std::string& error() const = 0;
};

/// The asset a "file:" address names ("file:ui/avatars/avatar_01.svg"): a picture the game ships.
/// None for any other address; empty for a "file:" address outside the assets (absolute, or going
/// up), which shows nothing.
std::optional<std::string> LocalPicturePath(const std::string& uri);
/// A download over https only, of at most PictureCache::kMaxPictureBytes (libcurl, non-blocking).
std::unique_ptr<IPictureRequest> StartPictureDownload(const std::string& uri);
/// The picture in encoded bytes (PNG, JPEG ...); none for anything that does not decode to a
/// picture of a sane size.
engine::TexturePtr DecodePicture(const Bytes& bytes);

class ImageFromUri : public engine::Behaviour {
public:
    static constexpr int kMaxSide = 4096;
    /// Starts downloads; tests put a loopback or scripted one here.
    static std::function<std::unique_ptr<IPictureRequest>(const std::string&)>& RequestFactory();
    /// The cache the images share; tests point it at a folder of their own.
    static PictureCache*& CacheOverride();

    engine::Handle<engine::Image> _loadingIcon;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    const std::optional<std::string>& uri() const { return _imageUri; }
    void uri(std::optional<std::string> address);
    void SetImage(const std::optional<std::string>& address);
    static std::string HashFromUri(const std::string& address) { return PictureCache::HashFromUri(address); }

    engine::RawImage* image() const { return _image.get(); }
    bool loading() const { return _loading; }
    std::string TypeName() const override { return "ImageFromUri"; }

private:
    static PictureCache& Cache();
    void BeginLoad();
    void Finish(engine::TexturePtr texture);
    void StopLoad();

    std::optional<std::string> _imageUri;
    engine::Handle<engine::RawImage> _image;
    std::unique_ptr<IPictureRequest> _request;
    std::string _key;
    bool _loading = false;
    tween::TweenPtr _spin;
};

}  // namespace qb

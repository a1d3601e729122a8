// Pictures from addresses: one download per address, the cache and its files, failures.
#include "ui/widgets/image_from_uri.h"

#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <filesystem>

#include "platform/engine/game_object.h"
#include "platform/engine/testing/headless_fixture.h"
#include "platform/tween/tween.h"
#include "tests/support/output_dir.h"

namespace qb {
namespace {

namespace fs = std::filesystem;

// Drives the picture widget with scripted downloads and a picture cache in a folder of its own per
// test. Setting an address either reads an asset, finds the picture in the cache or asks the
// request factory for a download; the test then fills that request, changes its state and steps a
// frame so that the widget polls it. The fixture keeps the requested addresses and raw pointers to
// the requests, which the test bodies use to count and finish downloads. The last test calls the
// real download starter and the decoder directly.
Bytes Png() {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 2, 2, 32, SDL_PIXELFORMAT_RGBA32);
    // The memory stream cannot grow, so the buffer has to be larger than the encoded picture; it
    // is cut to the written length at the end.
    std::vector<std::uint8_t> buffer(16384);
    SDL_RWops* rw = SDL_RWFromMem(buffer.data(), static_cast<int>(buffer.size()));
    // The final 0 leaves the stream open, because its position is still needed as the length of
    // the PNG.
    IMG_SavePNG_RW(s, rw, 0);
    const auto size = static_cast<std::size_t>(SDL_RWtell(rw));
    SDL_RWclose(rw);
    SDL_FreeSurface(s);
    buffer.resize(size);
    return buffer;
}

/// A download that ends when the test says so.
struct Scripted : IPictureRequest {
    // A request starts out running, so nothing arrives until the test changes the state.
    State state = State::Running;
    Bytes data;
    std::string message;
    State Poll() override { return state; }
    const Bytes& bytes() const override { return data; }
    const std::string& error() const override { return message; }
};

class ImageFromUriTest : public ::testing::Test {
protected:
    ImageFromUriTest() {
        tween::Tweens::KillAll();
        // The test's name is part of the path, so no two tests of this fixture find each other's
        // cached files.
        const std::string folder = testing::OutputDir("image_from_uri") + "/" +
                                   ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // Files left by an earlier run would turn an expected download into a cache hit, so they
        // go before the cache is made on the folder.
        fs::remove_all(folder);
        cache = std::make_unique<PictureCache>(folder);
        ImageFromUri::CacheOverride() = cache.get();
        // The factory captures this fixture, so it must be replaced before the fixture is
        // destroyed.
        ImageFromUri::RequestFactory() = [this](const std::string& uri) -> std::unique_ptr<IPictureRequest> {
            requested.push_back(uri);
            auto r = std::make_unique<Scripted>();
            // Ownership goes to the caller with the return; the pointer kept here is good only
            // while the caller holds the request.
            pending.push_back(r.get());
            return r;
        };
    }
    ~ImageFromUriTest() override {
        // The destructor body runs before the members are destroyed, so the override is cleared
        // while the cache it points to still exists.
        ImageFromUri::CacheOverride() = nullptr;
        ImageFromUri::RequestFactory() = StartPictureDownload;
        tween::Tweens::KillAll();
    }
    ImageFromUri* Make() {
        auto* go = engine::GameObject::Create("Avatar");
        auto* image = go->AddComponent<ImageFromUri>();
        auto* icon = engine::GameObject::Create("Spinner", go->transform())->AddComponent<engine::Image>();
        // The icon must be in place before an address is set, since the tests read the spinning
        // state from this icon's object.
        image->_loadingIcon = icon;
        return image;
    }
    static bool Spinning(ImageFromUri* i) { return i->_loadingIcon->gameObject()->activeSelf(); }

    engine::HeadlessFixture fx;
    std::unique_ptr<PictureCache> cache;
    std::vector<std::string> requested;
    std::vector<Scripted*> pending;
    const std::string address = "https://avatars.example/ann.png";
};

// A picture the game ships is read from the assets, never downloaded nor cached; a "file:"
// address out of the assets shows nothing.
TEST_F(ImageFromUriTest, AShippedPictureIsReadFromTheAssetsAndNoFileOutsideThem) {
    struct Case {
        const char* uri;
        bool shown;
    };
    // One address names a shipped asset; the others are a missing asset, an absolute path, a path
    // that climbs out with "..", and an empty path.
    for (const Case& c : {Case{"file:ui/avatars/avatar_01.svg", true}, Case{"file:ui/avatars/no_such.svg", false},
                          Case{"file:/etc/hostname", false}, Case{"file:ui/../../etc/hostname", false}, Case{"file:", false}}) {
        SCOPED_TRACE(c.uri);
        ImageFromUri* image = Make();
        image->uri(std::string(c.uri));
        EXPECT_EQ(image->image()->enabled(), c.shown);
        EXPECT_EQ(image->image()->texture() != nullptr, c.shown);
        EXPECT_EQ(Spinning(image), !c.shown);
    }
    EXPECT_TRUE(requested.empty()) << "nothing is downloaded";
    EXPECT_EQ(cache->size(), 0u) << "nothing is cached";
}

TEST_F(ImageFromUriTest, TwoImagesOfOneAddressShareOneDownloadAndOneFile) {
    ImageFromUri* first = Make();
    first->uri(address);
    // Stops the test here if no request was made, since pending[0] would then be out of range.
    ASSERT_EQ(requested.size(), 1u);
    EXPECT_TRUE(Spinning(first));
    pending[0]->data = Png();
    pending[0]->state = IPictureRequest::State::Done;
    fx.Step();
    ASSERT_NE(first->image()->texture(), nullptr);
    EXPECT_TRUE(first->image()->enabled());
    EXPECT_FALSE(Spinning(first));
    const std::string key = ImageFromUri::HashFromUri(address);
    EXPECT_TRUE(cache->storage().Exists(key));

    ImageFromUri* second = Make();
    // No frame is stepped after this call, so the texture checked below must come from the cache
    // within the setter itself.
    second->uri(address);
    EXPECT_EQ(requested.size(), 1u);
    EXPECT_NE(second->image()->texture(), nullptr);
    EXPECT_EQ(cache->size(), 1u);
}

TEST_F(ImageFromUriTest, ACachedFileThatDoesNotDecodeIsDroppedAndDownloadedAgain) {
    const std::string key = ImageFromUri::HashFromUri(address);
    // Stored under the key the widget derives from the address, so setting that address finds
    // these undecodable bytes first.
    cache->Put(key, Bytes{'n', 'o', 't', ' ', 'a', ' ', 'p', 'n', 'g'});
    ImageFromUri* image = Make();
    image->uri(address);
    EXPECT_FALSE(cache->Contains(key));
    ASSERT_EQ(requested.size(), 1u);
    // A download that is no picture either is not kept.
    pending[0]->data = Bytes{1, 2, 3};
    pending[0]->state = IPictureRequest::State::Done;
    fx.Step();
    EXPECT_EQ(image->image()->texture(), nullptr);
    EXPECT_FALSE(cache->Contains(key));
    EXPECT_TRUE(Spinning(image));
}

TEST_F(ImageFromUriTest, AFailedDownloadShowsNothingAndTheIconKeepsSpinning) {
    ImageFromUri* image = Make();
    image->uri(address);
    pending[0]->message = "Could not resolve host";
    pending[0]->state = IPictureRequest::State::Failed;
    fx.Step();
    EXPECT_EQ(image->image()->texture(), nullptr);
    EXPECT_FALSE(image->image()->enabled());
    EXPECT_TRUE(Spinning(image));
    // An active icon could still stand motionless; the tween on its transform shows that it is
    // really being animated.
    EXPECT_TRUE(tween::Tweens::IsTweening(image->_loadingIcon->transform()));

    image->uri(std::nullopt);  // no address: no picture, still spinning
    // Still one request: clearing the address starts no download, and the failed one has not been
    // retried.
    EXPECT_EQ(requested.size(), 1u);
    EXPECT_TRUE(Spinning(image));
}

TEST_F(ImageFromUriTest, AHiddenImageAbandonsItsDownloadAndStartsOverWhenShown) {
    ImageFromUri* image = Make();
    image->uri(address);
    ASSERT_EQ(requested.size(), 1u);
    // Hiding ends the wait for the first request, so from here on only the second one, pending[1],
    // is used.
    image->gameObject()->SetActive(false);
    EXPECT_FALSE(image->loading());
    image->gameObject()->SetActive(true);
    // Showing the object again asks for the same address without another call to the setter.
    ASSERT_EQ(requested.size(), 2u);
    pending[1]->data = Png();
    pending[1]->state = IPictureRequest::State::Done;
    fx.Step();
    EXPECT_NE(image->image()->texture(), nullptr);
}

TEST(PictureDownloadTest, OnlyHttpsIsFetched) {
    for (const char* uri : {"http://127.0.0.1:9/a.png", "file:///etc/hostname", "ftp://127.0.0.1/a"}) {
        std::unique_ptr<IPictureRequest> r = StartPictureDownload(uri);
        // The first poll already reports the failure, with no waiting for a transfer.
        EXPECT_EQ(r->Poll(), IPictureRequest::State::Failed) << uri;
        EXPECT_NE(r->error().find("only https"), std::string::npos) << uri;
    }
    // Bytes that are no picture, empty or not, give a null result, while the encoded 2x2 picture
    // decodes.
    EXPECT_EQ(DecodePicture(Bytes{}), nullptr);
    EXPECT_EQ(DecodePicture(Bytes(16, 0xff)), nullptr);
    EXPECT_NE(DecodePicture(Png()), nullptr);
}

}  // namespace
}  // namespace qb

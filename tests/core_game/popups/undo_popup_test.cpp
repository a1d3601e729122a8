// The undo popup's picture of the tray tile: a UI copy of the tile where it shows on screen, an
// arrow from it to the popup, the panel sliding in and out, the copy fading with it.
#include <gtest/gtest.h>

#include <cmath>

#include "app/services/basic_services.h"
#include "core_game/popups/level_popups.h"
#include "model/manage/ManageContext.h"
#include "model/root/Contexts.h"
#include "platform/engine/assets.h"
#include "platform/engine/render/art_kit.h"
#include "platform/engine/render/camera.h"
#include "platform/engine/render/emoji_atlas.h"
#include "platform/engine/render/sprite_renderer.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/event_system.h"
#include "platform/engine/ui/graphic.h"
#include "platform/l10n/l10n.h"
#include "tests/core_game/popups/popup_test_bed.h"
#include "tests/ui/ui_test_bed.h"
#include "ui/framework/small_screens.h"

namespace qb::testing {
namespace {

using engine::Vector2;
using engine::Vector3;

// Tolerance for positions and sizes measured in screen pixels.
constexpr float kNear = 0.05f;

// Places a world-space tile in front of a test camera and compares it with the UI copy the undo
// popup makes of it. `MakeTile` builds the tile, `Open` hands it to the popup, and the tests
// follow the copy, its arrow and the sliding panel through opening and closing. `reports` collects
// what the popup answers through `OnSpendAction`.
class UndoPopupTest : public ::testing::Test {
protected:
    void SetUp() override {
        Contexts::sharedInstance(std::make_unique<Contexts>());
        RegisterCoreScreens(ScreenFactoryRegistry::Default());
        ui = BuildGameUI(bed);
        ASSERT_NE(ui, nullptr);
        UseEnglish(strings, R"({"core": {"core.undo.title": "Take it back?", "core.undo.text": "Return the tile to the field.",
                                "core.undo.use": "Undo", "core.offer.watchAd": "Watch"}})");
        auto* camGo = engine::GameObject::Create("Main Camera");
        // The popup is not handed this camera. In the cases without a camera service it has to be
        // found through the engine, which is what the main-camera tag is for.
        camGo->tag("MainCamera");
        camGo->transform()->position({0.f, 0.f, -10.f});
        camera = camGo->AddComponent<engine::Camera>();
        auto* events = engine::GameObject::Create("EventSystem");
        events->AddComponent<engine::EventSystem>();
        events->AddComponent<engine::StandaloneInputModule>();
    }
    void TearDown() override { ui::Strings(nullptr); }

    /// A tray tile as the core scene draws it: a back, a picture above it and a hidden shadow.
    engine::Transform* MakeTile(Vector3 at, float scale) {
        auto* root = engine::GameObject::Create("DropTile");
        root->transform()->position(at);
        // The children inherit this scale, so at 0.6 the picture's offset of 0.3 becomes 0.18
        // world units.
        root->transform()->localScale({scale, scale, 1.f});
        auto* back = root->AddComponent<engine::SpriteRenderer>();
        back->sprite(engine::ArtKit::TileBack(128));
        // A tint other than white, so that a copy which forgot the colour would be noticed.
        back->color(engine::Color(1.f, 0.9f, 0.8f, 1.f));
        auto* pic = engine::GameObject::Create("tilepic", root->transform());
        // The small negative z brings the picture slightly nearer to the camera, which stands at z
        // -10, so it lies in front of the back.
        pic->transform()->localPosition({0.f, 0.3f, -0.001f});
        pic->AddComponent<engine::SpriteRenderer>()->sprite(engine::EmojiAtlas::Instance().Get("🍒"));
        auto* shadow = engine::GameObject::Create("shadow", root->transform());
        shadow->AddComponent<engine::SpriteRenderer>()->sprite(engine::ArtKit::Circle(32));
        // Switched off on purpose: the copy has to carry the hidden state over and not show a
        // shadow the field does not show.
        shadow->SetActive(false);
        return root->transform();
    }
    /// Screen pixels per world unit of the test camera.
    float PixelsPerUnit() const { return engine::Camera::ScreenSize().y / (2.f * camera->orthographicSize()); }
    UILevelUndoPopupController* Open(engine::Transform* tile, bool useUndo = false) {
        auto props = std::make_shared<UILevelUndoPopupProperties>(true);
        props->Tile = tile;
        // Setting this callback is what tells the popup that the player owns undos; left unset,
        // the popup offers a purchase.
        if (useUndo) props->UseUndo = [] {};
        props->OnSpendAction = [this](bool ok) { reports.push_back(ok); };
        return dynamic_cast<UILevelUndoPopupController*>(ui->OpenWindow("LevelUndoPopup", props));
    }
    // Null when the effects panel does not exist or has no screen object yet.
    engine::Transform* EffectsRoot() {
        IUIPanelController* p = ui->GetPanel("EffectsPanel");
        return p && p->screenObject() ? p->screenObject()->transform() : nullptr;
    }

    UITestBed bed;
    UIFrame* ui = nullptr;
    l10n::Localization strings;
    engine::Camera* camera = nullptr;
    // One entry per `OnSpendAction` call, false for a refusal, so its length also reveals a
    // closing that reports twice.
    std::vector<bool> reports;
};

// The cases vary camera position, zoom, tile depth and scale, and two of them repeat earlier ones
// through the camera service, so both routes must give the same picture.
TEST_F(UndoPopupTest, TheCopyOfATileShowsWhereTheTileShowsWithItsSpritesAndSize) {
    struct Case {
        Vector3 camera;
        float orthographicSize;
        Vector3 tile;
        float scale;
        bool service;  // through the application's camera service, else straight through the engine camera
    };
    EngineCameraService cameraService(Contexts::sharedInstance());
    // In the second case the tile lies 1.5 units left of the camera and 1 unit above it, with a
    // half height of 3. On a screen 960 pixels high that is 160 pixels per unit, so the copy
    // belongs 240 pixels left of the centre and 160 above it.
    for (const Case& c : {Case{{0.f, 0.f, -10.f}, 5.f, {1.2f, -3.6f, 10.f}, 0.6f, false},
                          Case{{2.f, 1.f, -10.f}, 3.f, {0.5f, 2.f, 0.f}, 1.f, false},
                          Case{{0.f, 0.f, -10.f}, 5.f, {-2.f, 0.f, 5.f}, 0.25f, false},
                          Case{{0.f, 0.f, -10.f}, 5.f, {1.2f, -3.6f, 10.f}, 0.6f, true},
                          Case{{2.f, 1.f, -10.f}, 3.f, {0.5f, 2.f, 0.f}, 1.f, true}}) {
        // The manage context keeps its service from one case to the next, so each case sets or
        // removes it explicitly.
        ManageContext& manage = Contexts::sharedInstance().manage();
        if (c.service) manage.ReplaceCameraService(&cameraService);
        else if (manage.hasCameraService()) manage.RemoveCameraService();
        camera->transform()->position(c.camera);
        camera->orthographicSize(c.orthographicSize);
        engine::Transform* tile = MakeTile(c.tile, c.scale);
        engine::Transform* dest = bed.frame->transform()->Find("PanelLayer");
        ASSERT_NE(dest, nullptr);
        // Brings the canvas scale and layout up to date, since the conversion and the size checks
        // below depend on them and no frame has run since the tile was made.
        engine::Canvas::ForceUpdateCanvases();
        engine::RectTransform* copy =
            UILevelUndoPopupController::ConvertToUI(tile, dest, UILevelUndoPopupController::CameraToUI(dest));
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->gameObject()->name(), "DropTile");
        EXPECT_EQ(copy->parent(), dest);
        // The overlay canvas's object space is the screen's pixels.
        const Vector3 screen = camera->WorldToScreenPoint(c.tile);
        EXPECT_NEAR(copy->position().x, screen.x, kNear) << c.tile.x << (c.service ? " through the service" : "");
        EXPECT_NEAR(copy->position().y, screen.y, kNear) << c.tile.y;
        const auto* back = tile->gameObject()->GetComponent<engine::SpriteRenderer>();
        // `sizeDelta` is in canvas units. Multiplying by the copy's overall scale gives pixels,
        // which can be compared with the sprite's world size times pixels per unit.
        const float canvasScale = copy->lossyScale().x;
        EXPECT_NEAR(copy->sizeDelta().x * canvasScale, back->bounds().size().x * PixelsPerUnit(), kNear);
        EXPECT_NEAR(copy->sizeDelta().y * canvasScale, back->bounds().size().y * PixelsPerUnit(), kNear);
        auto* image = copy->gameObject()->GetComponent<engine::Image>();
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->sprite(), back->sprite());
        EXPECT_EQ(image->color(), back->color());
        // The copy is only a picture and must not catch pointer events meant for the popup.
        EXPECT_FALSE(image->raycastTarget());

        // The picture is placed on its own, above the back as on the field; the shadow stays hidden.
        ASSERT_EQ(copy->childCount(), 2);
        engine::Transform* pic = copy->Find("tilepic");
        ASSERT_NE(pic, nullptr);
        // The child is projected by itself, because a copy with the right root could still have
        // its picture at the wrong offset.
        const Vector3 picScreen = camera->WorldToScreenPoint(tile->Find("tilepic")->position());
        EXPECT_NEAR(pic->position().x, picScreen.x, kNear);
        EXPECT_NEAR(pic->position().y, picScreen.y, kNear);
        EXPECT_GT(pic->position().y, copy->position().y);
        EXPECT_EQ(pic->gameObject()->GetComponent<engine::Image>()->sprite(),
                  tile->Find("tilepic")->gameObject()->GetComponent<engine::SpriteRenderer>()->sprite());
        EXPECT_FALSE(copy->Find("shadow")->gameObject()->activeSelf());
        // Both objects go, and a frame is stepped so that deferred destruction is done before the
        // next case builds its own tile.
        engine::Object::Destroy(copy->gameObject());
        engine::Object::Destroy(tile->gameObject());
        bed.Step();
    }
    // The context holds only a pointer to `cameraService`, a local of this test, so it must let go
    // before that object is destroyed. The last case uses the service, so there is one to remove.
    Contexts::sharedInstance().manage().RemoveCameraService();
    EXPECT_EQ(UILevelUndoPopupController::ConvertToUI(nullptr, bed.frame->transform(), [](Vector3 v) { return v; }), nullptr);
}

// At 0 degrees the arrow points down, and a target to the right gives a positive angle, one to the
// left a negative angle. For (-1, 1) the angle from straight down is 135 degrees, and the negative
// x makes it -135.
TEST_F(UndoPopupTest, TheArrowTurnsItsDownwardDirectionToTheTarget) {
    struct Case {
        Vector2 to;
        float degrees;
    };
    // From the origin; the zero vector gives arccos(0).
    for (const Case& c : {Case{{0.f, -3.f}, 0.f}, Case{{2.f, 0.f}, 90.f}, Case{{-2.f, 0.f}, -90.f}, Case{{0.f, 5.f}, 180.f},
                          Case{{-1.f, 1.f}, -135.f}, Case{{1.f, -1.f}, 45.f}, Case{{0.f, 0.f}, 90.f},
                          Case{{0.f, 0.000001f}, 90.f}}) {
        const float z = UILevelUndoPopupController::ArrowAngle({0.f, 0.f}, c.to);
        EXPECT_NEAR(z, c.degrees, 1e-3f) << c.to.x << "," << c.to.y;
        // Skips the two cases without a usable direction, where the check below would compare
        // against a meaningless or zero-length vector. The target (2, 0) also gives 90 degrees but
        // has a nonzero x, so it is still checked.
        if (c.degrees == 90.f && c.to.x == 0.f) continue;
        // The turned downward direction (sin z, -cos z) is the direction to the target.
        const float r = z * 3.14159265f / 180.f;
        const float len = std::sqrt(c.to.x * c.to.x + c.to.y * c.to.y);
        // For (-1, 1) the sine of -135 degrees is -0.707, which equals -1 divided by the square
        // root of 2; the negated cosine gives +0.707 for y.
        EXPECT_NEAR(std::sin(r), c.to.x / len, 1e-4f);
        EXPECT_NEAR(-std::cos(r), c.to.y / len, 1e-4f);
    }
    // The difference is (0, -2), straight down. Had the start been ignored, the target (3, 1)
    // would give about 108 degrees.
    EXPECT_NEAR(UILevelUndoPopupController::ArrowAngle({3.f, 3.f}, {3.f, 1.f}), 0.f, 1e-3f) << "relative to the start";
}

TEST_F(UndoPopupTest, OpeningShowsTheCopyInTheEffectsPanelWithTheArrowAndSlidesThePanelIn) {
    engine::Transform* tile = MakeTile({1.2f, -3.6f, 10.f}, 0.6f);
    UILevelUndoPopupController* w = Open(tile);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(ui->IsPanelOpen("EffectsPanel", true));
    EXPECT_TRUE(ui->IsPanelOpen("TopPanel", true)) << "a paid offer shows the goods";
    engine::RectTransform* copy = w->tileCopy();
    ASSERT_NE(copy, nullptr);
    // The copy lives in the effects panel and not in the popup, so it does not slide along with
    // the popup's panel.
    EXPECT_EQ(copy->parent(), EffectsRoot());
    auto* group = copy->gameObject()->GetComponent<engine::CanvasGroup>();
    ASSERT_NE(group, nullptr);
    EXPECT_FLOAT_EQ(group->alpha(), 0.f);
    ASSERT_NE(w->_panel.get(), nullptr);
    // The panel starts 700 units below its resting place at 0.
    EXPECT_NEAR(w->_panel->localPosition().y, -700.f, 1e-3f);
    engine::GameObject* arrow = w->arrowCopy();
    ASSERT_NE(arrow, nullptr);
    // As a child of the copy the arrow moves, fades and is destroyed with it.
    EXPECT_EQ(arrow->transform()->parent(), copy);
    EXPECT_NEAR(arrow->transform()->localScale().x, 0.3f, 1e-3f);

    bed.Run(0.1f);
    EXPECT_GT(group->alpha(), 0.f);
    EXPECT_LT(group->alpha(), 1.f);
    bed.Run(0.3f);
    EXPECT_FLOAT_EQ(group->alpha(), 1.f);
    EXPECT_NEAR(w->_panel->localPosition().y, 0.f, 1e-3f);
    EXPECT_NEAR(arrow->transform()->localScale().x, 1.f, 1e-3f);
    // The tile sits below the popup: the arrow's graphic swings above it, on the line to the target.
    const Vector3 from = copy->position();
    auto* arrowRect = dynamic_cast<engine::RectTransform*>(arrow->transform());
    ASSERT_NE(arrowRect, nullptr);
    // The arrow's own position is its pivot, so the centre of its rectangle is converted to find
    // where the graphic really is.
    const Vector3 graphic = arrowRect->TransformPoint({arrowRect->rect().center().x, arrowRect->rect().center().y, 0.f});
    const Vector3 target = w->_arrowTarget->position();
    const Vector2 toGraphic{graphic.x - from.x, graphic.y - from.y};
    const Vector2 toTarget{target.x - from.x, target.y - from.y};
    EXPECT_GT(toGraphic.y, 0.f);
    // The cross product of two vectors is zero when they lie on one line. Bounding it by 0.01
    // times both lengths allows a sine of 0.01, about 0.6 degrees. It cannot tell opposite
    // directions apart, which is why the check before it requires the graphic to be above the
    // tile.
    EXPECT_NEAR(toGraphic.x * toTarget.y - toGraphic.y * toTarget.x, 0.f,
                0.01f * std::sqrt(toGraphic.x * toGraphic.x + toGraphic.y * toGraphic.y) *
                    std::sqrt(toTarget.x * toTarget.x + toTarget.y * toTarget.y));

    // The copy and the effects panel take no pointers: a click on the accept button reaches it.
    engine::Transform* accept = w->screenObject()->transform()->Find("Frame/AcceptButton");
    ASSERT_NE(accept, nullptr);
    engine::Canvas::ForceUpdateCanvases();
    const Vector3 at = accept->position();
    std::vector<bool> chosen;
    // Swapped in on the open popup, so the click below is recorded here. The popup was opened
    // without `UseUndo`, so accepting must arrive as a purchase.
    w->Props()->OnChoose = [&](IUIWindowWithSpendAction*, UIPopupWithSpendActionProperties::Result r) {
        chosen.push_back(r == UIPopupWithSpendActionProperties::Result::Purchase);
        return false;
    };
    // A click at a screen point goes through the normal hit test, so anything lying over the
    // button and taking pointers would swallow it. On the overlay canvas the button's position is
    // already in pixels.
    bed.fx().Click(at.x, at.y);
    bed.Step(3);
    EXPECT_EQ(chosen, (std::vector<bool>{true}));
}

TEST_F(UndoPopupTest, EachClosingSlidesThePanelOutAndRemovesItsCopyOnce) {
    engine::Transform* tile = MakeTile({-1.f, -3.6f, 10.f}, 0.6f);
    // A handle turns false once its object is destroyed, which a raw pointer could not show.
    engine::Handle<engine::RectTransform> first;
    for (int showing = 0; showing < 2; ++showing) {
        UILevelUndoPopupController* w = Open(tile);
        ASSERT_NE(w, nullptr) << showing;
        engine::Handle<engine::RectTransform> copy(w->tileCopy());
        ASSERT_TRUE(copy) << showing;
        if (showing == 0) first = copy;
        else EXPECT_FALSE(first) << "the first showing's copy is gone";
        // Exactly one child means that this showing made its copy and the previous one left
        // nothing behind.
        EXPECT_EQ(EffectsRoot()->childCount(), 1) << showing;
        bed.Run(0.5f);
        w->UI_Close();
        // Only a few frames, to catch the panel while it is moving. An in-cubic curve covers half
        // the way, -350, only after about 79 percent of its time, so early on the panel must still
        // be above that.
        bed.Step(3);
        // Out with an in-cubic curve: slow at first, on its way down.
        EXPECT_LT(w->_panel->localPosition().y, 0.f) << showing;
        EXPECT_GT(w->_panel->localPosition().y, -350.f) << showing;
        ASSERT_TRUE(copy);
        EXPECT_LT(copy->gameObject()->GetComponent<engine::CanvasGroup>()->alpha(), 1.f);
        bed.Run(0.5f);
        EXPECT_FALSE(copy) << "the copy is destroyed after its fade, showing " << showing;
        EXPECT_NEAR(w->_panel->localPosition().y, -700.f, 1e-3f);
        EXPECT_EQ(EffectsRoot()->childCount(), 0) << showing;
        EXPECT_FALSE(ui->IsPanelOpen("TopPanel", true)) << showing;
        // After the first closing the list must be one false and after the second two, so both a
        // missing and a doubled report fail.
        EXPECT_EQ(reports, std::vector<bool>(static_cast<size_t>(showing + 1), false)) << "one refusal per closing";
    }
    // Closed at once (the level ends under it): the copy still goes.
    UILevelUndoPopupController* w = Open(tile);
    // Closing all windows does not go through `UI_Close`, so this checks that the copy's removal
    // does not depend on the popup's own close button.
    engine::Handle<engine::RectTransform> copy(w->tileCopy());
    bed.Run(0.5f);
    ui->CloseAllWindows(false);
    bed.Run(0.5f);
    EXPECT_FALSE(copy);
}

// The goods bar belongs to paying, so an owned undo leaves it closed, and just one of the two
// accept skins may be active.
TEST_F(UndoPopupTest, WithOwnedUndosTheGoodsBarStaysHiddenAndTheUndoSkinShows) {
    UILevelUndoPopupController* w = Open(MakeTile({0.f, -3.6f, 10.f}, 0.6f), true);
    ASSERT_NE(w, nullptr);
    bed.Run(0.5f);
    EXPECT_FALSE(ui->IsPanelOpen("TopPanel", true));
    EXPECT_TRUE(w->_acceptUndoSkin->activeSelf());
    EXPECT_FALSE(w->_acceptBuySkin->activeSelf());
    EXPECT_NE(w->tileCopy(), nullptr);

    // Without a tile there is nothing to copy, and the popup still works.
    ui->CloseAllWindows(false);
    bed.Run(0.5f);
    // Opened without a tile and without `UseUndo`, so the purchase skin is expected again, and the
    // panel must slide to its place although there is no copy to fade.
    w = Open(nullptr);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->tileCopy(), nullptr);
    bed.Run(0.5f);
    EXPECT_NEAR(w->_panel->localPosition().y, 0.f, 1e-3f);
    EXPECT_TRUE(w->_acceptBuySkin->activeSelf());
}

}  // namespace
}  // namespace qb::testing

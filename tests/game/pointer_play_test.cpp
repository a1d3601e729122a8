// A level of the real game played by the pointer only, as a player's finger plays it: every
// press is a queued press and release at the button's or tile's place on the screen, never a
// call of a handler. The start, a power-up bought in its popup, the pause popup, a win and its
// celebration; then a loss through "Keep playing?" to the lost popup.
#include <gtest/gtest.h>

#include <string>

#include "core_game/field/field.h"
#include "core_game/popups/core_popups.h"
#include "core_game/popups/level_popups.h"
#include "core_game/scene/devovariz_scene.h"
#include "model/profile/ProfileContext.h"
#include "monetization/shop/core_mini_shop.h"
#include "model/profile/ProfileEntity.h"
#include "model/root/Contexts.h"
#include "platform/engine/game_object.h"
#include "platform/engine/render/camera.h"
#include "platform/engine/ui/graphic.h"
#include "tests/game/game_run.h"
#include "tests/game/scripted_player.h"
#include "ui/effects/ripple_effect.h"
#include "ui/widgets/control_widgets.h"

namespace qb::testing {
namespace {

/// The screen of type C when it is up and has come in (it takes presses), else null.
template <class C>
C* Up() {
    C* c = engine::GameObject::FindObjectOfType<C>();
    return c && c->IsVisible() && !c->IsAnimated() ? c : nullptr;
}

class PointerPlayTest : public GameDataTest {
protected:
    /// Steps until the screen C is up; null when it never comes.
    template <class C>
    C* WaitUp(GameRun& run, int frames = 900) {
        C* c = nullptr;
        run.StepUntil([&] { return (c = Up<C>()) != nullptr; }, frames);
        return c;
    }
    /// Presses `path` on the screen C once it is up and steps until the screen has gone.
    template <class C>
    ::testing::AssertionResult Press(GameRun& run, const std::string& path) {
        C* c = WaitUp<C>(run);
        if (!c) return ::testing::AssertionFailure() << "the screen never came up (window '" << run.Window() << "')";
        if (!run.ClickUI(c, path)) return ::testing::AssertionFailure() << path << " is not on the screen";
        if (!run.StepUntil([&] { return !c->IsVisible(); }, 600))
            return ::testing::AssertionFailure() << "a press at " << path << " did not close the screen";
        return ::testing::AssertionSuccess();
    }
    /// The level start, by its start button, whichever start screen asks.
    ::testing::AssertionResult StartByPointer(GameRun& run, int level) {
        const std::string title = "Level " + std::to_string(level);
        auto titled = [&](engine::Component* c) {
            engine::Transform* t = c->transform()->Find("Frame/TitleBand/Title");
            auto* text = t ? t->gameObject()->GetComponent<engine::Text>() : nullptr;
            return text && text->text() == title;
        };
        bool playPressed = false;
        int playPressedAt = 0;
        for (int frame = 0; frame < 1500; ++frame) {
            // A win that leaves stars for the map brings the player there: its play button first.
            if (!run.PlayPressStands(playPressed, playPressedAt) && run.Scene().rfind("Builder", 0) == 0 &&
                run.Window().empty() && run.MapPlayOnTop()) {
                playPressed = run.ClickUI(engine::GameObject::Find("Canvas")->transform(), "BottomPanel/Play");
                playPressedAt = run.steps;
            }
            if (auto* c = Up<UILevelStartCatsGiftInfoPopup>()) {
                if (!titled(c)) return ::testing::AssertionFailure() << "the start popup is not titled " << title;
                return Press<UILevelStartCatsGiftInfoPopup>(run, "Frame/StartButton");
            }
            if (auto* c = Up<UILevelStartPopupController>()) {
                if (!titled(c)) return ::testing::AssertionFailure() << "the start popup is not titled " << title;
                return Press<UILevelStartPopupController>(run, "Frame/StartButton");
            }
            if (CoreFieldLevel() == level && !CoreFieldWon()) return ::testing::AssertionSuccess();
            run.WatchBattlePass();
            run.WatchOffers();
            run.WatchEventBoards();
            run.WatchTestAd();
            run.engine.Step();
            ++run.steps;
        }
        return ::testing::AssertionFailure() << "level " << level << " never asked to start (window '" << run.Window() << "')";
    }
    /// Taps the tiles `choose` picks at their place on the screen until `done`.
    template <class Choose, class Done>
    bool TapTiles(GameRun& run, Choose choose, Done done, int frames = 6000) {
        int waitUntil = 0;
        return run.StepUntil([&] {
            if (done()) return true;
            float x = 0.f, y = 0.f;
            if (run.steps >= waitUntil) {
                const int tile = choose();
                if (tile >= 0 && TilePoint(tile, x, y)) {
                    run.engine.Click(x, y);
                    waitUntil = run.steps + 4;  // the press and the release land first
                }
            }
            return false;
        }, frames);
    }
    /// The levels before `level` won by the scripted player, each celebration gone.
    static ::testing::AssertionResult WinLevelsBefore(GameRun& run, int level) {
        int giftStarts = 0;
        for (int l = 1; l < level; ++l) {
            if (!run.PlaysLevelPressingGiftStart(l, giftStarts) || !run.WinLevel(true))
                return ::testing::AssertionFailure() << "level " << l;
            if (!run.StepUntil([&] { return run.Level() == l + 1; }, 900))
                return ::testing::AssertionFailure() << "after level " << l;
            if (!run.StepUntil([&] {
                    auto* c = engine::GameObject::FindObjectOfType<UILevelCelebrationController>();
                    return run.celebrations == l && !(c && c->IsVisible());
                }, 900))
                return ::testing::AssertionFailure() << "the celebration of level " << l << " has gone";
            if (run.Hearts() < 2) run.Current()->ReplaceHearts(5);
        }
        return ::testing::AssertionSuccess();
    }
};

TEST_F(PointerPlayTest, ALevelIsStartedHelpedPausedWonAndTheNextOneLostByThePointerAlone) {
    GameRun run(dataDir);
    // The tutorial levels by the scripted player: from level 12 on no tutor holds the taps.
    constexpr int kLevel = 12;
    ASSERT_TRUE(WinLevelsBefore(run, kLevel));
    // From here on every press is the test's own.
    run.pressCelebrationContinue = false;

    // The start.
    ASSERT_TRUE(StartByPointer(run, kLevel));
    ASSERT_TRUE(run.PlaysLevel(kLevel));
    ASSERT_TRUE(run.StepUntil([] { return CarefulTile() >= 0; }, 600)) << "the field takes taps";

    // A shuffle bought in its popup: the button of an empty power-up offers the packs.
    ProfileEntity* me = run.Current();
    me->ReplacePowerupRand(0);
    run.engine.Step(2);
    const int diamonds = me->diamonds().amount;
    float x = 0.f, y = 0.f;
    ASSERT_TRUE(PowerUpButtonPoint(1, x, y));
    run.engine.Click(x, y);
    auto* buy = WaitUp<UIBuyPowerupWindowController>(run);
    ASSERT_NE(buy, nullptr) << "the shuffle button opens the buy popup (window '" << run.Window() << "')";
    std::string card;
    // The first pack sold for diamonds (the ad packs show beside them).
    for (int i = 0; i < 3 && card.empty(); ++i)
        if (engine::Transform* t = buy->transform()->Find("Frame/Offers/Offer" + std::to_string(i)))
            if (t->gameObject()->activeSelf() && !(buy->Props() && i < static_cast<int>(buy->Props()->offers.size()) &&
                                                   buy->Props()->offers[i].ForAd))
                card = "Frame/Offers/Offer" + std::to_string(i);
    ASSERT_FALSE(card.empty());
    ASSERT_TRUE(Press<UIBuyPowerupWindowController>(run, card + "/BuyButton"));
    ASSERT_TRUE(run.StepUntil([&] { return me->powerupRand().amount > 0; }, 300)) << "the pack is paid out";
    EXPECT_LT(me->diamonds().amount, diamonds) << "and paid for";
    // Used from its button, the shuffle ripples the whole screen from the field as it lands.
    ASSERT_TRUE(PowerUpButtonPoint(1, x, y));
    run.engine.Click(x, y);
    EXPECT_TRUE(run.StepUntil([] {
        auto* ripple = engine::GameObject::Find("Main Camera") ? RippleEffect::OnMainCamera() : nullptr;
        return ripple && ripple->running() && engine::Camera::main()->imageEffect() == ripple->material();
    }, 120));
    EXPECT_TRUE(run.StepUntil([] { return !RippleEffect::OnMainCamera()->running(); }, 180));

    // Pause opened by the settings button and closed by its Continue.
    ASSERT_TRUE(SettingsButtonPoint(x, y));
    run.engine.Click(x, y);
    ASSERT_TRUE(Press<UIPauseCorePopupController>(run, "Frame/ContinueButton"));
    EXPECT_EQ(run.Window(), "");

    // The win, tile by tile, and the celebration's continue.
    ASSERT_TRUE(TapTiles(run, CarefulTile, [] { return CoreFieldWon(); })) << "field state " << CoreFieldState();
    ASSERT_TRUE(run.StepUntil([&] { return run.CelebrationContinueUp() != nullptr; }, 900)) << "continue comes with the mini game";
    ASSERT_TRUE(Press<UILevelCelebrationController>(run, "Frame/ContinueButton"));
    EXPECT_EQ(run.celebrations, kLevel);

    // The next level lost: tiles of new colours until the tray is full, then no help.
    ASSERT_TRUE(StartByPointer(run, kLevel + 1));
    ASSERT_TRUE(run.PlaysLevel(kLevel + 1));
    ASSERT_TRUE(TapTiles(run, TileMakingNoTriple, [] { return Up<UILevelCleanupPopupController>() != nullptr; }))
        << "the full tray asks to keep playing (window '" << run.Window() << "')";
    // Each offer to keep playing is refused with its ✕, until the level is lost.
    for (int offers = 0; offers < 6 && !Up<UILevelLostPopupController>(); ++offers) {
        if (!Up<UILevelCleanupPopupController>()) {
            run.engine.Step();
            continue;
        }
        ASSERT_TRUE(Press<UILevelCleanupPopupController>(run, "Frame/CloseButton"));
        WaitUp<UILevelLostPopupController>(run, 60);
    }
    ASSERT_NE(WaitUp<UILevelLostPopupController>(run), nullptr) << "window '" << run.Window() << "'";
    ASSERT_TRUE(Press<UILevelLostPopupController>(run, "Frame/ReplayButton"));
    EXPECT_TRUE(StartByPointer(run, kLevel + 1)) << "try again starts the level anew";
}

// The other ways out of the in-level popups, each by a press at its place (or the back key):
// the pause popup's ✕, a hold and a small drag on its Continue, its sound toggle (which stays
// open), the buy popup's ✕ and Escape.
TEST_F(PointerPlayTest, ThePausePopupsCrossHoldDragAndToggleAndTheBuyPopupsCrossAndEscapeAnswer) {
    GameRun run(dataDir, "12345", {"--levelindex", "25"});
    ASSERT_TRUE(run.PlaysLevel(25));
    ASSERT_TRUE(run.StepUntil([] { return CarefulTile() >= 0; }, 600));
    float x = 0.f, y = 0.f;
    auto openPause = [&]() -> UIPauseCorePopupController* {
        if (!SettingsButtonPoint(x, y)) return nullptr;
        run.engine.Click(x, y);
        return WaitUp<UIPauseCorePopupController>(run);
    };
    auto openBuy = [&]() -> UIBuyPowerupWindowController* {
        run.Current()->ReplacePowerupHint(0);
        run.engine.Step(2);
        if (!PowerUpButtonPoint(2, x, y)) return nullptr;
        run.engine.Click(x, y);
        return WaitUp<UIBuyPowerupWindowController>(run);
    };

    ASSERT_NE(openPause(), nullptr);
    ASSERT_TRUE(Press<UIPauseCorePopupController>(run, "Frame/CloseButton"));

    // A hold and a small drag on Continue are presses too.
    for (const float drift : {0.f, 6.f}) {
        UIPauseCorePopupController* held = openPause();
        ASSERT_NE(held, nullptr) << drift;
        engine::Transform* button = held->transform()->Find("Frame/ContinueButton");
        ASSERT_NE(button, nullptr);
        auto* rect = dynamic_cast<engine::RectTransform*>(button);
        ASSERT_NE(rect, nullptr);
        engine::Canvas::ForceUpdateCanvases();
        const engine::Vector3 at = rect->TransformPoint({rect->rect().center().x, rect->rect().center().y, 0.f});
        run.engine.MouseDown(at.x, at.y);
        run.engine.Step(20);
        run.engine.MouseMove(at.x + drift, at.y - drift);
        run.engine.Step(2);
        run.engine.MouseUp(at.x + drift, at.y - drift);
        EXPECT_TRUE(run.StepUntil([&] { return !held->IsVisible(); }, 300)) << "drift " << drift;
    }

    UIPauseCorePopupController* pause = openPause();
    ASSERT_NE(pause, nullptr);
    ProfileContext& profile = Contexts::sharedInstance().profile();
    const bool soundOn = !profile.hasSettingsSound() || profile.settingsSound().volume > 0.f;
    ASSERT_TRUE(run.ClickUI(pause, "Frame/SoundToggle"));
    run.engine.Step(3);
    EXPECT_NE(profile.hasSettingsSound() && profile.settingsSound().volume > 0.f, soundOn) << "the toggle switched the sound";
    EXPECT_TRUE(pause->IsVisible()) << "a toggle leaves the popup open";
    ASSERT_TRUE(Press<UIPauseCorePopupController>(run, "Frame/ContinueButton"));

    ASSERT_NE(openBuy(), nullptr) << "window '" << run.Window() << "'";
    ASSERT_TRUE(Press<UIBuyPowerupWindowController>(run, "Frame/CloseButton"));
    EXPECT_EQ(run.Current()->powerupHint().amount, 0) << "the cross buys nothing";

    UIBuyPowerupWindowController* buy = openBuy();
    ASSERT_NE(buy, nullptr);
    run.engine.PressKey(engine::KeyCode::Escape);
    EXPECT_TRUE(run.StepUntil([&] { return !buy->IsVisible(); }, 300)) << "the back key closes it";
}

// The tray's eighth slot, bought through its offer by the pointer: its placeholder is a sprite
// button that opens the offer only when released on it; bought, the placeholder goes and a slot
// like the other seven is drawn in its place.
TEST_F(PointerPlayTest, TheEighthSlotBoughtInItsOfferIsDrawnLikeTheOthers) {
    GameRun run(dataDir, "12345", {"--levelindex", "25"});
    ASSERT_TRUE(run.PlaysLevel(25));
    ASSERT_TRUE(run.StepUntil([] { return CarefulTile() >= 0; }, 600));
    engine::GameObject* tray = engine::GameObject::Find("DropField");
    ASSERT_NE(tray, nullptr);
    engine::Transform* eighth = tray->transform()->Find("Slot7");
    engine::Transform* placeholder = tray->transform()->Find("ExtraSlot");
    ASSERT_NE(eighth, nullptr);
    ASSERT_NE(placeholder, nullptr);
    EXPECT_FALSE(eighth->gameObject()->activeInHierarchy()) << "the offer's placeholder stands there first";
    ASSERT_TRUE(placeholder->gameObject()->activeInHierarchy());
    engine::Camera* camera = engine::Camera::main();
    ASSERT_NE(camera, nullptr);
    const engine::Vector3 at = camera->WorldToScreenPoint(placeholder->position());
    // Held, the placeholder squeezes and waits; let go beside it, it bounces back and opens nothing.
    run.engine.MouseDown(at.x, at.y);
    run.engine.Step(20);
    EXPECT_NEAR(placeholder->localScale().x, 0.94f, 1e-4f) << "squeezed under the finger";
    EXPECT_EQ(run.Window(), "");
    run.engine.MouseMove(at.x + 300.f, at.y + 300.f);
    run.engine.MouseUp(at.x + 300.f, at.y + 300.f);
    run.engine.Step(30);
    EXPECT_EQ(run.Window(), "") << "released off it";
    EXPECT_FLOAT_EQ(placeholder->localScale().x, 1.f);
    run.engine.Click(at.x, at.y);
    auto* offer = WaitUp<UILevelAddSlotPopupController>(run);
    ASSERT_NE(offer, nullptr) << "window '" << run.Window() << "'";
    run.Current()->ReplaceDiamonds(1000);
    ASSERT_TRUE(Press<UILevelAddSlotPopupController>(run, "Frame/AcceptButton"));
    ASSERT_TRUE(run.StepUntil([&] { return !placeholder->gameObject()->activeInHierarchy(); }, 600))
        << "the placeholder stays";
    EXPECT_TRUE(eighth->gameObject()->activeInHierarchy()) << "no eighth slot is drawn";
    EXPECT_EQ(eighth->localPosition().x, placeholder->localPosition().x);
}

// The power-up buttons and the bundle's sign on the board are sprite buttons: held, they squeeze
// and wait; let go beside them, they act on nothing; pressed and released on them, they act.
TEST_F(PointerPlayTest, APowerUpAndTheBundleSignActOnlyWhenReleasedOnThem) {
    GameRun run(dataDir, "12345", {"--levelindex", "25"});
    ASSERT_TRUE(run.PlaysLevel(25));
    ASSERT_TRUE(run.StepUntil([] { return CarefulTile() >= 0; }, 600));
    ProfileEntity* me = run.Current();
    me->ReplacePowerupHint(3);
    run.engine.Step(2);
    float x = 0.f, y = 0.f, nx = 0.f, ny = 0.f;
    ASSERT_TRUE(PowerUpButtonPoint(2, x, y));
    ASSERT_TRUE(PowerUpButtonPoint(3, nx, ny));
    engine::GameObject* hint = engine::GameObject::Find("PowerUp2");
    ASSERT_NE(hint, nullptr);
    const float rest = hint->transform()->localScale().x;
    run.engine.MouseDown(x, y);
    run.engine.Step(20);
    EXPECT_NEAR(hint->transform()->localScale().x, rest * 0.94f, 1e-4f) << "squeezed under the finger";
    run.engine.MouseMove((x + nx) / 2.f, y);
    run.engine.MouseUp((x + nx) / 2.f, y);  // between the hint and the next button
    run.engine.Step(40);
    EXPECT_EQ(me->powerupHint().amount, 3) << "released off the button";
    EXPECT_EQ(run.Window(), "");
    EXPECT_FLOAT_EQ(hint->transform()->localScale().x, rest);
    run.engine.Click(x, y);
    EXPECT_TRUE(run.StepUntil([&] { return me->powerupHint().amount == 2; }, 60)) << "released on it, the hint is used";

    // The sign: let go off it, no purchase and no shop; released on it, the bundle is bought.
    MiniShop* sign = nullptr;
    ASSERT_TRUE(run.StepUntil([&] {
        sign = engine::GameObject::FindObjectOfType<MiniShop>();
        return sign && sign->pressable() && run.Window().empty();
    }, 900));
    run.engine.Step(90);
    me->ReplaceDiamonds(sign->numDiamonds() + 100);
    const engine::Vector2 at = sign->ScreenPoint();
    run.engine.MouseDown(at.x, at.y);
    run.engine.Step(20);
    ASSERT_NE(sign->button(), nullptr);
    EXPECT_GE(sign->button()->animationTime(), 0.f) << "held down";
    run.engine.MouseMove(at.x - 250.f, at.y);
    run.engine.MouseUp(at.x - 250.f, at.y);
    run.engine.Step(40);
    EXPECT_EQ(me->diamonds().amount, sign->numDiamonds() + 100) << "released off the sign";
    EXPECT_EQ(run.Window(), "");
    EXPECT_TRUE(sign->pressable());
    run.engine.Click(at.x, at.y);
    EXPECT_TRUE(run.StepUntil([&] { return me->diamonds().amount == 100; }, 60)) << "released on it, the bundle is paid";
}

// The paid "keep playing" on a full tray, of seven slots and then, in the same level, of eight
// once the extra slot is bought: each press of its price makes room, the level goes on, and the
// next tile clicked is taken.
TEST_F(PointerPlayTest, APaidKeepPlayingOnAFullTrayOfSevenOrEightSlotsMakesRoomAndTheLevelGoesOn) {
    GameRun run(dataDir);
    constexpr int kLevel = 12;
    ASSERT_TRUE(WinLevelsBefore(run, kLevel));
    // The win streak's gift would open the eighth slot at the start: this level starts with seven.
    ASSERT_TRUE(run.StepUntil([&] { return run.Current()->hasPowerupSlot() && run.Current()->powerupSlot().amount > 0; }, 300));
    run.Current()->ReplacePowerupSlot(0);
    ASSERT_TRUE(StartByPointer(run, kLevel));
    ASSERT_TRUE(run.PlaysLevel(kLevel));
    ASSERT_TRUE(run.StepUntil([] { return CarefulTile() >= 0; }, 600));
    run.Current()->ReplaceDiamonds(5000);
    DevoVarizBehaviour* scene = engine::GameObject::FindObjectOfType<DevoVarizBehaviour>();
    ASSERT_NE(scene, nullptr);
    DropFieldCollector& tray = scene->field()->Tray();
    for (const int slots : {7, 8}) {
        SCOPED_TRACE(std::to_string(slots) + " slots");
        if (slots == 8) {
            engine::Transform* placeholder = engine::GameObject::Find("DropField")->transform()->Find("ExtraSlot");
            ASSERT_NE(placeholder, nullptr);
            ASSERT_TRUE(run.StepUntil([] { return CarefulTile() >= 0 || TileMakingNoTriple() >= 0; }, 300));
            const engine::Vector3 at = engine::Camera::main()->WorldToScreenPoint(placeholder->position());
            run.engine.Click(at.x, at.y);
            ASSERT_TRUE(Press<UILevelAddSlotPopupController>(run, "Frame/AcceptButton"));
            ASSERT_TRUE(run.StepUntil([&] { return tray.NumActiveTiles() == 8; }, 600));
        }
        ASSERT_EQ(tray.NumActiveTiles(), slots);
        ASSERT_TRUE(TapTiles(run, TileMakingNoTriple, [] { return Up<UILevelCleanupPopupController>() != nullptr; }))
            << "the full tray asks to keep playing (window '" << run.Window() << "')";
        const int diamonds = run.Current()->diamonds().amount;
        ASSERT_TRUE(Press<UILevelCleanupPopupController>(run, "Frame/AcceptButton"));
        EXPECT_LT(run.Current()->diamonds().amount, diamonds) << "paid for";
        // Two seconds of play: room in the tray, no new offer, no lost popup.
        for (int frame = 0; frame < 120; ++frame) {
            run.engine.Step();
            ASSERT_EQ(Up<UILevelCleanupPopupController>(), nullptr) << "asked again at frame " << frame;
            ASSERT_EQ(Up<UILevelLostPopupController>(), nullptr) << "lost at frame " << frame;
        }
        EXPECT_TRUE(tray.HasFreeSpace()) << tray.DropTilesCount() << " of " << tray.NumActiveTiles();
        EXPECT_EQ(CoreFieldState(), static_cast<int>(Field::FieldState::Active));
        ASSERT_TRUE(run.StepUntil([] { return CarefulTile() >= 0 || TileMakingNoTriple() >= 0; }, 300));
        const int held = tray.DropTilesCount();
        const int tile = CarefulTile() >= 0 ? CarefulTile() : TileMakingNoTriple();
        float x = 0.f, y = 0.f;
        ASSERT_TRUE(TilePoint(tile, x, y));
        run.engine.Click(x, y);
        run.engine.Step(3);
        EXPECT_FALSE(scene->field()->GetTile(tile)->IsAvailable() && tray.DropTilesCount() == held) << "the next tile is taken";
    }
}

}  // namespace
}  // namespace qb::testing

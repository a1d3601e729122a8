// The map's offer hot bar: a button shows while its offer runs, with the gift and the offer's
// main goods for its picture, counts the time down on the wall clock and opens the offer's
// window when pressed through the pointer.
#include "monetization/offers/offer_hotbar.h"

#include "platform/engine/render/emoji_atlas.h"
#include "tests/monetization/offers/offer_screen_fixture.h"
#include "ui/widgets/hotbar_button.h"

namespace qb {
namespace {

class OfferHotbarTest : public testing::OfferScreenFixture {
protected:
    /// The goods picture on the button's gift; "" when it shows none.
    std::string Goods(const std::string& offer) {
        engine::Transform* t = Button(offer) ? Button(offer)->transform()->Find("Disc/Icon/Goods") : nullptr;
        auto* image = t ? t->gameObject()->GetComponent<engine::Image>() : nullptr;
        if (!image || !image->enabled() || !image->sprite()) return "";
        for (const char* glyph : {"💎", "🪙", "💡", "❤️"})
            if (image->sprite() == engine::EmojiAtlas::Instance().Get(glyph)) return glyph;
        return "?";
    }
    int Rank(const std::string& offer) { return Button(offer)->GetComponent<HotbarSlot>()->Rank(); }
};

TEST_F(OfferHotbarTest, ARunningOfferHasAButtonThatCountsDownAndOpensItsWindow) {
    AddOfferHotbar(frame->transform(), {"offer_weekend", "offer_starter"});
    Frames(5);
    ASSERT_NE(Button("offer_starter"), nullptr);
    EXPECT_FALSE(Button("offer_weekend")->activeSelf());  // not open below level 8
    ASSERT_TRUE(Button("offer_starter")->activeSelf());
    EXPECT_EQ(Goods("offer_starter"), "💎") << "the welcome pack pays diamonds first";
    EXPECT_EQ(TextOf("offer_starter/Time"), "1d 0h");
    EXPECT_EQ(Rank("offer_starter"), 0) << "the first shown button stands at the top";
    EXPECT_TRUE(engine::SaveScreenshot(bed.fx().world(), 540, 960, testing::ScreensDir() + "offer_hotbar.png"));

    clock.AdvanceWall(TimeSpan::FromHours(22) + TimeSpan::FromMinutes(30));
    Frames(20);
    EXPECT_EQ(TextOf("offer_starter/Time"), "1h 30m");

    Press("offer_starter");
    Frames(30);
    ASSERT_EQ(Window(), UIOfferFirstDealController::kId);
    IUIScreenController* w = frame->windowLayerComponent()->CurrentWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(popup_kit::FindText(w->screenObject(), "Frame/Product")->text(), "Welcome pack");
    frame->CloseWindow(UIOfferFirstDealController::kId);
    Frames(30);

    // Its period over, the button goes; the next active period brings it back.
    clock.AdvanceWall(TimeSpan::FromHours(2));
    Frames(5);
    EXPECT_FALSE(Button("offer_starter")->activeSelf());
    clock.AdvanceWall(TimeSpan::FromDays(3));
    Frames(5);
    EXPECT_TRUE(Button("offer_starter")->activeSelf());
    EXPECT_EQ(TextOf("offer_starter/Time"), "1d 0h");
}

// The offer the game shows by itself has the bar's autoshow button: it stands first, opens that
// offer's popup through the pointer, and the offer's own button keeps out of the way.
TEST_F(OfferHotbarTest, TheAutoshowButtonOpensThePopupOfTheOfferHoldingItsRecord) {
    OffersAutoshowSystem autoshow(*run->contexts, OfferSettingsSO::LoadDefault());
    run->before.insert(run->before.begin() + 1, &autoshow);  // records before the events go out
    Frames(1);
    AddOfferHotbar(frame->transform(), {"offer_starter"}, {"OffersAuto"});
    Frames(5);
    ASSERT_NE(Button("OffersAuto"), nullptr);
    ASSERT_TRUE(Button("OffersAuto")->activeSelf()) << "the welcome pack holds the record";
    EXPECT_FALSE(Button("offer_starter")->activeSelf()) << "one button per offer";
    EXPECT_EQ(Goods("OffersAuto"), "💎");
    EXPECT_EQ(TextOf("OffersAuto/Time"), "1d 0h");
    EXPECT_EQ(Rank("OffersAuto"), 0);

    Press("OffersAuto");
    Frames(30);
    ASSERT_EQ(Window(), UIOfferFirstDealController::kId);
    IUIScreenController* w = frame->windowLayerComponent()->CurrentWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(popup_kit::FindText(w->screenObject(), "Frame/Product")->text(), "Welcome pack");
    frame->CloseWindow(UIOfferFirstDealController::kId);
    Frames(30);

    clock.AdvanceWall(TimeSpan::FromDays(1) + TimeSpan::FromMinutes(1));
    Frames(5);
    EXPECT_FALSE(Button("OffersAuto")->activeSelf()) << "the record went with the offer";
    EXPECT_FALSE(Button("offer_starter")->activeSelf());
    run->before.erase(run->before.begin() + 1);
}

TEST(OfferHotbarSettingsTest, TheListKeepsItsOrderAndLeavesOutWhatNamesNoNewOffer) {
    using List = std::vector<std::string>;
    const struct {
        const char* json;
        List expected;
    } cases[] = {
        {R"({"hotbar": ["b", "a"]})", {"b", "a"}},
        {R"({"hotbar": ["a", "", 7, null, "a", "c"]})", {"a", "c"}},
        {R"({"hotbar": "a"})", {}},
        {R"({"offers": []})", {}},
        {R"([])", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(HotbarOffers(nlohmann::json::parse(c.json), "test"), c.expected) << c.json;
    EXPECT_EQ(HotbarOffers(), (List{"offer_starter", "offer_weekend", "offer_tier_1", "offer_tier_2", "offer_tier_3"}));
    EXPECT_EQ(HotbarAutoshowIds(), List{"OffersAuto"});
}

}  // namespace
}  // namespace qb

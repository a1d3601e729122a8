/*
 * Adds a badge to the keep-playing offer that shows the short competition's item and how many of
 * them were collected on this level. The decorator builds the badge when the offer's screen is
 * made and hands its two texts to the widget, which reads the profile whenever it is refreshed or
 * enabled.
 */
#include "events/competition/competition_lose_progress.h"

#include "events/competition/competition.h"
#include "model/profile/ProfileContext.h"
#include "model/root/Contexts.h"
#include "platform/engine/render/text.h"
#include "ui/popups/popup_kit.h"

namespace qb {

using namespace engine;

void CompetitionLoseProgressWidget::Refresh() {
    ProfileEntity* race = Competition::ShortCompetitionEntity(Contexts::sharedInstance().profile());
    // With no short competition running the texts keep what they had, which is empty on a new
    // badge.
    if (!race) return;
    Competition::SetTileToImage(race, _tileIcon.get());
    // The component may be absent, and that counts as zero items.
    const int count = race->hasCompetitionCollectedOnLevel() ? race->competitionCollectedOnLevel().value : 0;
    if (Text* score = _score.get()) score->text(std::to_string(count));
}

void PlaceCompetitionLoseProgressWidget(ScreenFactoryRegistry& registry) {
    registry.Decorate(CompetitionLoseProgressWidget::kDecorator, [](const ScreenSpec& spec, IUIScreenController& screen) {
        // The screen's id is checked here, so other screens, and one without an object or a
        // "Frame" child, are left unchanged.
        if (spec.id != CompetitionLoseProgressWidget::kScreen || !screen.screenObject()) return;
        Transform* frame = screen.screenObject()->transform()->Find("Frame");
        if (!frame) return;
        // A badge on the picture's lower right: the race's item and the count at stake.
        auto* badge = ui::AnchoredRect("LoseProgress", static_cast<RectTransform*>(frame), {0.5f, 0.5f}, {150.f, 90.f},
                                       {210.f, 90.f});
        Image* plate = ui::AddImage(badge, Color::white(), false);
        plate->sprite(ArtKit::RoundedPanel(30, Color::FromHex(0xFFF4DC), popup_kit::kBorder, 4));
        plate->type(Image::Type::Sliced);
        Text* icon = ui::AddLabel(ui::AnchoredRect("Icon", badge, {0.f, 0.5f}, {50.f, 0.f}, {70.f, 70.f}), "", 56.f,
                                  Color::FromHex(0xF2B705));
        Text* score = ui::AddLabel(ui::AnchoredRect("Score", badge, {1.f, 0.5f}, {-70.f, 0.f}, {120.f, 80.f}), "", 52.f,
                                   popup_kit::kInk);
        score->alignment(TextAnchor::MiddleCenter);
        auto* widget = badge->gameObject()->AddComponent<CompetitionLoseProgressWidget>();
        widget->_tileIcon = icon;
        widget->_score = score;
    });
}

}  // namespace qb

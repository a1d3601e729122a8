/*
 * Ties a progress row to the current player's win streak. Start registers on the current profile
 * entity and draws the first value, the two listener callbacks redraw on a change, and OnDestroy
 * takes the registrations back. All drawing goes through Show, which reads the goal afresh on each
 * call.
 */
#include "core_game/popups/win_streak_count_controller.h"

#include <algorithm>

#include "core_game/flow/manage_context_extension.h"
#include "economy/goods/goods_settings.h"
#include "economy/streaks/win_streak.h"
#include "model/profile/ProfileContext.h"
#include "model/profile/ProfileEntity.h"
#include "model/root/Contexts.h"
#include "platform/engine/game_object.h"
#include "platform/engine/ui/graphic.h"
#include "platform/l10n/l10n.h"
#include "ui/framework/small_screens.h"
#include "ui/widgets/slider.h"

namespace qb {

void WinStreakCountController::Start() {
    ProfileContext& profile = Contexts::sharedInstance().profile();
    if (profile.isCurrent()) {
        listening_ = profile.currentEntity();
        listening_->AddWinStreakListener(this);
        listening_->AddWinStreakRemovedListener(this);
    }
    // With no current profile nothing is listened to and the row stays at an empty streak of 0.
    Show(listening_ ? ManageContextExtension::CurrentWinStreak(Contexts::sharedInstance()) : 0);
}

void WinStreakCountController::OnDestroy() { StopListening(); }

void WinStreakCountController::StopListening() {
    if (!listening_) return;
    // The entity may have gone with its context; only a live one still holds the listeners.
    ProfileContext& profile = Contexts::sharedInstance().profile();
    if (profile.HasEntity(listening_)) {
        if (listening_->hasWinStreakListener()) listening_->RemoveWinStreakListener(this);
        if (listening_->hasWinStreakRemovedListener()) listening_->RemoveWinStreakRemovedListener(this);
    }
    listening_ = nullptr;
}

void WinStreakCountController::Show(int count) {
    // The goal the gift check uses (remote configuration may move it).
    const int goal = WinStreakForGift(Contexts::sharedInstance().manage());
    shown_ = count;
    // Wins past the goal keep the streak going; the row reads full, never "4/3".
    const int reached = std::min(count, std::max(goal, 0));
    if (Slider* bar = _progressBar.get()) {
        // The maximum is at least 1, so a goal of 0 does not leave the bar without a range.
        bar->maxValue(static_cast<float>(std::max(goal, 1)));
        bar->SetValueWithoutNotify(static_cast<float>(reached));
    }
    // The marks compare the unclamped count: 2 of 3 shows the off mark, 3 or 5 of 3 the on mark.
    if (engine::GameObject* off = _checkerOff.get()) off->SetActive(count < goal);
    if (engine::GameObject* on = _checkerOn.get()) on->SetActive(count >= goal);
    if (engine::Text* text = _progressText.get()) {
        const l10n::Localization* strings = ui::Strings();
        const l10n::Args args = l10n::Args().Set("count", std::to_string(reached)).Set("goal", std::to_string(goal));
        text->text(strings ? strings->Get("winStreak", "winStreak.progress", args)
                           : std::to_string(reached) + "/" + std::to_string(goal));
    }
}

void WinStreakCountController::OnWinStreak(ProfileEntity*, int count) { Show(count); }

void WinStreakCountController::OnWinStreakRemoved(ProfileEntity*) {
    // The removal carries no count, so the streak is read again from the contexts.
    Show(ManageContextExtension::CurrentWinStreak(Contexts::sharedInstance()));
}

}  // namespace qb

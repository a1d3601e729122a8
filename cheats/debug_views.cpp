/*
 * Serves the development helpers from engine callbacks and button handlers. The canvas holds the
 * most state: its Update first runs delayed actions that have come due, then pays the resource
 * flow, whose rewards leave as entities in the profile context. The statistics reader and the
 * dialogue trigger keep nothing of their own between calls; they look up their data or the UI
 * service afresh and report absence through the return value.
 */
#include "cheats/debug_views.h"

#include <cmath>

#include "board/field/level_runtime_balance.h"
#include "cheats/cheat_panel.h"
#include "core/base/log.h"
#include "core/time/clock.h"
#include "meta/dialogues/dialogue_window.h"
#include "model/manage/services.h"
#include "services/service_interfaces.h"
#include "ui/framework/ui_frame.h"
#include "model/liveops/LiveopsContext.h"
#include "model/liveops/LiveopsEntity.h"
#include "model/liveops/level_stats.h"
#include "model/manage/cvar.h"
#include "model/profile/ProfileContext.h"
#include "model/profile/ProfileEntity.h"
#include "model/root/Contexts.h"
#include "platform/engine/game_object.h"
#include "platform/engine/ui/graphic.h"

namespace qb {

// ---- frame rate

void FpsDisplay::Restart() {
    _frames = Clock().frameCount();
    _since = Clock().unscaledTime();
}

// Averages over the whole wait instead of timing single frames: 90 frames in 1.5 s show as 60.
// Unscaled time keeps a slowed or paused game from distorting the figure.
void FpsDisplay::Update() {
    const float now = Clock().unscaledTime();
    const float elapsed = now - _since;
    // The second test matters when `updateFrecuency` is zero or negative: it keeps the division
    // below from seeing a zero interval.
    if (elapsed < updateFrecuency || elapsed <= 0.f) return;
    const double fps = static_cast<double>(Clock().frameCount() - _frames) / static_cast<double>(elapsed);
    if (engine::Text* t = text.get()) {
        t->text(CheatText("cheats.debug.fps", {static_cast<std::int64_t>(std::llround(fps))}));
    }
    Restart();
}

// ---- remote-configuration marker

void FirebaseDebugMarker::Refresh() {
    engine::GameObject* m = marker.get();
    if (!m) return;
    m->SetActive(CVar::Declare("firebase_debug_flag").ValueOrDefault(false));
}

// ---- debug canvas

DebugCanvas* DebugCanvas::Instance() {
    if (auto* found = engine::GameObject::FindObjectOfType<DebugCanvas>(true)) return found;
    engine::GameObject* object = engine::GameObject::Create("DebugCanvas");
    engine::GameObject::DontDestroyOnLoad(object);
    return object->AddComponent<DebugCanvas>();
}

// Zeroing the counter on each switch drops any leftover fraction, so the second reward comes a
// full second after the first.
void DebugCanvas::UI_ToggleResourceFlow() {
    _flowRunning = !_flowRunning;
    _untilNext = 0.f;
    if (_flowRunning) GrantFlowReward();
}

void DebugCanvas::Later(float seconds, std::function<void()> action) { _pending.push_back({seconds, std::move(action)}); }

void DebugCanvas::Update() {
    if (!_pending.empty()) {
        // Due actions are moved out before any runs: an action may call Later, which grows
        // `_pending` and would invalidate the iterator. What it adds waits for a later Update,
        // even with a delay of zero.
        std::vector<Pending> due;
        for (auto it = _pending.begin(); it != _pending.end();) {
            it->left -= Clock().deltaTime();
            if (it->left <= 0.f) {
                due.push_back(std::move(*it));
                it = _pending.erase(it);
            } else {
                ++it;
            }
        }
        for (Pending& p : due) p.action();
    }
    if (!_flowRunning) return;
    _untilNext += Clock().deltaTime();
    // `_untilNext` counts up the time since the last payment. A loop rather than a single test
    // lets a long frame catch up: 2.5 s pay two rewards and carry 0.5 s over.
    while (_untilNext >= 1.f) {
        _untilNext -= 1.f;
        GrantFlowReward();
    }
}

void DebugCanvas::GrantFlowReward() {
    // A reward intent like any other: the reward road pays it and flies the goods.
    ProfileEntity* reward = Contexts::sharedInstance().profile().CreateEntity();
    reward->AddCoins(10);
    reward->AddStars(1);
    reward->AddDiamonds(100);
    reward->isReward(true);
}

// ---- level-design statistics

LevelDesignFigures ReadLevelDesignFigures(LiveopsContext& liveops) {
    LevelDesignFigures figures;
    LiveopsEntity* last = nullptr;
    LevelInfoComponent* info = nullptr;
    if (!AnalyticsHelpers::GetLastLevel(liveops, last, info) || !info) return figures;
    LiveopsEntity* record = AnalyticsHelpers::LevelStats::GetLevelStats(liveops, info->levelPack, info->levelIndex);
    if (!record || !record->hasLevelUsages()) return figures;
    figures.movesDone = record->levelUsages().movesDone;
    figures.matchesDone = record->levelUsages().matchesDone;
    // The balance is optional: without it the moves and matches done are still reported and both
    // totals stay -1.
    if (record->hasLevelInfo() && record->levelInfo().levelBalance) {
        const LevelRuntimeBalance& balance = *record->levelInfo().levelBalance;
        figures.tilesTotal = balance.TilesTotal();
        // A match takes three tiles; the integer division drops a remainder, so 62 regular tiles
        // count as 20 matches.
        figures.matchesTotal = balance.tilesRegular / 3;
    }
    return figures;
}

bool DebugDialogue::UI_TriggerDebugDialogue() {
    IUIService* service = ServicesInstance::UI();
    IUIFrame* frame = service ? service->ui() : nullptr;
    if (!dialogue || !frame) {
        Log::Info("Cheats", "no dialogue to show");
        return false;
    }
    auto props = std::make_shared<UIDialogueWindowProperties>();
    props->data = dialogue;
    return frame->OpenWindow("DialogueWindow", props) != nullptr;
}

}  // namespace qb

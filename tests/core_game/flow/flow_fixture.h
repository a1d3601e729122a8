/*
 * Answers the level flow from plain fields and keeps the callbacks it is given, so a test decides
 * when a wait ends and with what result. FlowHost stands for the application and the UI, FlowShop
 * for offers, windows and ads. FlowFixture holds both next to the contexts and finds or answers
 * the spend requests that the flow leaves as profile entities.
 */
#pragma once
// Contexts with a current profile and a host that records what the level flow asks of the
// application, the UI and the trigger queue.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core_game/flow/level_flow_host.h"
#include "core_game/flow/level_flow_systems.h"
#include "model/manage/ManageContext.h"
#include "model/manage/ManageEntity.h"
#include "model/profile/ProfileContext.h"
#include "model/profile/ProfileEntity.h"
#include "model/root/Contexts.h"

namespace qb::testing {

struct FlowHost : ILevelFlowHost {
    std::string scene = "Map";
    std::vector<std::string> switches;
    std::vector<std::function<void()>> sceneReady;
    bool input = true;
    bool ui = true;
    bool raycasting = true;
    std::string currentWindow;
    std::vector<std::string> opened;
    UIMoreLivesPopupProperties livesPopup;
    UILevelStartPopupProperties levelStartPopup;
    int closeAll = 0;
    std::vector<std::function<void()>> continuations;
    std::vector<std::string> reasons;
    bool hearts = true;
    bool immortal = false;
    bool triedBefore = false;
    int aborted = 0;

    std::string CurrentScene() override { return scene; }
    // Records the name and leaves scene as it is, so CurrentScene() goes on giving the old one
    // until a test sets it.
    void SwitchScene(const std::string& name) override { switches.push_back(name); }
    void OnSceneReadyOnce(std::function<void()> action) override { sceneReady.push_back(std::move(action)); }
    void InputEnabled(bool enabled) override { input = enabled; }
    bool HasUI() override { return ui; }
    std::string CurrentWindow() override { return currentWindow; }
    // Keeps a copy of the properties so the test can call their callbacks later. currentWindow
    // does not change: a test that needs an open popup sets it.
    void OpenMoreLivesPopup(const UIMoreLivesPopupProperties& p) override {
        opened.push_back("MoreLivesPopup");
        livesPopup = p;
    }
    void OpenLevelStartPopup(const std::string& id, const UILevelStartPopupProperties& p) override {
        opened.push_back(id);
        levelStartPopup = p;
    }
    void CloseAllWindows(bool) override { ++closeAll; }
    void AllowRaycasting(bool enable) override { raycasting = enable; }
    void EmitActionAndContinue(LevelFlowAction, std::function<void()> c, const std::string& reason) override {
        continuations.push_back(std::move(c));
        reasons.push_back(reason);
    }
    // Immortality counts as having hearts, so a test of the lives popup needs both fields false.
    bool IsHeartsAvailable() override { return hearts || immortal; }
    bool IsImmortal() override { return immortal; }
    bool LevelTriedBefore(const std::string&, int) override { return triedBefore; }
    void LevelAborted() override { ++aborted; }

    // Runs the trigger queue's continuations as its clean-up would.
    void FinishTriggers() {
        // The list is taken out first, since a continuation may queue another action through
        // EmitActionAndContinue. That one waits for the next call instead of growing the vector
        // under this loop.
        auto pending = std::move(continuations);
        continuations.clear();
        for (auto& c : pending) c();
    }
};

struct FlowShop : IPowerupShop {
    std::vector<PowerupOffer> offers;
    std::vector<UIBuyPowerupWindowProperties> windows;
    int market = 0;
    std::vector<std::function<void(bool)>> ads;
    std::vector<PowerupOffer> Level_Powerups(qb::ecs::Type) override { return offers; }
    void OpenBuyPowerupWindow(const UIBuyPowerupWindowProperties& p) override { windows.push_back(p); }
    void OpenMarketWindow() override { ++market; }
    // Results are given by index in order of request: ads[0] stays in the list after it is called,
    // so a second request is ads[1].
    void TryShowRewarded(const std::string&, std::function<void(bool)> done) override { ads.push_back(std::move(done)); }
};

class FlowFixture {
public:
    FlowFixture() {
        // The current flag has to be set before currentEntity() can find the entity.
        contexts.profile().isCurrent(true);
        current = contexts.profile().currentEntity();
    }
    /// Spend requests as the economy's spend system would answer them, in creation order.
    std::vector<ProfileEntity*> Spends() {
        std::vector<ProfileEntity*> out;
        for (ProfileEntity* e : contexts.profile().GetEntities())
            if (e->hasSpendIntent()) out.push_back(e);
        return out;
    }
    void AnswerSpend(ProfileEntity* spend, bool success) {
        // The callback is taken out first because Destroy() ends the entity that holds it. With
        // the request gone before the call, Spends() lists just the new ones if the callback makes
        // any.
        auto callback = spend->spendIntent().callback;
        spend->Destroy();
        callback(success);
    }
    std::vector<ProfileEntity*> Rewards() {
        std::vector<ProfileEntity*> out;
        for (ProfileEntity* e : contexts.profile().GetEntities())
            if (e->isReward()) out.push_back(e);
        return out;
    }

    Contexts contexts;
    ProfileEntity* current = nullptr;
    FlowHost host;
    FlowShop shop;
};

}  // namespace qb::testing

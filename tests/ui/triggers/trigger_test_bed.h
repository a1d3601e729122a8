#pragma once
// The trigger queue on fresh shared contexts with a UI root: a fake UI service hands the root to
// the systems, and Frame() runs one resident frame of the queue (the feature's execute, the
// manage context's AnyUITrigger event system, the feature's clean-up).
#include <any>
#include <memory>
#include <string>

#include "model/manage/ManageContext.h"
#include "model/manage/ManageEntity.h"
#include "model/manage/ManageEventSystems.h"
#include "model/root/Contexts.h"
#include "services/service_interfaces.h"
#include "tests/ui/ui_test_bed.h"
#include "ui/triggers/trigger_queue.h"
#include "ui/triggers/trigger_rules.h"

namespace qb::testing {

class FakeUIService : public IUIService {
public:
    IUIFrame* frame = nullptr;
    IUIFrame* ui() override { return frame; }
    bool HasFrame() override { return frame != nullptr; }
    IUIPanel* ShowPanel(const std::string&, std::any) override { return nullptr; }
    IUIPanel* HidePanel(const std::string&) override { return nullptr; }
    void ShowScreen(const std::string& id) override {
        if (frame) frame->ShowScreen(id);
    }
    void ShowAndroidToastMessage(const std::string&) override {}
    void GotoRateApp() override { ++rateAppOpened; }
    int rateAppOpened = 0;
};

class TriggerTestBed {
public:
    TriggerTestBed() {
        Contexts::sharedInstance(std::make_unique<Contexts>());
        contexts = &Contexts::sharedInstance();
    }
    ~TriggerTestBed() {
        if (feature) feature->TearDown();
        feature.reset();
        events.reset();
        Contexts::sharedInstance(std::make_unique<Contexts>());
    }

    /// Builds the UI root, registers the fake service and starts the feature.
    void Start(UITriggerPlugins plugins = {}) {
        if (ui.frame == nullptr) ui.Build();
        service.frame = ui.frame;
        contexts->manage().ReplaceUIService(&service);
        if (!plugins.CurrentSceneName) plugins.CurrentSceneName = [this] { return scene; };
        feature = std::make_unique<UITriggerFeature>(*contexts, std::move(plugins));
        events = std::make_unique<AnyUITriggerEventSystem>(*contexts);
        feature->Initialize();
    }

    void Frame() {
        feature->Execute();
        events->Execute();
        feature->Cleanup();
    }

    ManageContext& manage() { return contexts->manage(); }
    int Count(const ecs::Matcher& m) { return static_cast<int>(manage().GetGroup(m).count()); }

    UITestBed ui;
    FakeUIService service;
    Contexts* contexts = nullptr;
    std::string scene = "DevoVariz";
    std::unique_ptr<UITriggerFeature> feature;
    std::unique_ptr<AnyUITriggerEventSystem> events;
};

}  // namespace qb::testing

#pragma once
// The UI frame of the game's own UI settings on a test bed, and the English string table its
// screens read, for the tests of the core popups and screens.
#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "platform/engine/assets.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/l10n/l10n.h"
#include "tests/ui/ui_test_bed.h"
#include "ui/framework/small_screens.h"
#include "ui/framework/ui_settings.h"

namespace qb::testing {

/// Builds the bed's frame from ui/ui_settings.json; nullptr, with a test failure, when the
/// settings cannot be read.
inline UIFrame* BuildGameUI(UITestBed& bed) {
    auto json = engine::AssetStore::Current().LoadJson("ui/ui_settings.json");
    if (!json.has_value()) {
        ADD_FAILURE() << "ui/ui_settings.json cannot be read";
        return nullptr;
    }
    bed.settings = UISettings::FromJson(*json);
    return &bed.Build();
}

/// Makes `texts` (a locale's tables as JSON) the English strings the UI reads; the test puts
/// ui::Strings(nullptr) back before `strings` goes. Texts without a "UI" table get the shipped
/// one, which the shared panels (the goods bar's timers and counters) read as in the game.
inline void UseEnglish(l10n::Localization& strings, const std::string& texts) {
    nlohmann::json tables = nlohmann::json::parse(texts, nullptr, false);
    if (tables.is_object() && !tables.contains("UI")) {
        auto shipped = engine::AssetStore::Current().LoadJson("i18n/en.json");
        if (shipped && shipped->contains("UI")) {
            tables["UI"] = (*shipped)["UI"];
            strings.LoadLocale("en", tables.dump());
            strings.SelectLocale("en");
            ui::Strings(&strings);
            return;
        }
    }
    strings.LoadLocale("en", texts);
    strings.SelectLocale("en");
    ui::Strings(&strings);
}

/// Clicks the middle of a control of a screen through the queued pointer input, as a player
/// does, and lets the click finish.
inline void ClickOn(UITestBed& bed, IUIScreenController* w, const std::string& path) {
    engine::Transform* t = w->screenObject()->transform()->Find(path);
    ASSERT_NE(t, nullptr) << path;
    engine::Canvas::ForceUpdateCanvases();
    engine::Vector3 corners[4];
    static_cast<engine::RectTransform*>(t)->GetWorldCorners(corners);
    const engine::Vector3 middle = (corners[0] + corners[2]) * 0.5f;
    auto* canvas = t->gameObject()->GetComponentInParent<engine::Canvas>();
    const engine::Vector2 at =
        engine::RectTransformUtility::WorldToScreenPoint(canvas ? canvas->eventCamera() : nullptr, middle);
    bed.fx().Click(at.x, at.y);
    bed.Step(2);
}

}  // namespace qb::testing

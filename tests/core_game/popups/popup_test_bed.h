#pragma once
// The UI frame of the game's own UI settings on a test bed, and the English string table its
// screens read, for the tests of the core popups and screens.
#include <gtest/gtest.h>

#include <string>

#include "platform/engine/assets.h"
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
/// ui::Strings(nullptr) back before `strings` goes.
inline void UseEnglish(l10n::Localization& strings, const std::string& texts) {
    strings.LoadLocale("en", texts);
    strings.SelectLocale("en");
    ui::Strings(&strings);
}

}  // namespace qb::testing

#pragma once
// Display language: the localisation service of the app, the Latin American Spanish aliases,
// the thousands formatter and the system that follows the player's saved choice.
#include <array>
#include <memory>
#include <optional>
#include <string>

#include "model/profile/ProfileComponents.h"
#include "foundation/ecs/systems.h"
#include "platform/l10n/l10n.h"

namespace qb {

class Contexts;
class IApplicationService;
class ProfileEntity;

/// The app's one localisation service.
class LocalizationService {
public:
    static l10n::Localization& Instance();
    /// Loads the string tables of `folder` (assets/i18n), installs the start-up selectors (the
    /// aliases first, then the system locale) and the thousands formatter, and selects the
    /// start-up locale ("en" when none fits).
    static void Init(const std::string& folder);
    /// A fresh service (tests).
    static void ResetForTest();
};

/// Adds an alias of "es-419" for each Spanish country locale the project lacks; chooses nothing.
class LatamEnhancerSelector : public l10n::IStartupLocaleSelector {
public:
    std::string _latamIso = "es-419";
    std::array<std::string, 20> _aliasIsoCodes = {"es-AR", "es-BO", "es-CL", "es-CO", "es-CR", "es-CU", "es-DO",
                                                  "es-EC", "es-GT", "es-HN", "es-MX", "es-NI", "es-PA", "es-PE",
                                                  "es-PR", "es-PY", "es-SV", "es-US", "es-UY", "es-VE"};

    /// Always none; adds the missing aliases as a side effect.
    std::optional<std::string> GetStartupLocale(l10n::Localization& localization) override;
};

/// Writes 32-bit integers of placeholders without a formatter name with a space between thousands.
class CustomFormatter : public l10n::IFormatter {
public:
    std::vector<std::string> Names() const override { return {""}; }
    bool TryEvaluateFormat(l10n::FormattingInfo& info) override;
};

/// Selects the locale of the profile's `SettingsLanguage` whenever it is added or replaced.
class LanguageSettingsSystem : public ecs::IInitializeSystem, public ecs::ITearDownSystem, public IAnySettingsLanguageListener {
public:
    explicit LanguageSettingsSystem(Contexts& contexts) : _contexts(&contexts) {}
    void Initialize() override;
    void TearDown() override;
    void OnAnySettingsLanguage(ProfileEntity* entity, const std::string& code) override;

private:
    Contexts* _contexts;
    IApplicationService* _applicationService = nullptr;
    ProfileEntity* _listener = nullptr;
};

}  // namespace qb

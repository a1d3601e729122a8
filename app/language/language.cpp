/*
 * Sets up the app's one localisation object and keeps its language in step with the player's saved
 * setting. Init loads the tables, registers the formatter and selectors, and only then picks the
 * start-up locale, since the choice depends on all of them. Later changes arrive through a
 * listener entity in the profile context and go to the application service.
 */
#include "app/language/language.h"

#include "app/application/application_service.h"
#include "core/base/log.h"
#include "model/manage/ManageContext.h"
#include "model/profile/ProfileContext.h"
#include "model/profile/ProfileEntity.h"
#include "model/root/Contexts.h"

namespace qb {
namespace {

std::unique_ptr<l10n::Localization>& Slot() {
    static std::unique_ptr<l10n::Localization> instance = std::make_unique<l10n::Localization>();
    return instance;
}

}  // namespace

l10n::Localization& LocalizationService::Instance() { return *Slot(); }

// References taken from Instance before this call are left dangling, because the old object is
// destroyed.
void LocalizationService::ResetForTest() { Slot() = std::make_unique<l10n::Localization>(); }

void LocalizationService::Init(const std::string& folder) {
    l10n::Localization& localization = Instance();
    localization.LoadFolder(folder);
    localization.formatter().AddFormatter(std::make_shared<CustomFormatter>());
    // Must be registered ahead of the system locale selector, so that a device set to es-MX finds
    // the alias already in place.
    localization.AddStartupSelector(std::make_shared<LatamEnhancerSelector>());
    localization.AddStartupSelector(std::make_shared<l10n::SystemLocaleSelector>());
    localization.SelectStartupLocale("en");
}

std::optional<std::string> LatamEnhancerSelector::GetStartupLocale(l10n::Localization& localization) {
    const l10n::Locale* found = localization.FindLocale(_latamIso);
    if (!found) return std::nullopt;
    const l10n::Locale latam = *found;  // AddLocale below may move the stored locales
    for (const std::string& alias : _aliasIsoCodes) {
        if (localization.FindLocale(alias)) continue;
        l10n::Locale copy = latam;
        copy.name = alias + " -> " + _latamIso;
        copy.code = alias;
        // The metadata is rebuilt with its fallbacks last. If es-419 falls back to es, the es-MX
        // copy falls back to es-419 instead; entries naming es-419 or the alias itself are left
        // out, so no alias falls back to itself.
        copy.metadata.clear();
        for (const auto& entry : latam.metadata)
            if (!entry.isFallback) copy.metadata.push_back(entry);
        for (const auto& entry : latam.metadata)
            if (entry.isFallback && entry.value != _latamIso && entry.value != alias)
                copy.metadata.push_back(l10n::Metadata{entry.key, _latamIso, true});
        localization.AddLocale(std::move(copy));
    }
    return std::nullopt;
}

bool CustomFormatter::TryEvaluateFormat(l10n::FormattingInfo& info) {
    if (!info.current) return false;
    const auto* value = std::get_if<std::int32_t>(&info.current->v);
    // Other value types are declined and left to other formatters. An accepted 1234567 becomes 1
    // 234 567.
    if (!value) return false;
    info.output = l10n::GroupThousands(*value, " ");
    return true;
}

void LanguageSettingsSystem::Initialize() {
    ManageContext& manage = _contexts->manage();
    _applicationService = manage.hasApplicationService() ? manage.applicationService().instance : nullptr;
    _listener = _contexts->profile().CreateEntity();
    _listener->AddAnySettingsLanguageListener(this);
}

void LanguageSettingsSystem::TearDown() {
    if (_listener) {
        // Destroying the entity ends the subscription, which holds a plain pointer to this system.
        _listener->Destroy();
        _listener = nullptr;
    }
}

void LanguageSettingsSystem::OnAnySettingsLanguage(ProfileEntity*, const std::string& code) {
    if (_applicationService) _applicationService->SelectLanguage(code);
}

}  // namespace qb

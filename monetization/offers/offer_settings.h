#pragma once
// Every offer the player can meet ("settings/offers/offers.json"): its id (also its product's
// name), start level, activation kind, active and pause periods, once-only mark and the
// screens that show it while it runs.
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/ids/ids.h"

namespace qb {

enum class ActivationType { Script = 0, Automatic = 1 };

class IOfferSetting {
public:
    virtual ~IOfferSetting() = default;
    virtual OfferID OfferId() const = 0;
    virtual int StartLevel() const = 0;
    virtual float PeriodTimeSec() const = 0;
    virtual float RepeatPeriodTimeSec() const = 0;
    virtual bool CanBeBoughtOnce() const = 0;
    virtual ActivationType activationType() const = 0;
    virtual std::string AutoshowID() const = 0;
    virtual std::string PopupScreenID() const = 0;
    virtual std::string PanelScreenID() const = 0;
};

class OfferSetting final : public IOfferSetting {
public:
    OfferID OfferId() const override { return _offerId; }
    int StartLevel() const override { return _startLevel; }
    float PeriodTimeSec() const override { return _periodTimeSec; }
    float RepeatPeriodTimeSec() const override { return _repeatPeriodTimeSec; }
    bool CanBeBoughtOnce() const override { return _canBeBoughtOnce; }
    ActivationType activationType() const override { return _manageType; }
    std::string AutoshowID() const override { return _autoshowID; }
    std::string PopupScreenID() const override { return _autoshowPopupScreenID; }
    std::string PanelScreenID() const override { return _autoshowPanelScreenID; }

    OfferID _offerId;
    ActivationType _manageType = ActivationType::Script;
    bool _canBeBoughtOnce = false;
    int _startLevel = 0;
    float _periodTimeSec = 0.f;
    float _repeatPeriodTimeSec = 0.f;
    std::string _autoshowID, _autoshowPopupScreenID, _autoshowPanelScreenID;
};

class IOfferSettings {
public:
    virtual ~IOfferSettings() = default;
    /// In asset order; a fresh list on each read.
    virtual std::vector<std::shared_ptr<const IOfferSetting>> Offers() const = 0;
    /// The first setting of that id, or null.
    std::shared_ptr<const IOfferSetting> GetOfferById(const OfferID& id) const;
};

class OfferSettingsSO final : public IOfferSettings {
public:
    static constexpr const char* kAsset = "settings/offers/offers.json";
    std::vector<std::shared_ptr<const IOfferSetting>> Offers() const override { return _offers; }
    /// Broken entries (no id, a repeated id, an unknown kind) are logged and left out.
    static std::shared_ptr<OfferSettingsSO> FromJson(const nlohmann::json& json, const std::string& source);
    /// The asset; no offers (logged) when it is missing or unreadable.
    static std::shared_ptr<OfferSettingsSO> LoadDefault();

    std::vector<std::shared_ptr<const IOfferSetting>> _offers;
};

}  // namespace qb

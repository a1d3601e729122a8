/*
 * Gives trackers one read-only view of a shown ad and what it earned. The concrete class takes its
 * texts and amount at construction and has no setters, so a record does not change while it lives.
 * Currency and platform are constants of that class, not arguments.
 */
#pragma once
// What an ad network tells about one shown ad, as the trackers read it.
#include <string>

namespace qb {

// Texts are returned by value, so a caller may keep them after the record is gone.
class IAdInfo {
public:
    virtual ~IAdInfo() = default;
    virtual std::string AdFormat() const = 0;
    virtual std::string NetworkName() const = 0;
    virtual std::string NetworkPlacement() const = 0;
    virtual std::string Placement() const = 0;
    virtual std::string Currency() const = 0;
    virtual std::string AdPlatform() const = 0;
    virtual double Revenue() const = 0;
};

/// The mediation layer's ad info: its own fields, revenue in US dollars.
class AdInfoApplovinMax final : public IAdInfo {
public:
    AdInfoApplovinMax(std::string adFormat, std::string networkName, std::string networkPlacement,
                      std::string placement, double revenue)
        : _adFormat(std::move(adFormat)),
          _networkName(std::move(networkName)),
          _networkPlacement(std::move(networkPlacement)),
          _placement(std::move(placement)),
          _revenue(revenue) {}
    std::string AdFormat() const override { return _adFormat; }
    std::string NetworkName() const override { return _networkName; }
    std::string NetworkPlacement() const override { return _networkPlacement; }
    std::string Placement() const override { return _placement; }
    // Fixed, so the revenue given to the constructor must already be in dollars.
    std::string Currency() const override { return "USD"; }
    std::string AdPlatform() const override { return "AppLovin"; }
    double Revenue() const override { return _revenue; }

private:
    std::string _adFormat, _networkName, _networkPlacement, _placement;
    double _revenue;
};

}  // namespace qb

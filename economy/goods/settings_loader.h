#pragma once
// Reads the goods settings assets from JSON. The keys are the assets' field names; a goods
// record is {"_priceType": "DiamondsComponent", "_priceAmount": 90}. A file that is missing or
// not a JSON object logs an error and gives the built-in defaults; a bad field logs an error
// and keeps that field's default.
#include <memory>
#include <string>
#include <string_view>

#include "economy/goods/goods_settings.h"

namespace qb {

/// Paths of the assets below the asset root.
inline constexpr const char* kProfileSettingsAsset = "assets/settings/economy/profile_settings.json";
inline constexpr const char* kGoodsBalansSettingsAsset = "assets/settings/economy/goods_balans_settings.json";

/// `origin` names the text in the log lines (a path).
ProfileSettingsSO ParseProfileSettings(std::string_view json, std::string_view origin);
GoodsBalansSettingsSO ParseGoodsBalansSettings(std::string_view json, std::string_view origin);

std::shared_ptr<ProfileSettingsSO> LoadProfileSettings(const std::string& path);
std::shared_ptr<GoodsBalansSettingsSO> LoadGoodsBalansSettings(const std::string& path);

}  // namespace qb

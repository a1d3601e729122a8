/*
 * Turns a spreadsheet tab of comma-separated text into a wheel table and shows it from the cheat
 * panel. The button's handler takes the sheet settings, read from the wheel asset's JSON and kept
 * in one function-local static, and has the provider fetch the tab. The text reaches the parser
 * through a callback, which stores a table after the whole text has been read, so a bad line
 * leaves no partial result.
 */
#include "cheats/wheel_sheet_import.h"

#include <charconv>
#include <sstream>
#include <vector>

#include "cheats/cheat_panel.h"
#include "core/base/errors.h"
#include "core/base/log.h"
#include "platform/engine/assets.h"

namespace qb {
namespace {

constexpr const char* kTag = "Cheats";

// A carriage return is dropped, or the weight at the end of a CRLF line would fail ReadInt. Quotes
// are ordinary characters, so a comma between them still splits; "a,,5" gives three fields.
std::vector<std::string> Fields(const std::string& line) {
    std::vector<std::string> out(1);
    for (char c : line) {
        if (c == ',') out.emplace_back();
        else if (c != '\r') out.back() += c;
    }
    return out;
}

// The whole text must be the number: from_chars skips no blanks and takes no plus sign, so " 5",
// "+5", "5x" and an empty field are refused.
bool ReadInt(const std::string& text, int& out) {
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end;
}

std::string Text(const nlohmann::json& json, const char* key) {
    auto it = json.find(key);
    return it != json.end() && it->is_string() ? it->get<std::string>() : std::string();
}

}  // namespace

WofSettingsSO ImportWofTable(std::istream& csv) {
    WofSettingsSO table;
    std::string line;
    std::getline(csv, line);  // the header
    // Blank lines are counted though skipped, so the number in an error matches the line in the
    // text.
    for (int number = 2; std::getline(csv, line); ++number) {
        if (line.empty() || line == "\r") continue;
        const std::vector<std::string> f = Fields(line);
        int amount = 0, weight = 0;
        if (f.size() < 4 || !ReadInt(f[2], amount) || !ReadInt(f[3], weight))
            throw FormatException("wheel table line " + std::to_string(number) + " does not read: " + line);
        try {
            table._items.emplace_back(weight, WithGoodsItem(f[1], amount));
        } catch (const ArgumentException& e) {
            throw FormatException("wheel table line " + std::to_string(number) + ": " + e.what());
        }
    }
    if (static_cast<int>(table._items.size()) != wheel::kSlots)
        throw FormatException("the wheel table has " + std::to_string(table._items.size()) + " slots, not " +
                              std::to_string(wheel::kSlots));
    return table;
}

std::optional<WheelSheet>& WheelTableSheet() {
    // The lambda runs on the first call only, and an empty result is kept too: later calls do not
    // load the asset again.
    static std::optional<WheelSheet> sheet = [] () -> std::optional<WheelSheet> {
        std::optional<nlohmann::json> json = engine::AssetStore::Current().LoadJson(WheelOfFortuneSettings::kAsset);
        if (!json || !json->is_object()) return std::nullopt;
        auto provider = json->find("_dataProvider");
        if (provider == json->end() || !provider->is_object()) return std::nullopt;
        WheelSheet out;
        out.provider._speadSheetId = Text(*provider, "_speadSheetId");
        // Without a host in the asset, the provider keeps its own default.
        if (std::string host = Text(*provider, "_host"); !host.empty()) out.provider._host = host;
        out.tab = Text(*json, "_sheedId");
        if (out.provider._speadSheetId.empty()) return std::nullopt;
        return out;
    }();
    return sheet;
}

std::optional<WofSettingsSO> ImportWheelFromSheet(const WheelSheet& sheet) {
    std::optional<WofSettingsSO> imported;
    // The provider logs what goes wrong, a table that does not read included.
    sheet.provider.GetFromSheet(sheet.tab, [&imported](std::istream& csv) { imported = ImportWofTable(csv); });
    if (imported) Log::Info(kTag, "wheel table imported from tab " + sheet.tab);
    return imported;
}

void UICheatPanelController::UI_ImportWheel() {
    const std::optional<WheelSheet>& sheet = WheelTableSheet();
    if (!sheet) {
        Log::Error(kTag, std::string(WheelOfFortuneSettings::kAsset) + " names no spreadsheet to import the wheel table from");
        return;
    }
    if (std::optional<WofSettingsSO> table = ImportWheelFromSheet(*sheet)) ShowWheel(*table);
}

}  // namespace qb

#pragma once
// The wheel table's import from its spreadsheet, a developer's maintenance action: the cheat
// panel's "import" button downloads the tab as comma-separated text and spins the table it read.
#include <istream>
#include <optional>
#include <string>

#include "app/tools/google_sheets_data_provider.h"
#include "economy/wheel/wheel_rules.h"

namespace qb {

/// Where a wheel table is imported from: the spreadsheet and its tab.
struct WheelSheet {
    GoogleSheetsDataProvider provider;
    std::string tab;
};

/// A table from the sheet's text: the first line is a header; every further line is split at ","
/// (empty fields kept): field 1 the goods subtype ("Coins", "PowerupHint"), field 2 the amount,
/// field 3 the weight; field 0 is a label. FormatException (naming the line) for a line that does
/// not read, or for anything but exactly eight slots.
WofSettingsSO ImportWofTable(std::istream& csv);

/// The sheet of the wheel asset's "_dataProvider" ("_speadSheetId", "_host") and "_sheedId";
/// none when the asset names no spreadsheet. Read once; tests may replace it.
std::optional<WheelSheet>& WheelTableSheet();

/// Downloads the tab and reads it: the table, or none with the reason logged.
std::optional<WofSettingsSO> ImportWheelFromSheet(const WheelSheet& sheet);

}  // namespace qb

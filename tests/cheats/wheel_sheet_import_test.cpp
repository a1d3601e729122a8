// The wheel table read from its spreadsheet's text: what a line must hold, and the eight slots.
#include "cheats/wheel_sheet_import.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "core/base/errors.h"

namespace qb {
namespace {

std::string EightRows(const std::string& last) {
    std::string csv = "label,goods,amount,weight\r\n";
    for (int i = 0; i < 7; ++i) csv += "slot" + std::to_string(i) + ",Coins," + std::to_string(10 * (i + 1)) + ",2\r\n";
    return csv + last;
}

TEST(WheelSheetImportTest, EightLinesAfterTheHeaderMakeTheTableInSlotOrder) {
    std::istringstream csv(EightRows("big,PowerupHint,3,0\n"));
    const WofSettingsSO table = ImportWofTable(csv);
    ASSERT_EQ(table._items.size(), 8u);
    EXPECT_EQ(table._items[0].Reward().Amount(), 10);
    EXPECT_EQ(table._items[6].Reward().Amount(), 70);
    EXPECT_EQ(table._items[0].Weight(), 2);
    // The goods word PowerupHint in the text comes back as PowerupHintComponent. This last row
    // ends in a bare newline while the others end in CRLF, so both endings have to read.
    EXPECT_EQ(table._items[7].Reward(), WithGoodsItem(WithGoodsItem::GoodsItemType::PowerupHintComponent, 3));
    EXPECT_EQ(table._items[7].Weight(), 0);
}

TEST(WheelSheetImportTest, ALineThatDoesNotReadOrAnyCountButEightIsAFormatError) {
    const struct {
        const char* name;
        std::string csv;
        const char* says;
    } cases[] = {
        {"seven slots", EightRows(""), "7 slots, not 8"},
        {"nine slots", EightRows("x,Coins,1,1\ny,Coins,1,1\n"), "9 slots, not 8"},
        {"amount no number", EightRows("x,Coins,lots,1\n"), "line 9 does not read"},
        {"weight missing", EightRows("x,Coins,1\n"), "line 9 does not read"},
        {"unknown goods", EightRows("x,Pebbles,1,1\n"), "line 9"},
        {"only the header", "label,goods,amount,weight\n", "0 slots"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::istringstream csv(c.csv);
        try {
            ImportWofTable(csv);
            // Reached only when the import returns without throwing; otherwise a bad table that
            // was accepted would pass unnoticed.
            ADD_FAILURE() << "read";
        } catch (const FormatException& e) {
            EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
        }
    }
}

}  // namespace
}  // namespace qb

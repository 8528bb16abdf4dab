/*
 * Checks the shape of FormatTable. Every row has at least one extension, and there are 84
 * extensions in all with 67 distinct ProgId suffixes. Every label spells its row's extensions in
 * upper case, joined by slashes. Fixed indices mark where the image rows end, which extensions
 * share or own a suffix, and which icon kind some rows carry.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "shell/format_table.h"

namespace {
TEST(FormatTable, Has61Rows84ExtensionsAnd67ProgIds) {
    int extensions = 0;
    std::set<std::wstring> suffixes;
    for (const auto& row : FormatTable) {
        int count = FormatExtensionCount(row);
        EXPECT_GE(count, 1);
        extensions += count;
        // Extensions of one row may share a suffix, as the second and third extensions of row 23
        // do, so the set holds 67 entries although 84 extensions are counted.
        for (int i = 0; i < count; ++i) suffixes.insert(row.extensions[i].progIdSuffix);
    }
    EXPECT_EQ(84, extensions);
    EXPECT_EQ(67u, suffixes.size());
}

TEST(FormatTable, LabelsAreTheUpperCaseExtensionsJoinedBySlashes) {
    for (const auto& row : FormatTable) {
        std::wstring label;
        for (int i = 0; i < FormatExtensionCount(row); ++i) {
            // A slash goes before every extension except the first, so "swf" and "flv" give
            // "SWF/FLV".
            if (i) label += L"/";
            for (const wchar_t* p = row.extensions[i].ext; *p; ++p) label += towupper(*p);
        }
        EXPECT_EQ(label, row.label);
    }
}

TEST(FormatTable, ImageRowsEndAtXpmAndTheLastRowIsWma) {
    EXPECT_STREQ(L"XPM", FormatTable[ImageRowCount - 1].label);
    EXPECT_STREQ(L"SWF/FLV", FormatTable[ImageRowCount].label);
    EXPECT_STREQ(L"WMA", FormatTable[FormatRowCount - 1].label);
    // The association selection has one slot more than there are rows.
    EXPECT_EQ(FormatRowCount + 1, AssocSelectionSize);
}

TEST(FormatTable, SharedAndOwnProgIdSuffixes) {
    const FormatRow& jpeg = FormatTable[23];
    EXPECT_STREQ(L"jpg", jpeg.extensions[1].progIdSuffix);
    EXPECT_STREQ(L"jpg", jpeg.extensions[2].progIdSuffix);
    const FormatRow& mpeg = FormatTable[51];
    EXPECT_STREQ(L"mpe", mpeg.extensions[1].progIdSuffix);
    EXPECT_STREQ(L"mpg", mpeg.extensions[2].progIdSuffix);
    EXPECT_STREQ(L"jng", FormatTable[25].extensions[1].progIdSuffix);
    EXPECT_STREQ(L"au", FormatTable[58].extensions[1].progIdSuffix);
    EXPECT_EQ(FileIcon, FormatTable[0].iconKind);
    EXPECT_EQ(VideoIcon9, FormatTable[49].iconKind);
    EXPECT_EQ(AudioIcon8, FormatTable[60].iconKind);
    EXPECT_EQ(ViewerIcon0, FormatTable[47].iconKind);
}
}  // namespace

/*
 * Checks how a line of mixed left-to-right and right-to-left text is put in display order, and
 * which font file and script tag a script gets. The table cases run the whole path from paragraph
 * level through character levels to visual order; the later tests feed single stages with
 * hand-written levels.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/render/Bidi.h"
#include "host/render/FontLibrary.h"

namespace host {
namespace {

// The line in the order it is shown, left to right.
std::u32string Shown(const std::u32string& line) {
    // VisualOrder gives, for each place from the left, the index of the character in the stored
    // line, so the loop below copies characters in that order.
    const auto order = bidi::VisualOrder(bidi::Levels(line, bidi::ParagraphLevel(line)));
    std::u32string shown;
    for (size_t i : order)
        shown.push_back(line[i]);
    return shown;
}

// One line in reading order with the result expected on screen; paragraphLevel is 0 for
// left-to-right and 1 for right-to-left.
struct DirectionCase {
    const char* name;
    std::u32string line;
    int paragraphLevel;
    std::u32string shown;
};

class BidiOrder : public testing::TestWithParam<DirectionCase> {};

TEST_P(BidiOrder, ShowsTheLineInItsDirection) {
    EXPECT_EQ(bidi::ParagraphLevel(GetParam().line), GetParam().paragraphLevel);
    // Both sides are compared as UTF-8, so a mismatch prints as text rather than as code points.
    EXPECT_EQ(EncodeUtf8(Shown(GetParam().line)), EncodeUtf8(GetParam().shown));
}

// Arabic letters written here in reading order; a right-to-left line shows
// them reversed (the shaper then joins each run in its own order).
INSTANTIATE_TEST_SUITE_P(
    Lines, BidiOrder,
    testing::Values(
        DirectionCase{"LatinStaysAsItIs", U"Level 12, go!", 0, U"Level 12, go!"},
        DirectionCase{"ArabicRunsRightToLeft", U"ابت ثج", 1, U"جث تبا"},
        DirectionCase{"DigitsKeepTheirOrderInArabic", U"اب 123 ت", 1, U"ت 123 با"},
        DirectionCase{"LatinWordsKeepTheirOrderInArabic", U"اب Park lane ت", 1, U"ت Park lane با"},
        DirectionCase{"ArabicInsideLatin", U"Play ابت now", 0, U"Play تبا now"},
        DirectionCase{"ANumberWithItsSeparatorsIsOne", U"ا 1,000.5 ب", 1, U"ب 1,000.5 ا"},
        // After Arabic letters a number is an Arabic one, and its sign reads on.
        DirectionCase{"PercentReadsOnAfterAnArabicNumber", U"ا 50% ب", 1, U"ب %50 ا"},
        DirectionCase{"PercentStaysWithItsNumberInLatin", U"Save 50% now", 0, U"Save 50% now"},
        DirectionCase{"FinalPunctuationAtTheEnd", U"ابت.", 1, U".تبا"},
        DirectionCase{"NoLettersIsLeftToRight", U"12 + 3", 0, U"12 + 3"},
        DirectionCase{"ArabicOpeningWithALatinName", U"Parklane ابت ثج.", 1, U".جث تبا Parklane"},
        DirectionCase{"UrduFullStop", U"اب ت۔", 1, U"۔ت با"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BidiTest, TrailingSpacesSitAtTheParagraphsSide) {
    const std::u32string line = U"اب Go ";
    const auto levels = bidi::Levels(line, 1);
    // The space after "Go" falls back to the paragraph's level 1 instead of joining the Latin word
    // at level 2, so it is shown at the left end.
    EXPECT_EQ(levels, (std::vector<int>{1, 1, 1, 2, 2, 1}));
}

TEST(BidiTest, VisualOrderReversesEachOddStretch) {
    EXPECT_EQ(bidi::VisualOrder({0, 0, 1, 1, 0}), (std::vector<size_t>{0, 1, 3, 2, 4}));
    // The highest level is reversed first: 0 1 2 3 becomes 0 2 1 3, then the whole stretch at
    // level 1 or above turns into 3 1 2 0.
    EXPECT_EQ(bidi::VisualOrder({1, 2, 2, 1}), (std::vector<size_t>{3, 1, 2, 0}));
    EXPECT_TRUE(bidi::VisualOrder({}).empty());
}

TEST(BidiTest, UrduIsToldFromArabicByItsOwnLetters) {
    EXPECT_TRUE(WritesUrdu(DecodeUtf8("لوڈ ہو رہا ہے")));
    EXPECT_FALSE(WritesUrdu(DecodeUtf8("جارٍ التحميل")));
    EXPECT_FALSE(WritesUrdu(DecodeUtf8("Loading")));
    // Urdu gets its own font even when another family is asked for, and an empty family still
    // gives a full file name. Urdu shares the tag "Arab" with Arabic because the tag names the
    // script, not the language.
    EXPECT_EQ(FontFileName("NotoSans", Script::Urdu, true), "NotoNastaliqUrdu-Bold.ttf");
    EXPECT_EQ(FontFileName("", Script::Arabic, false), "NotoSansArabic-Regular.ttf");
    EXPECT_EQ(FontFileName("", Script::Devanagari, false), "NotoSansDevanagari-Regular.ttf");
    EXPECT_STREQ(ScriptTag(Script::Urdu), "Arab");
    EXPECT_STREQ(ScriptTag(Script::Devanagari), "Deva");
}

}  // namespace
}  // namespace host

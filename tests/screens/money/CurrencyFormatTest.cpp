/*
 * Checks how coin amounts become money text in each language, and how a stored on-off flag is read
 * and written. An amount is multiplied by the language's rate as a float, cut toward zero and
 * grouped in thousands; the reward mode adds the symbol and, in some languages, two decimals.
 * Format works with the current language, which is global, while FormatFor is given language and
 * mode and needs no setup. The flag tests swap the preferences behind PlayerData and put null back
 * afterwards.
 */
#include <gtest/gtest.h>

#include <string>

#include "config/I18NManager.h"
#include "config/LanguageType.h"
#include "framework/data/PlayerData.h"
#include "host/core/Log.h"
#include "host/device/Preferences.h"
#include "screens/money/CurrencyFormat.h"
#include "sdk/tracking/SdkManager.h"

namespace {

using Screens::Money::CurrencyFormat;
using Tessora::Cfg::I18NManager;
using Tessora::Cfg::LanguageType;

// The texts expected for 0, -150, 2000 and 1,000,000 coins. The last column gives the rate away:
// 50,000 for US means 0.05 per coin, 800,000,000 for ID means 800.
struct LanguageCase {
    LanguageType language;
    const char* zero;
    // Tells cutting from rounding down: at the US rate -150 coins are -7.5, shown as -7, where
    // rounding down would give -8.
    const char* negative150;
    const char* coins2000;
    const char* million;
};

// With the reward mode off: never a symbol, always a whole number with group
// separators, the fraction cut off toward zero.
const LanguageCase kLanguages[] = {
    {LanguageType::US, "0", "-7", "100", "50,000"},
    {LanguageType::PH, "0", "-420", "5,600", "2,800,000"},
    {LanguageType::ID, "0", "-120,000", "1,600,000", "800,000,000"},
    {LanguageType::BR, "0", "-37", "500", "250,000"},
    {LanguageType::RU, "0", "-750", "10,000", "5,000,000"},
    {LanguageType::MX, "0", "-150", "2,000", "1,000,000"},
    {LanguageType::IN, "0", "-600", "8,000", "4,000,000"},
    {LanguageType::PK, "0", "-2,100", "28,000", "14,000,000"},
    {LanguageType::TH, "0", "-262", "3,500", "1,750,000"},
    {LanguageType::VN, "0", "-180,000", "2,400,000", "1,200,000,000"},
    {LanguageType::EG, "0", "-232", "3,100", "1,550,000"},
    {LanguageType::BD, "0", "-825", "11,000", "5,500,000"},
    {LanguageType::NG, "0", "-5,850", "78,000", "39,000,000"},
    {LanguageType::MY, "0", "-37", "500", "250,000"},
};

class CurrencyFormatTest : public ::testing::Test {
  protected:
    // The current language is global, so without this a language set here would carry over into
    // the next test.
    void TearDown() override { I18NManager::ResetForTests(); }
};

TEST_F(CurrencyFormatTest, EveryLanguageShowsWholeLocalMoneyWithoutASymbol) {
    // The table holds only with the reward mode off, and Format has no argument for it, so the
    // test stops here if the mode is on.
    ASSERT_FALSE(Tessora::Sdk::SdkManager::IsRewardMode());
    for (const LanguageCase& c : kLanguages) {
        SCOPED_TRACE(std::string(Tessora::Cfg::LanguageTypeName(c.language)));
        I18NManager::SetCurrent(c.language);
        // No decimals are shown in this mode, so the flag must make no difference.
        for (bool whole : {false, true}) {
            EXPECT_EQ(CurrencyFormat::Format(0, whole), c.zero);
            EXPECT_EQ(CurrencyFormat::Format(-150, whole), c.negative150);
            EXPECT_EQ(CurrencyFormat::Format(2000, whole), c.coins2000);
            EXPECT_EQ(CurrencyFormat::Format(1'000'000, whole), c.million);
        }
    }
}

TEST_F(CurrencyFormatTest, EveryLanguageOfTheGameHasACurrency) {
    // Walks the game's own country list, so a country added without a currency row fails here and
    // prints its code.
    for (std::string_view code : Tessora::Cfg::kCountryCodes)
        EXPECT_TRUE(CurrencyFormat::RowOf(Tessora::Cfg::LanguageOfCountry(code)).has_value())
            << code;
    EXPECT_FALSE(CurrencyFormat::RowOf(LanguageType::DE).has_value());
    EXPECT_FALSE(CurrencyFormat::RowOf(LanguageType::None).has_value());
}

TEST_F(CurrencyFormatTest, TheRateIsAppliedInSinglePrecision) {
    // 123456789 coins are 123456792 as a float; 800 times that, rounded to a
    // float, is 98765430784 rather than the exact 98765431200.
    EXPECT_EQ(CurrencyFormat::FormatFor(123'456'789, false, LanguageType::ID, false),
              "98,765,430,784");
    // As a float the product is 6172839.5, which is cut, not rounded, to 6,172,839.
    EXPECT_EQ(CurrencyFormat::FormatFor(123'456'789, false, LanguageType::US, false), "6,172,839");
    // Far past the 64-bit range once converted: still its digits, no overflow.
    EXPECT_EQ(CurrencyFormat::FormatFor(INT64_MAX, false, LanguageType::VN, false),
              "11,068,046,444,225,730,969,600");
    // INT64_MAX rounds up to 2^63 as a float and INT64_MIN is exactly -2^63, so both give the same
    // digits after the rate of 1200.
    EXPECT_EQ(CurrencyFormat::FormatFor(INT64_MIN, false, LanguageType::VN, false),
              "-11,068,046,444,225,730,969,600");
}

TEST_F(CurrencyFormatTest, AFractionBelowOneUnitShowsAsZeroWithoutASign) {
    // At 0.05 per coin, -1 comes to -0.05 and must lose its minus along with its fraction. 19
    // coins are 0.95, still 0, and 20 are the first to make a whole unit.
    EXPECT_EQ(CurrencyFormat::FormatFor(-1, false, LanguageType::US, false), "0");
    EXPECT_EQ(CurrencyFormat::FormatFor(19, false, LanguageType::US, false), "0");
    EXPECT_EQ(CurrencyFormat::FormatFor(20, false, LanguageType::US, false), "1");
    EXPECT_EQ(CurrencyFormat::FormatFor(-20, false, LanguageType::US, false), "-1");
}

TEST_F(CurrencyFormatTest, TheRewardModeShowsTheSymbolAndDecimalsWhereTheyBelong) {
    struct Case {
        LanguageType language;
        int64_t amount;
        bool whole;
        const char* text;
    };
    const Case cases[] = {
        {LanguageType::US, 2000, false, "$100.00"},
        {LanguageType::US, 2001, false, "$100.05"},
        {LanguageType::US, 2001, true, "$100"},
        {LanguageType::US, -150, false, "$-7.50"},
        {LanguageType::BR, 123, false, "R$30.75"},
        {LanguageType::MY, 10'000'000, false, "RM2,500,000.00"},
        {LanguageType::TH, 3, false, "\u0E3F5.25"},
        {LanguageType::EG, 2000, false, "E\u00A33,100.00"},
        // Whole-number languages never show decimals.
        {LanguageType::PH, 2001, false, "\u20B15,602"},
        {LanguageType::ID, 2000, false, "Rp1,600,000"},
        {LanguageType::VN, 1, false, "\u20AB1,200"},
        {LanguageType::NG, 2000, false, "\u20A678,000"},
        {LanguageType::BD, 2000, false, "\u09F311,000"},
        {LanguageType::RU, 2000, false, "\u20BD10,000"},
        {LanguageType::IN, 2000, false, "\u20B98,000"},
        {LanguageType::PK, 2000, false, "Rs28,000"},
        {LanguageType::MX, 2000, false, "$2,000"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CurrencyFormat::FormatFor(c.amount, c.whole, c.language, true), c.text)
            << Tessora::Cfg::LanguageTypeName(c.language) << " " << c.amount;
}

TEST_F(CurrencyFormatTest, ALanguageWithoutACurrencyIsShownAsUsAndSaysSo) {
    host::log::Capture capture;
    // The fallback uses the US rate, 2000 times 0.05, and in the reward mode the US symbol and
    // decimals as well.
    EXPECT_EQ(CurrencyFormat::FormatFor(2000, false, LanguageType::DE, false), "100");
    EXPECT_EQ(CurrencyFormat::FormatFor(2000, false, LanguageType::None, true), "$100.00");
    EXPECT_TRUE(capture.Contains(host::log::Level::Warning, "no currency for language DE"));
}

TEST(FixGetCashTest, TheStoredFlagIsSetOnlyByOne) {
    host::MemoryPreferences prefs;
    Tessora::PlayerData::SetPreferences(&prefs);
    EXPECT_FALSE(CurrencyFormat::GetFixGetCash());
    CurrencyFormat::SetFixGetCash(true);
    // The default of -1 tells a key that was never written from a stored 0.
    EXPECT_EQ(prefs.GetInt("ISFixGetCash", -1), 1);
    EXPECT_TRUE(CurrencyFormat::GetFixGetCash());
    CurrencyFormat::SetFixGetCash(false);
    EXPECT_EQ(prefs.GetInt("ISFixGetCash", -1), 0);
    EXPECT_FALSE(CurrencyFormat::GetFixGetCash());
    // Being non-zero is not enough: a stored 2 must read as unset.
    prefs.SetInt("ISFixGetCash", 2);
    EXPECT_FALSE(CurrencyFormat::GetFixGetCash());
    // prefs is a local, so PlayerData has to let go of it before the test returns.
    Tessora::PlayerData::SetPreferences(nullptr);
}

TEST(FixGetCashTest, WithoutAStoreTheFlagReadsUnsetAndAWriteIsLogged) {
    Tessora::PlayerData::SetPreferences(nullptr);
    host::log::Capture capture;
    // With no store the value is lost: the flag still reads false, and the logged error names the
    // key.
    CurrencyFormat::SetFixGetCash(true);
    EXPECT_FALSE(CurrencyFormat::GetFixGetCash());
    EXPECT_TRUE(capture.Contains(host::log::Level::Error, "ISFixGetCash"));
}

}  // namespace

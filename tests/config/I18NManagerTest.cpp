/*
 * Follows a language change through I18NManager, from a country code to the text GetValue returns.
 * The code becomes a LanguageType, LanguageDataLoader fills the key-to-text map from that
 * language's column of I18NCfg, and UpdateLanguage raises EventOnUpdateLanguage once no fill is
 * counted as running. Tests that need texts write a small JSON table or call Set, drive the
 * pending work with Finish and then read the results. The manager's state is static, so loops that
 * need a fresh start call ResetForTests in each round.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "config/CfgTables.h"
#include "config/I18NManager.h"
#include "config/LanguageDataLoader.h"
#include "config/LanguageType.h"
#include "config/LocalizationFixture.h"
#include "framework/core/Nectra.h"
#include "host/core/Log.h"

namespace {

using namespace Tessora::Cfg;
using cfgtest::LocalizationTest;
using host::log::Capture;
using host::log::Level;

// One key whose text in each column names the column.
constexpr const char* kColumnTable = R"({"_entryList": [
  {"_mKey": "Play", "_mType": "text", "_mEn": "en", "_mBr": "br", "_mId": "id", "_mMx": "mx",
   "_mRu": "ru", "_mIn": "in", "_mPh": "ph", "_mPk": "pk", "_mTh": "th", "_mVn": "vn",
   "_mEg": "eg", "_mNg": "ng", "_mBd": "bd", "_mMy": "my"}
]})";

struct CountryCase {
    const char* code;
    LanguageType language;
    const char* text;  // of the column the language reads
};

TEST_F(LocalizationTest, EachCountryCodeSelectsItsLanguageAndColumn) {
    WriteTable("I18NCfg", kColumnTable);
    const CountryCase cases[] = {
        {"PH", LanguageType::PH, "ph"},
        {"ID", LanguageType::ID, "id"},
        {"BR", LanguageType::BR, "br"},
        {"RU", LanguageType::RU, "ru"},
        {"MX", LanguageType::MX, "mx"},
        {"IN", LanguageType::IN, "in"},
        {"PK", LanguageType::PK, "pk"},
        {"TH", LanguageType::TH, "th"},
        {"VN", LanguageType::VN, "vn"},
        {"EG", LanguageType::EG, "eg"},
        {"BD", LanguageType::BD, "bd"},
        {"NG", LanguageType::NG, "ng"},
        {"MY", LanguageType::MY, "my"},
        // Codes compare exactly; every other one is US.
        {"US", LanguageType::US, "en"},
        {"us", LanguageType::US, "en"},
        {"", LanguageType::US, "en"},
        {"DE", LanguageType::US, "en"},
        {"FR", LanguageType::US, "en"},
        {"br", LanguageType::US, "en"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        // Several cases in a row end in US. Without the reset the second would count as the same
        // language, skip its fill and pass on the texts left by the first.
        I18NManager::ResetForTests();
        EXPECT_EQ(LanguageOfCountry(c.code), c.language);
        auto init = I18NManager::InitLanguage(c.code);
        ASSERT_TRUE(Finish(init));
        EXPECT_EQ(I18NManager::Current(), c.language);
        EXPECT_EQ(I18NManager::GetValue("Play"), c.text);
    }
}

// Requested and LastApplied keep what was asked for, while Current holds the language really used.
// Asking for DE gives Requested DE, Current US and LastApplied the number of DE, so Current alone
// can't tell whether a request was already handled.
TEST_F(LocalizationTest, DeAndNoneAreAskedForButUsIsPutInEffect) {
    for (LanguageType asked : {LanguageType::DE, LanguageType::None}) {
        I18NManager::ResetForTests();
        auto set = I18NManager::SetLanguage(asked);
        ASSERT_TRUE(Finish(set));
        EXPECT_EQ(I18NManager::Requested(), asked);
        EXPECT_EQ(I18NManager::Current(), LanguageType::US);
        EXPECT_EQ(I18NManager::LastApplied(), static_cast<int>(asked));
    }
}

TEST_F(LocalizationTest, TheSameLanguageTwiceIsAppliedOnce) {
    WriteTable("I18NCfg", kColumnTable);
    // Declared before the listener that captures it by reference, so it is destroyed after heard.
    bool languageEvent = false;
    auto heard = Tessora::Nectra::Listen(I18NManager::EventOnUpdateLanguage,
                                         [&](const Tessora::EventData&) { languageEvent = true; });
    Capture log;
    auto first = I18NManager::InitLanguage("BR");
    ASSERT_TRUE(Finish(first));
    // The count goes to 1 here and must still be 1 after the second call, which shows that a
    // repeated language doesn't start another fill.
    EXPECT_EQ(fills_, 1);
    EXPECT_TRUE(languageEvent);
    EXPECT_EQ(I18NManager::LastApplied(), static_cast<int>(LanguageType::BR));
    EXPECT_TRUE(log.Contains("i18n InitLanguage countryCode:BR"));
    EXPECT_FALSE(log.Contains("==same language==="));

    // Cleared so that the check below sees only an event raised by the second call.
    languageEvent = false;
    auto second = I18NManager::InitLanguage("BR");
    ASSERT_TRUE(Finish(second));
    EXPECT_EQ(fills_, 1);
    EXPECT_FALSE(languageEvent);
    EXPECT_TRUE(log.Contains("==same language==="));
}

TEST_F(LocalizationTest, OnlyFilipinoStoresTheLanguageId) {
    for (std::string_view code : kCountryCodes) {
        SCOPED_TRACE(std::string(code));
        I18NManager::ResetForTests();
        // The id stored for PH would otherwise still be there for the codes that follow it in
        // kCountryCodes.
        preferences_.DeleteAll();
        auto init = I18NManager::InitLanguage(std::string(code));
        ASSERT_TRUE(Finish(init));
        if (code == "PH") {
            // The default is 0, so a 1 can only come from a stored value.
            EXPECT_EQ(preferences_.GetInt(I18NManager::SorvikLanguageId, 0), 1);
        } else {
            EXPECT_FALSE(preferences_.HasKey(I18NManager::SorvikLanguageId));
        }
    }
}

// There is no reset between rounds: neighbouring codes give different languages, so none is
// skipped as a repeat. FR has no language of its own and reaches English through US.
TEST_F(LocalizationTest, TheSystemLanguageFollowsTheLanguageInEffect) {
    const std::pair<const char*, SystemLanguage> cases[] = {
        {"TH", SystemLanguage::Thai},       {"EG", SystemLanguage::Arabic},
        {"BR", SystemLanguage::Portuguese}, {"NG", SystemLanguage::English},
        {"FR", SystemLanguage::English},    {"PK", SystemLanguage::Urdu},
    };
    for (const auto& [code, system] : cases) {
        SCOPED_TRACE(code);
        auto init = I18NManager::InitLanguage(code);
        ASSERT_TRUE(Finish(init));
        EXPECT_EQ(Manager().CurSystemLanguage().Value(), system);
    }
}

TEST_F(LocalizationTest, AnEmptyCellGivesAnEmptyTextAndNoFallback) {
    WriteTable("I18NCfg", R"({"_entryList": [
      {"_mKey": "Play", "_mEn": "Play", "_mBr": ""},
      {"_mKey": "Retry", "_mEn": "Retry"}
    ]})");
    Capture log;
    auto init = I18NManager::InitLanguage("BR");
    ASSERT_TRUE(Finish(init));
    // Both keys are in the map with an empty text, so GetValue finds them: it neither warns nor
    // falls back to the key or to the _mEn text.
    EXPECT_EQ(I18NManager::GetValue("Play"), "");
    EXPECT_EQ(I18NManager::GetValue("Retry"), "");  // an absent cell is empty too
    EXPECT_FALSE(log.Contains("key not found"));
}

TEST_F(LocalizationTest, AMissingKeyGivesTheKeyWithAWarning) {
    I18NManager::Set("Play", "Jogar");
    Capture log;
    EXPECT_EQ(I18NManager::GetValue("Play"), "Jogar");
    // Counted before the next lookup, because that one does add a warning.
    EXPECT_EQ(log.Count(Level::Warning), 0u);
    EXPECT_EQ(I18NManager::GetValue("Ads loading failed, Please try again later."),
              "Ads loading failed, Please try again later.");
    EXPECT_TRUE(log.Contains(
        Level::Warning,
        "I18NManager GetValue key not found:Ads loading failed, Please try again later."));
}

// No table is written here. The fill is still counted and still ends, with LoadingCount back at 0,
// so a missing table can't leave UpdateLanguage waiting.
TEST_F(LocalizationTest, WithoutTheTableTheTextsStayEmptyAndKeysShow) {
    Capture log;
    auto init = I18NManager::InitLanguage("RU");
    ASSERT_TRUE(Finish(init));
    EXPECT_EQ(fills_, 1);
    EXPECT_TRUE(I18NManager::Texts().empty());
    EXPECT_EQ(I18NManager::LoadingCount(), 0);
    EXPECT_TRUE(log.Contains(Level::Error, "No Language Cfg Asset of I18NCfg"));
    EXPECT_EQ(I18NManager::GetValue("Play"), "Play");
}

TEST_F(LocalizationTest, ALaterRowOfTheSameKeyWins) {
    WriteTable("I18NCfg", R"({"_entryList": [
      {"_mKey": "Play", "_mEn": "first"}, {"_mKey": "Play", "_mEn": "second"}
    ]})");
    // The rows have only _mEn cells, so this fill proves just that two rows make one key. US has
    // to be in effect before the second fill for their texts to be read: "first" is set, then
    // replaced by "second".
    LanguageDataLoader::InitLanguageData();
    EXPECT_EQ(I18NManager::Texts().size(), 1u);
    I18NManager::SetCurrent(LanguageType::US);
    LanguageDataLoader::InitLanguageData();
    EXPECT_EQ(I18NManager::GetValue("Play"), "second");
}

TEST_F(LocalizationTest, AThrowingRowIsLoggedAndTheFillGoesOnAndEnds) {
    WriteTable("I18NCfg", R"({"_entryList": [
      {"_mKey": "a", "_mEn": "A"}, {"_mKey": "b", "_mEn": "B"}, {"_mKey": "c", "_mEn": "C"},
      {"_mKey": "d", "_mEn": "D"}
    ]})");
    auto table = Manager().GetCfg<I18NCfg>();
    ASSERT_NE(table, nullptr);
    Capture log;
    std::vector<std::string> set;
    // The callback takes the place of the usual store. Row a is kept, b and c throw, and d is
    // still reached, so two of the four rows count as done and set ends as A, D.
    const size_t done = LanguageDataLoader::Fill(
        *table, LanguageType::US, [&](const std::string& key, const std::string& text) {
            // The fill counts itself as running for as long as it hands out rows.
            EXPECT_EQ(I18NManager::LoadingCount(), 1);
            if (key == "b")
                throw std::runtime_error("no room");
            // Catching std::exception alone would let this one end the fill before row d.
            if (key == "c")
                throw 7;  // not even an exception type
            set.push_back(text);
        });
    EXPECT_EQ(done, 2u);
    EXPECT_EQ(set, (std::vector<std::string>{"A", "D"}));
    // The count has to drop after throwing rows too, since UpdateLanguage waits while it is above
    // 0.
    EXPECT_EQ(I18NManager::LoadingCount(), 0);
    EXPECT_TRUE(log.Contains(Level::Error, "I18N error:b"));
    EXPECT_TRUE(log.Contains(Level::Error, "I18N error:c"));

    // Nothing is left waiting for the fill.
    auto update = I18NManager::UpdateLanguage();
    EXPECT_TRUE(Finish(update, 2));
}

TEST_F(LocalizationTest, ARowOfAnotherTableIsSkippedAndTheRestLoads) {
    WriteTable("I18NCfg", R"({"_entryList": [{"_mKey": "a", "_mBr": "A"}]})");
    auto table = Manager().GetCfg<I18NCfg>();
    ASSERT_NE(table, nullptr);
    // GetCfg gave the table the loader reads as well, so rows added here take part in the next
    // fill. The rows are then a, null, z. The null one has no key to report, which is why the
    // message looked for below ends at the colon.
    table->AddEntry(std::make_shared<TxMultilingualCfgEntry>());  // appended as a null row
    auto late = std::make_shared<I18NCfgEntry>();
    late->_mKey = "z";
    late->_mBr = "Z";
    table->AddEntry(late);
    Capture log;
    LanguageDataLoader::InitLanguageData();
    EXPECT_TRUE(log.Contains(Level::Error, "I18N error:"));
    EXPECT_EQ(I18NManager::GetValue("a"), "A");
    EXPECT_EQ(I18NManager::GetValue("z"), "Z");
    EXPECT_EQ(I18NManager::LoadingCount(), 0);
}

TEST_F(LocalizationTest, UpdateLanguageWaitsForFillsInProgress) {
    bool languageEvent = false;
    auto heard = Tessora::Nectra::Listen(I18NManager::EventOnUpdateLanguage,
                                         [&](const Tessora::EventData&) { languageEvent = true; });
    // Set by hand to act as a fill that is still running, without loading a table.
    I18NManager::SetLoadingCount(1);
    auto update = I18NManager::UpdateLanguage();
    // The update must stay pending and raise no event, or listeners would refresh from a
    // half-filled map. The same update object is driven on below once the count is 0.
    EXPECT_FALSE(Finish(update, 3));
    EXPECT_FALSE(languageEvent);
    I18NManager::SetLoadingCount(0);
    EXPECT_TRUE(Finish(update, 2));
    EXPECT_TRUE(languageEvent);
}

}  // namespace

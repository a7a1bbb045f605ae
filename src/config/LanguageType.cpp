/*
 * Maps each game language to its name, text column and system language through one table. The
 * column and system lookups first reduce the language with EffectiveLanguage, so values without a
 * language of their own act as US, while the name lookup reads the row directly.
 */
#include "config/LanguageType.h"

#include "config/CfgTables.h"

namespace Tessora::Cfg {

namespace {

// The column is a pointer to member: it names a field of I18NCfgEntry and is applied to a concrete
// row in TextColumnOf.
struct LanguageRow {
    LanguageType language;
    std::string_view name;
    std::string I18NCfgEntry::*column;
    SystemLanguage system;
};

// One row per language, in enumeration order.
constexpr std::array<LanguageRow, 16> kLanguages = {{
    {LanguageType::US, "US", &I18NCfgEntry::_mEn, SystemLanguage::English},
    {LanguageType::PH, "PH", &I18NCfgEntry::_mPh, SystemLanguage::Filipino},
    {LanguageType::ID, "ID", &I18NCfgEntry::_mId, SystemLanguage::Indonesian},
    {LanguageType::BR, "BR", &I18NCfgEntry::_mBr, SystemLanguage::Portuguese},
    {LanguageType::RU, "RU", &I18NCfgEntry::_mRu, SystemLanguage::Russian},
    {LanguageType::DE, "DE", &I18NCfgEntry::_mEn, SystemLanguage::English},
    {LanguageType::MX, "MX", &I18NCfgEntry::_mMx, SystemLanguage::Spanish},
    {LanguageType::IN, "IN", &I18NCfgEntry::_mIn, SystemLanguage::Hindi},
    {LanguageType::PK, "PK", &I18NCfgEntry::_mPk, SystemLanguage::Urdu},
    {LanguageType::TH, "TH", &I18NCfgEntry::_mTh, SystemLanguage::Thai},
    {LanguageType::VN, "VN", &I18NCfgEntry::_mVn, SystemLanguage::Vietnamese},
    {LanguageType::EG, "EG", &I18NCfgEntry::_mEg, SystemLanguage::Arabic},
    {LanguageType::BD, "BD", &I18NCfgEntry::_mBd, SystemLanguage::Bengali},
    {LanguageType::NG, "NG", &I18NCfgEntry::_mNg, SystemLanguage::English},
    {LanguageType::MY, "MY", &I18NCfgEntry::_mMy, SystemLanguage::Malay},
    {LanguageType::None, "None", &I18NCfgEntry::_mEn, SystemLanguage::English},
}};

// The value is the index, so rows must stay in enumerator order. A negative value turns into a
// huge size_t and, like 16 and above, gets the US row.
const LanguageRow& RowOf(LanguageType language) {
    const auto index = static_cast<size_t>(language);
    return index < kLanguages.size() ? kLanguages[index] : kLanguages[0];
}

// False for US too, since callers answer US whenever this is false.
bool HasOwnLanguage(LanguageType language) {
    return language != LanguageType::US && language != LanguageType::DE &&
           language != LanguageType::None && static_cast<size_t>(language) < kLanguages.size();
}

}  // namespace

std::string_view LanguageTypeName(LanguageType language) {
    return RowOf(language).name;
}

LanguageType LanguageOfCountry(std::string_view countryCode) {
    // "DE" and "None" match a row name but fail the first test, so they end at US.
    for (const auto& row : kLanguages)
        if (HasOwnLanguage(row.language) && row.name == countryCode)
            return row.language;
    return LanguageType::US;
}

LanguageType EffectiveLanguage(LanguageType requested) {
    return HasOwnLanguage(requested) ? requested : LanguageType::US;
}

const std::string& TextColumnOf(const I18NCfgEntry& row, LanguageType language) {
    // The reference points into `row` and is valid only while that entry lives.
    return row.*(RowOf(EffectiveLanguage(language)).column);
}

SystemLanguage SystemLanguageOf(LanguageType language) {
    return RowOf(EffectiveLanguage(language)).system;
}

}  // namespace Tessora::Cfg

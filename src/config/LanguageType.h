#pragma once

#include <array>
#include <string>
#include <string_view>

#include "config/SystemLanguage.h"

namespace Tessora::Cfg {

class I18NCfgEntry;

// The game's languages, one per country it is published in. It picks the
// text column and the currency. DE and None are never in effect.
enum class LanguageType {
    US = 0,
    PH = 1,
    ID = 2,
    BR = 3,
    RU = 4,
    DE = 5,
    MX = 6,
    IN = 7,
    PK = 8,
    TH = 9,
    VN = 10,
    EG = 11,
    BD = 12,
    NG = 13,
    MY = 14,
    None = 15,
};

// The country codes the game has a language for, upper case: US and the
// thirteen that select a language of their own.
inline constexpr std::array<std::string_view, 14> kCountryCodes = {
    "US", "PH", "ID", "BR", "RU", "MX", "IN", "PK", "TH", "VN", "EG", "BD", "NG", "MY"};

// "US", "PH", ... "None".
std::string_view LanguageTypeName(LanguageType language);

// The language of a two-letter country code, compared exactly (upper case);
// every other code, the empty one included, gives US.
LanguageType LanguageOfCountry(std::string_view countryCode);

// The language that is put in effect when `requested` is asked for: itself
// for the thirteen country languages, US for US, DE, None and anything else.
LanguageType EffectiveLanguage(LanguageType requested);

// The cell of `row` in the text column of `language` (the English one for
// every language without a column of its own).
const std::string& TextColumnOf(const I18NCfgEntry& row, LanguageType language);

// The system language the config tables and the language fonts follow while
// `language` is in effect.
SystemLanguage SystemLanguageOf(LanguageType language);

}  // namespace Tessora::Cfg

#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "config/LanguageType.h"

namespace Screens::Money {

// One country's money: the symbol and how many local units 100 coins are worth.
struct CurrencyRow {
    Tessora::Cfg::LanguageType language;
    std::string_view symbol;
    int rate;
};

// Coins shown as local money for the language in effect.
struct CurrencyFormat {
    // Stored flag of the cash-out module: 1 = set.
    static constexpr std::string_view kFixGetCashKey = "ISFixGetCash";

    // Coins -> local-currency text for the current language. The symbol is
    // shown only in the cash-out reward mode; outside it the text is always
    // a whole number with group separators.
    static std::string Format(int64_t amount, bool wholeNumber);
    static bool GetFixGetCash();  // stored "ISFixGetCash" == 1
    static void SetFixGetCash(bool set);

    // The row of `language`; none for DE and None, which are never in effect.
    static std::optional<CurrencyRow> RowOf(Tessora::Cfg::LanguageType language);
    // Languages whose money is never shown with decimals.
    static bool IsWholeNumberLanguage(Tessora::Cfg::LanguageType language);
    // Format for a given language and reward mode. A language without a row
    // is formatted as US.
    static std::string FormatFor(int64_t amount, bool wholeNumber,
                                 Tessora::Cfg::LanguageType language, bool rewardMode);
};

// `value` truncated toward zero, with "," between groups of three digits
// ("-1,234,567"); no minus sign when the integer part is 0.
std::string GroupedWholeNumber(float value);
// `value` to two decimals with "," group separators ("1,234.50").
std::string GroupedTwoDecimals(float value);

}  // namespace Screens::Money

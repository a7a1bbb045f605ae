#include "screens/money/CurrencyFormat.h"

#include <fmt/format.h>

#include <array>
#include <cmath>

#include "config/I18NManager.h"
#include "framework/data/PlayerData.h"
#include "host/core/Log.h"
#include "host/device/Preferences.h"
#include "sdk/tracking/SdkManager.h"

namespace Screens::Money {

namespace {

using Tessora::Cfg::LanguageType;

constexpr std::array<CurrencyRow, 14> kRows = {{
    {LanguageType::US, "$", 5},
    {LanguageType::PH, "\u20B1", 280},
    {LanguageType::ID, "Rp", 80000},
    {LanguageType::BR, "R$", 25},
    {LanguageType::RU, "\u20BD", 500},
    {LanguageType::MX, "$", 100},
    {LanguageType::IN, "\u20B9", 400},
    {LanguageType::PK, "Rs", 1400},
    {LanguageType::TH, "\u0E3F", 175},
    {LanguageType::VN, "\u20AB", 120000},
    {LanguageType::EG, "E\u00A3", 155},
    {LanguageType::BD, "\u09F3", 550},
    {LanguageType::NG, "\u20A6", 3900},
    {LanguageType::MY, "RM", 25},
}};

constexpr std::array<LanguageType, 9> kWholeNumberLanguages = {
    LanguageType::PH, LanguageType::ID, LanguageType::RU, LanguageType::MX, LanguageType::IN,
    LanguageType::PK, LanguageType::VN, LanguageType::BD, LanguageType::NG};

// "1234567" -> "1,234,567"; `digits` holds digits only.
std::string Grouped(std::string_view digits) {
    std::string out;
    out.reserve(digits.size() + digits.size() / 3);
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0)
            out += ',';
        out += digits[i];
    }
    return out;
}

}  // namespace

std::string GroupedWholeNumber(float value) {
    if (!std::isfinite(value))
        return "0";
    // Through the float's exact value, so amounts past the 64-bit range
    // still print their digits instead of overflowing a conversion.
    const double whole = std::trunc(static_cast<double>(value));
    if (whole == 0)
        return "0";
    const std::string digits = fmt::format("{:.0f}", std::fabs(whole));
    return std::string(whole < 0 ? "-" : "").append(Grouped(digits));
}

std::string GroupedTwoDecimals(float value) {
    if (!std::isfinite(value))
        return "0.00";
    std::string text = fmt::format("{:.2f}", std::fabs(static_cast<double>(value)));
    const size_t point = text.find('.');
    const bool zero = text.find_first_not_of("0.") == std::string::npos;
    return std::string(value < 0 && !zero ? "-" : "")
        .append(Grouped(std::string_view(text).substr(0, point)))
        .append(text, point);
}

std::optional<CurrencyRow> CurrencyFormat::RowOf(LanguageType language) {
    for (const CurrencyRow& row : kRows)
        if (row.language == language)
            return row;
    return std::nullopt;
}

bool CurrencyFormat::IsWholeNumberLanguage(LanguageType language) {
    for (LanguageType whole : kWholeNumberLanguages)
        if (whole == language)
            return true;
    return false;
}

std::string CurrencyFormat::FormatFor(int64_t amount, bool wholeNumber, LanguageType language,
                                      bool rewardMode) {
    std::optional<CurrencyRow> row = RowOf(language);
    if (!row) {
        host::log::Warning("CurrencyFormat: no currency for language {}; formatting as US",
                           Tessora::Cfg::LanguageTypeName(language));
        row = RowOf(LanguageType::US);
    }
    const bool whole = wholeNumber || IsWholeNumberLanguage(row->language);
    // In single precision, as the rates were always applied.
    const float value = static_cast<float>(row->rate) / 100.0f * static_cast<float>(amount);
    const std::string symbol = rewardMode ? std::string(row->symbol) : std::string();
    if (whole || !rewardMode)
        return symbol + GroupedWholeNumber(value);
    return symbol + GroupedTwoDecimals(value);
}

std::string CurrencyFormat::Format(int64_t amount, bool wholeNumber) {
    return FormatFor(amount, wholeNumber, Tessora::Cfg::I18NManager::Current(),
                     Tessora::Sdk::SdkManager::IsRewardMode());
}

bool CurrencyFormat::GetFixGetCash() {
    host::Preferences* preferences = Tessora::PlayerData::Preferences();
    return preferences && preferences->GetInt(kFixGetCashKey, 0) == 1;
}

void CurrencyFormat::SetFixGetCash(bool set) {
    host::Preferences* preferences = Tessora::PlayerData::Preferences();
    if (!preferences) {
        host::log::Error("CurrencyFormat: no preferences store to write '{}'; the flag stays unset",
                         kFixGetCashKey);
        return;
    }
    preferences->SetInt(kFixGetCashKey, set ? 1 : 0);
}

}  // namespace Screens::Money

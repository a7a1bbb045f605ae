/*
 * Gives the system languages and the fixed text name of each, which other code joins into asset
 * paths such as the language font folder.
 */
#pragma once

#include <string_view>

namespace Tessora::Cfg {

// The language the config tables are told about. Its name is part of the
// companion asset paths ("I18NCfg_English"), so the names are fixed.
enum class SystemLanguage {
    English,
    Portuguese,
    Indonesian,
    Spanish,
    Russian,
    // The game's language table has no row with this value: its DE row uses English.
    German,
    Hindi,
    Filipino,
    Urdu,
    Thai,
    Vietnamese,
    Arabic,
    Bengali,
    Malay,
    ChineseSimplified,
    Unknown,
};

// The names are string literals, so the returned view stays valid for the whole program.
constexpr std::string_view LanguageName(SystemLanguage language) {
    switch (language) {
        case SystemLanguage::English:
            return "English";
        case SystemLanguage::Portuguese:
            return "Portuguese";
        case SystemLanguage::Indonesian:
            return "Indonesian";
        case SystemLanguage::Spanish:
            return "Spanish";
        case SystemLanguage::Russian:
            return "Russian";
        case SystemLanguage::German:
            return "German";
        case SystemLanguage::Hindi:
            return "Hindi";
        case SystemLanguage::Filipino:
            return "Filipino";
        case SystemLanguage::Urdu:
            return "Urdu";
        case SystemLanguage::Thai:
            return "Thai";
        case SystemLanguage::Vietnamese:
            return "Vietnamese";
        case SystemLanguage::Arabic:
            return "Arabic";
        case SystemLanguage::Bengali:
            return "Bengali";
        case SystemLanguage::Malay:
            return "Malay";
        case SystemLanguage::ChineseSimplified:
            return "ChineseSimplified";
        // Leaves the switch to share the final return with values outside the enumeration. With no
        // default label, compilers can warn when a new enumerator lacks a case.
        case SystemLanguage::Unknown:
            break;
    }
    return "Unknown";
}

}  // namespace Tessora::Cfg

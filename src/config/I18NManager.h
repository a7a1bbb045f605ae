#pragma once

#include <map>
#include <string>
#include <string_view>

#include "config/LanguageType.h"
#include "host/core/Task.h"

namespace Tessora::Cfg {

// The language in effect and its texts, by key (the English wording for
// texts fixed in code). Static, main thread only; the texts live for the
// process.
class I18NManager {
  public:
    // Published with no arguments: the texts are to be filled for the new
    // language (the handler runs LanguageDataLoader::InitLanguageData), and,
    // once they are, the language has changed.
    static constexpr std::string_view EventOnUpdateCfg = "EventOnUpdateCfg";
    static constexpr std::string_view EventOnUpdateLanguage = "EventOnUpdateLanguage";
    // Stored preference set to 1 once the Filipino language was chosen.
    static constexpr std::string_view SorvikLanguageId = "SorvikLanguageId";

    // The language of a stored country code (see LanguageOfCountry), set.
    static host::Task<void> InitLanguage(std::string countryCode);
    // Puts `type` in effect unless it is the one applied last: the config
    // manager's system language follows it, the texts are refilled, and every
    // language observer refreshes.
    static host::Task<void> SetLanguage(LanguageType type);
    // Waits (a frame at a time) until no fill of the texts is in progress,
    // refreshes every live language observer, then publishes
    // EventOnUpdateLanguage.
    static host::Task<void> UpdateLanguage();

    // The text of `key`; the key itself (with a warning) when there is none.
    static std::string GetValue(std::string_view key);
    static void Set(std::string key, std::string text);
    static const std::map<std::string, std::string, std::less<>>& Texts() { return texts; }

    static LanguageType Requested() { return requested; }
    static LanguageType Current() { return current; }
    static void SetCurrent(LanguageType language) { current = language; }
    // The last language whose change went through; -1 before any.
    static int LastApplied() { return lastApplied; }
    static int LoadingCount() { return loadingCount; }
    static void SetLoadingCount(int count) { loadingCount = count; }

    // Back to the state at start-up (tests).
    static void ResetForTests();

  private:
    static void StoreLanguageId(LanguageType type);
    static void FollowWithSystemLanguage(LanguageType language);

    static inline LanguageType requested = LanguageType::BR;
    static inline LanguageType current = LanguageType::BR;
    static inline int lastApplied = -1;
    static inline int loadingCount = 0;
    static inline std::map<std::string, std::string, std::less<>> texts;
};

}  // namespace Tessora::Cfg

#pragma once

#include <functional>
#include <string>

#include "config/LanguageType.h"

namespace Tessora::Cfg {

class I18NCfg;

// Fills I18NManager's texts from the I18NCfg table.
class LanguageDataLoader {
  public:
    // Where one row's text goes: I18NManager::Set in the game.
    using Setter = std::function<void(const std::string& key, const std::string& text)>;

    // Every row's text in the column of the language in effect, by its key;
    // nothing when there is no I18NCfg table. Runs on the main thread to the
    // end without waiting; run whenever I18NManager::EventOnUpdateCfg is
    // published.
    static void InitLanguageData();

    // The walk itself: the loading count is raised while it runs (and put
    // back however it ends); a row that cannot be set is logged with its key
    // and skipped; a later row of an existing key overwrites it. Returns the
    // number of rows set.
    static size_t Fill(const I18NCfg& table, LanguageType language, const Setter& set);
};

}  // namespace Tessora::Cfg

/*
 * Switches the game's language and serves its texts. SetLanguage records the new language, passes
 * it to the config manager, publishes EventOnUpdateCfg so that a handler refills the texts, and
 * then awaits UpdateLanguage, which refreshes the observers once no fill is running. All state is
 * static and unlocked, and LanguageDataLoader shares it through Current, Set and the loading
 * count.
 */
#include "config/I18NManager.h"

#include <exception>
#include <vector>

#include "config/CfgManager.h"
#include "config/ILanguageObserver.h"
#include "framework/core/EventHub.h"
#include "framework/core/Nectra.h"
#include "framework/data/PlayerData.h"
#include "host/core/Await.h"
#include "host/core/Component.h"
#include "host/core/Log.h"
#include "host/core/Node.h"
#include "host/core/Runtime.h"
#include "host/device/Preferences.h"

namespace Tessora::Cfg {

namespace {

// Every live component of the runtime's scene that refreshes on a language
// change, in tree order; inactive branches are left out.
std::vector<host::Weak<host::Component>> LiveObservers() {
    // Weak handles, because a Refresh may destroy components that are still waiting in this list.
    std::vector<host::Weak<host::Component>> observers;
    host::Runtime* runtime = host::Runtime::TryCurrent();
    if (!runtime)
        return observers;
    for (const auto& root : runtime->Roots()) {
        for (host::Component* component : root->GetComponentsInChildren<host::Component>())
            if (dynamic_cast<ILanguageObserver*>(component))
                observers.emplace_back(component);
    }
    return observers;
}

void PublishIfRunning(std::string_view event) {
    if (!EventHub::Instance()) {
        host::log::Warning("i18n: no event hub is running; {} is not published", event);
        return;
    }
    Nectra::Publish(event);
}

}  // namespace

host::Task<void> I18NManager::InitLanguage(std::string countryCode) {
    host::log::Info("i18n InitLanguage countryCode:{}", countryCode);
    const LanguageType language = LanguageOfCountry(countryCode);
    co_await SetLanguage(language);
}

host::Task<void> I18NManager::SetLanguage(LanguageType type) {
    // Compares with the language last asked for, not the one in effect, as EffectiveLanguage may
    // map one to another. Before any change lastApplied is -1, so a first request for BR goes
    // through although requested and current already hold BR.
    if (static_cast<int>(type) == lastApplied) {
        host::log::Info("==same language=== {} is in effect already; nothing changes",
                        LanguageTypeName(type));
        co_return;
    }
    requested = type;
    current = EffectiveLanguage(type);
    if (type == LanguageType::PH)
        StoreLanguageId(type);
    // Set before the first suspension: a second call with the same type made during the wait
    // returns at once, without waiting for the refresh.
    lastApplied = static_cast<int>(requested);
    host::log::Info("i18n language {} asked for, {} in effect", LanguageTypeName(requested),
                    LanguageTypeName(current));
    // Before the texts are filled, so the tables hear of the new language
    // first and the language fonts find the folder of the language in effect.
    FollowWithSystemLanguage(current);
    // The fill reads Current(), so current has to be assigned before this. InitLanguageData runs
    // to its end inside the handler, leaving the loading count where it was.
    PublishIfRunning(EventOnUpdateCfg);
    co_await UpdateLanguage();
}

host::Task<void> I18NManager::UpdateLanguage() {
    auto fillsDone = host::WaitUntil([] { return loadingCount == 0; });
    co_await fillsDone;
    for (const auto& weak : LiveObservers()) {
        host::Component* component = weak.Get();
        // An earlier Refresh in this loop may have destroyed the component or asked for its
        // destruction.
        if (!component || component->IsDestroyRequested())
            continue;
        try {
            dynamic_cast<ILanguageObserver&>(*component).Refresh();
        } catch (const std::exception& e) {
            host::log::Error("i18n: refreshing {} on '{}' threw: {}; the others still refresh",
                             component->TypeName(), component->Node().Name(), e.what());
        }
    }
    // Published even when some observers threw, so listeners still learn of the change.
    PublishIfRunning(EventOnUpdateLanguage);
}

std::string I18NManager::GetValue(std::string_view key) {
    // The map's transparent comparator lets find take the string_view without building a string.
    if (auto it = texts.find(key); it != texts.end())
        return it->second;
    host::log::Warning("I18NManager GetValue key not found:{} (the key itself is shown)", key);
    return std::string(key);
}

void I18NManager::Set(std::string key, std::string text) {
    // Replaces the text of an existing key. A refill goes through here row by row and does not
    // clear the map first.
    texts.insert_or_assign(std::move(key), std::move(text));
}

void I18NManager::ResetForTests() {
    // Resets only this class; the stored preference and the config manager's system language keep
    // their values.
    requested = LanguageType::BR;
    current = LanguageType::BR;
    lastApplied = -1;
    loadingCount = 0;
    texts.clear();
}

void I18NManager::StoreLanguageId(LanguageType type) {
    host::Preferences* preferences = Data::PlayerData::Preferences();
    if (!preferences) {
        host::log::Warning("i18n: no stored preferences; {} for language {} is not stored",
                           SorvikLanguageId, LanguageTypeName(type));
        return;
    }
    // The value is a plain marker; the type parameter is used only in the warning above.
    preferences->SetInt(SorvikLanguageId, 1);
}

void I18NManager::FollowWithSystemLanguage(LanguageType language) {
    CfgManager* manager = CfgManager::Instance();
    if (!manager)
        return;
    const SystemLanguage system = SystemLanguageOf(language);
    try {
        // Setting the value reaches CfgManager's subscription, which calls the language hook of
        // each cached table. An exception from there is caught here so that SetLanguage can go on
        // to publish and refresh.
        manager->CurSystemLanguage().SetValue(system);
    } catch (const std::exception& e) {
        host::log::Error(
            "i18n: telling the config tables and fonts of the system language {} threw: {}; the "
            "texts still change to {}",
            LanguageName(system), e.what(), LanguageTypeName(language));
    }
}

}  // namespace Tessora::Cfg

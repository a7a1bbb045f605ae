/*
 * Gives the event bus one shared vocabulary: compile-time text constants, with an array that lists
 * the same constants for code that has to walk over them. A constant can be passed straight to the
 * facade's Publish, Subscribe, Listen and their variants, which take the key as a string_view. The
 * views point at string literals, which live for the whole run, so a key may be stored without
 * copying its text. The struct has no state and needs no instance or set-up, so the keys can be
 * used before the framework is initialised.
 */
#pragma once

#include <array>
#include <string_view>

namespace Tessora {

// The well-known event keys. Publishers and subscribers meet only through
// these texts, so each constant is its own text.
struct EventNames {
    // Being static constexpr data members, the constants are implicitly inline, so this header can
    // be included from many source files without a separate definition. A misspelt constant name
    // fails to compile, while a misspelt literal at a call site would just be a key that no one
    // else uses.
    static constexpr std::string_view EventSystemVersionUpgrade = "EventSystemVersionUpgrade";
    static constexpr std::string_view EventOnlineConfigUpdate = "EventOnlineConfigUpdate";
    static constexpr std::string_view EventAbConfigUpdate = "EventAbConfigUpdate";
    // The line break falls between the name and its literal, so the key itself is one unbroken
    // text.
    static constexpr std::string_view EventOnSyncRenderWithRewardStatus =
        "EventOnSyncRenderWithRewardStatus";
    static constexpr std::string_view EventOnMediaChange = "EventOnMediaChange";
    static constexpr std::string_view EventMoneyUpdate = "EventMoneyUpdate";
    static constexpr std::string_view EventPropUpdate = "EventPropUpdate";
    // The prefixes are not uniform: keys here begin with Event, On, OnEvent, UI or Is. Code that
    // tries to recognise an event key by its prefix would miss some of them; All is the dependable
    // list.
    static constexpr std::string_view IsTixianSucess = "IsTixianSucess";
    static constexpr std::string_view EventTixianCountryCellSel = "EventTixianCountryCellSel";
    static constexpr std::string_view EventTixianCountryCodeCellSel =
        "EventTixianCountryCodeCellSel";
    // Differs from EventTixianSelCell below only in the order of its last two parts. They are two
    // keys, so a handler subscribed to one does not hear the other.
    static constexpr std::string_view EventTixianCellSel = "EventTixianCellSel";
    static constexpr std::string_view OnWithdrawalInfoChange = "OnWithdrawalInfoChange";
    static constexpr std::string_view EventLevelUpdate = "EventLevelUpdate";
    static constexpr std::string_view EventBestScoreUpdate = "EventBestScoreUpdate";
    static constexpr std::string_view EventItemUpdate = "EventItemUpdate";
    static constexpr std::string_view EventOnUpdateLanguage = "EventOnUpdateLanguage";
    static constexpr std::string_view OnPurchaseFailed = "OnPurchaseFailed";
    static constexpr std::string_view EventOnUpdateCfg = "EventOnUpdateCfg";
    static constexpr std::string_view OnLoginSucc = "OnLoginSucc";
    // The spelling is part of the key. Changing the literal also changes what any text written out
    // by hand elsewhere has to match, so rename the constant and its literal with that in mind.
    static constexpr std::string_view EventPaied = "EventPaied";
    static constexpr std::string_view EventOnMaxInit = "EventOnMaxInit";
    static constexpr std::string_view OnEventLoadGame = "OnEventLoadGame";
    static constexpr std::string_view EventTutorialNext = "EventTutorialNext";
    static constexpr std::string_view EventShowKSTX = "EventShowKSTX";
    static constexpr std::string_view EventTutorial = "EventTutorial";
    // This pair and EventPauseGame with EventContinueGame are separate keys, so publishing one
    // pair does not reach subscribers of the other.
    static constexpr std::string_view EventTutorialPause = "EventTutorialPause";
    static constexpr std::string_view EventTutorialContinue = "EventTutorialContinue";
    static constexpr std::string_view EventShowTixian = "EventShowTixian";
    static constexpr std::string_view EventShowKuaisuTixianTip = "EventShowKuaisuTixianTip";
    static constexpr std::string_view EventTixianTutorial = "EventTixianTutorial";
    static constexpr std::string_view EventTixianCommit = "EventTixianCommit";
    static constexpr std::string_view UITixianClose = "UITixianClose";
    static constexpr std::string_view EventTixianUpdate = "EventTixianUpdate";
    static constexpr std::string_view EventFirstAward = "EventFirstAward";
    static constexpr std::string_view OnEventTxAdSucc = "OnEventTxAdSucc";
    static constexpr std::string_view OnEventAdUpdate = "OnEventAdUpdate";
    static constexpr std::string_view EventTxAdCountUpdate = "EventTxAdCountUpdate";
    static constexpr std::string_view EventPauseGame = "EventPauseGame";
    static constexpr std::string_view EventContinueGame = "EventContinueGame";
    static constexpr std::string_view EventShowTxTip = "EventShowTxTip";
    static constexpr std::string_view EventTixianSelCell = "EventTixianSelCell";
    static constexpr std::string_view EventTixianSelPayType = "EventTixianSelPayType";
    static constexpr std::string_view OnNewGame = "OnNewGame";
    static constexpr std::string_view OnSkipLevel = "OnSkipLevel";
    static constexpr std::string_view OnTileMatch = "OnTileMatch";
    static constexpr std::string_view OnFuncUpdate = "OnFuncUpdate";
    static constexpr std::string_view EventPopUIShow = "EventPopUIShow";
    static constexpr std::string_view EventPopUIHide = "EventPopUIHide";
    // A third text beside EventContinueGame and EventTutorialContinue. Nothing here links the
    // three, so a subscriber interested in more than one has to name each, for example through the
    // Subscribe overload that takes a span of keys.
    static constexpr std::string_view EventGameResume = "EventGameResume";
    static constexpr std::string_view EventChangeBG = "EventChangeBG";
    static constexpr std::string_view EventRemainOnlyMoney = "EventRemainOnlyMoney";
    static constexpr std::string_view EventRemainRestore = "EventRemainRestore";
    static constexpr std::string_view EventRemainNone = "EventRemainNone";
    static constexpr std::string_view EventRestoreAll = "EventRestoreAll";
    // Ends in "Bg" where EventChangeBG ends in "BG". Comparing string_views is case-sensitive, so
    // take the constant instead of retyping the text.
    static constexpr std::string_view EventTileGmaeChangeBg = "EventTileGmaeChangeBg";
    static constexpr std::string_view EventUpdateCardFromTixianModuleToGame =
        "EventUpdateCardFromTixianModuleToGame";
    static constexpr std::string_view EventPaySuccessfully = "EventPaySuccessfully";
    static constexpr std::string_view EventZTOrderInform = "EventZTOrderInform";
    static constexpr std::string_view EventOpenUISubmitSucc = "EventOpenUISubmitSucc";
    static constexpr std::string_view EventFinishRequestTrueTixianOrder =
        "EventFinishRequestTrueTixianOrder";
    static constexpr std::string_view EventOnWebMsgArrive = "EventOnWebMsgArrive";
    static constexpr std::string_view EventCurrencyFly = "EventCurrencyFly";
    static constexpr std::string_view EventUIFirstAwardClose = "EventUIFirstAwardClose";
    static constexpr std::string_view OnTxAbUpdate = "OnTxAbUpdate";
    static constexpr std::string_view OnInteractiveAdUpdate = "OnInteractiveAdUpdate";
    // Not the same key as EventUIFirstAwardClose above: the text lacks the Event prefix, and the
    // two are listed separately in All.
    static constexpr std::string_view UIFirstAwardClose = "UIFirstAwardClose";
    static constexpr std::string_view EventBonusUpdate = "EventBonusUpdate";
    // A new constant has to be added in three places: here, in the list below and in the array's
    // size. With 68 as the size, a 69th entry fails to compile. Raising the size to 69 without
    // adding the entry does compile, and leaves an empty string_view as the last element.
    static constexpr std::string_view EventShowReview = "EventShowReview";

    // Every name, in declaration order.
    static constexpr std::array<std::string_view, 68> All = {
        EventSystemVersionUpgrade,
        EventOnlineConfigUpdate,
        EventAbConfigUpdate,
        EventOnSyncRenderWithRewardStatus,
        EventOnMediaChange,
        EventMoneyUpdate,
        EventPropUpdate,
        IsTixianSucess,
        EventTixianCountryCellSel,
        EventTixianCountryCodeCellSel,
        EventTixianCellSel,
        OnWithdrawalInfoChange,
        EventLevelUpdate,
        EventBestScoreUpdate,
        EventItemUpdate,
        EventOnUpdateLanguage,
        OnPurchaseFailed,
        EventOnUpdateCfg,
        OnLoginSucc,
        EventPaied,
        EventOnMaxInit,
        OnEventLoadGame,
        EventTutorialNext,
        EventShowKSTX,
        EventTutorial,
        EventTutorialPause,
        EventTutorialContinue,
        EventShowTixian,
        EventShowKuaisuTixianTip,
        EventTixianTutorial,
        EventTixianCommit,
        UITixianClose,
        EventTixianUpdate,
        EventFirstAward,
        OnEventTxAdSucc,
        OnEventAdUpdate,
        EventTxAdCountUpdate,
        EventPauseGame,
        EventContinueGame,
        EventShowTxTip,
        EventTixianSelCell,
        EventTixianSelPayType,
        OnNewGame,
        OnSkipLevel,
        OnTileMatch,
        OnFuncUpdate,
        EventPopUIShow,
        EventPopUIHide,
        EventGameResume,
        EventChangeBG,
        EventRemainOnlyMoney,
        EventRemainRestore,
        EventRemainNone,
        EventRestoreAll,
        EventTileGmaeChangeBg,
        EventUpdateCardFromTixianModuleToGame,
        EventPaySuccessfully,
        EventZTOrderInform,
        EventOpenUISubmitSucc,
        EventFinishRequestTrueTixianOrder,
        EventOnWebMsgArrive,
        EventCurrencyFly,
        EventUIFirstAwardClose,
        OnTxAbUpdate,
        OnInteractiveAdUpdate,
        UIFirstAwardClose,
        EventBonusUpdate,
        EventShowReview,
    };
};

}  // namespace Tessora

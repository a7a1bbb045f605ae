/*
 * Points PlayerData at a given store, calls its getters one after another and then takes the store
 * away again. The targets call it once they have put a damaged or odd store in place, so a crash
 * inside an accessor shows up as a failing input. Results are dropped, not judged; a target that
 * wants a value checked does that itself after the call.
 */
#pragma once

// Everything the game reads from its preferences: every player value through
// its typed accessor, and the game-play keys with their ranges.

#include "framework/data/PlayerData.h"
#include "host/device/Preferences.h"
#include "puzzle/services/GamePlayService.h"

namespace fuzzing {

// The level keys are read straight from the store passed in, while the player values go through
// PlayerData's static getters. Nothing here lists the accessors by itself, so a new one is covered
// only once its call is added.
inline void ReadEveryPreference(host::Preferences& preferences) {
    using Core::Services::GamePlay::GamePlayService;
    using Tessora::Data::PlayerData;
    // The getters take no store argument, so this has to come before the first of them. Only the
    // address is handed over; the caller still owns the store.
    PlayerData::SetPreferences(&preferences);
    (void)preferences.GetIntInRange(GamePlayService::kLastLevelKey, 1, 1,
                                    GamePlayService::kMaxLevelNumber);
    (void)preferences.GetInt(GamePlayService::kLevelAttemptCountKey);
    (void)PlayerData::GetAAUserVersion();
    (void)PlayerData::GetAdAmount();
    (void)PlayerData::GetAdgroupName();
    (void)PlayerData::GetCampaign();
    (void)PlayerData::GetCampaignId();
    (void)PlayerData::GetCountry();
    (void)PlayerData::GetCreativeName();
    (void)PlayerData::GetEnterTxCount();
    (void)PlayerData::GetFirstPayTime();
    (void)PlayerData::GetFirstSubmittedTime();
    (void)PlayerData::GetGetTipCoushOutMoney();
    (void)PlayerData::GetGoogleAdid();
    (void)PlayerData::GetHasServiceConfirmCountryCode();
    (void)PlayerData::GetIntCount();
    (void)PlayerData::GetInteractiveOpenDelayHour();
    (void)PlayerData::GetIsAbNewPrice();
    (void)PlayerData::GetIsAttOpened();
    (void)PlayerData::GetIsConsume();
    (void)PlayerData::GetIsLowEcpm();
    (void)PlayerData::GetIsPay();
    (void)PlayerData::GetIsShield();
    (void)PlayerData::GetIsShowReview();
    (void)PlayerData::GetIsSimulator();
    (void)PlayerData::GetIsVpn();
    (void)PlayerData::GetJlkgLowEcpm();
    (void)PlayerData::GetJlkgNature();
    (void)PlayerData::GetJlkgNoSim();
    (void)PlayerData::GetJlkgSimulator();
    (void)PlayerData::GetJlkgVpn();
    (void)PlayerData::GetKsConfigInteractiveAll();
    (void)PlayerData::GetMacAddr();
    (void)PlayerData::GetMediaSource();
    (void)PlayerData::GetMoney();
    (void)PlayerData::GetNatural();
    (void)PlayerData::GetNewTxUi();
    (void)PlayerData::GetOkSpinOpenDelayDays();
    (void)PlayerData::GetOsVersion();
    (void)PlayerData::GetRewardOpen();
    (void)PlayerData::GetRvCount();
    (void)PlayerData::GetServiceCountry();
    (void)PlayerData::GetSimState();
    (void)PlayerData::GetSiteId();
    (void)PlayerData::GetThinkingDistinctId();
    (void)PlayerData::GetTotalGetMoney();
    (void)PlayerData::GetTotalPayCount();
    (void)PlayerData::GetTotalTxSubmittedAmount();
    (void)PlayerData::GetTotalTxSubmittedCount();
    (void)PlayerData::GetTotalTxSucceedAmount();
    (void)PlayerData::GetTotalTxSucceedCount();
    (void)PlayerData::GetTxAdAmount();
    (void)PlayerData::GetTxTierNumStr();
    (void)PlayerData::GetVersionChangeNatural();
    (void)PlayerData::GetXyHasConfirmCountryCode();
    (void)PlayerData::GetUserCreateDate();
    (void)PlayerData::GetVengameCid();
    // The targets keep their store as a local variable that ends with the input. Clearing the
    // pointer keeps PlayerData from holding the address of a store that is gone when the next
    // input starts.
    PlayerData::SetPreferences(nullptr);
}

}  // namespace fuzzing

#pragma once

#include <array>
#include <span>
#include <string_view>

namespace Tessora::Sdk {

// The analytics event names, each constant its own text (a '-' in a text is
// '_' in its name). Only some are sent by this build: MaxTrack, KwaiTrack,
// openui, closeui, http_error, data_error, pre_login and IAP_to_IAA. Two
// events go out without a constant here: "ad_revenue" and "AdjustChannel".
struct AnalyticsEventNames {
    static constexpr std::string_view rv = "rv";
    static constexpr std::string_view d0rv = "d0rv";
    static constexpr std::string_view int_ = "int";  // "int" is a keyword
    static constexpr std::string_view d0int = "d0int";
    static constexpr std::string_view d1rr = "d1rr";
    static constexpr std::string_view ad_impression = "ad_impression";
    static constexpr std::string_view cashout_con = "cashout_con";
    static constexpr std::string_view cashoutui = "cashoutui";
    static constexpr std::string_view cashsystem_ = "cashsystem_";
    static constexpr std::string_view cashsystem_fragment = "cashsystem_fragment";
    static constexpr std::string_view cashsystem_turnplate = "cashsystem_turnplate";
    static constexpr std::string_view cashsystem_scrapingCard = "cashsystem_scrapingCard";
    static constexpr std::string_view tier_ = "tier_";
    static constexpr std::string_view cash = "cash";
    static constexpr std::string_view cash_ = "cash_";
    static constexpr std::string_view cash_1 = "cash_1";
    static constexpr std::string_view cash_2 = "cash_2";
    static constexpr std::string_view cash_3 = "cash_3";
    static constexpr std::string_view cash_4 = "cash_4";
    static constexpr std::string_view cash_5 = "cash_5";
    static constexpr std::string_view cash_6 = "cash_6";
    static constexpr std::string_view cash_7 = "cash_7";
    static constexpr std::string_view cashout_con2 = "cashout_con2";
    static constexpr std::string_view cashout_con3 = "cashout_con3";
    static constexpr std::string_view cashout_approved = "cashout_approved";
    static constexpr std::string_view guardtool_1_9 = "guardtool_1-9";
    static constexpr std::string_view guardtool_10_19 = "guardtool_10-19";
    static constexpr std::string_view guardtool_20_28 = "guardtool_20-28";
    static constexpr std::string_view guardtool_29 = "guardtool_29";
    static constexpr std::string_view loading_start = "loading_start";
    static constexpr std::string_view loading_end = "loading_end";
    static constexpr std::string_view enter_home = "enter_home";
    static constexpr std::string_view tutorial = "tutorial";
    static constexpr std::string_view tutorial_ = "tutorial_";
    static constexpr std::string_view tutorial_skip = "tutorial_skip";
    static constexpr std::string_view tutorial_finish = "tutorial_finish";
    static constexpr std::string_view home = "home";
    static constexpr std::string_view tap_screen = "tap_screen";
    static constexpr std::string_view firstAction = "firstAction";
    static constexpr std::string_view UserNatural = "UserNatural";
    static constexpr std::string_view MaxTrack = "MaxTrack";
    static constexpr std::string_view IronSourceTrack = "IronSourceTrack";
    static constexpr std::string_view ToponTrack = "ToponTrack";
    static constexpr std::string_view BigoTrack = "BigoTrack";
    static constexpr std::string_view KwaiTrack = "KwaiTrack";
    static constexpr std::string_view rv_ = "rv_";
    static constexpr std::string_view Offwall = "Offwall";
    static constexpr std::string_view Promotion = "Promotion";
    static constexpr std::string_view okspin = "okspin";
    static constexpr std::string_view cash_out_ = "cash_out_";
    static constexpr std::string_view cashout = "cashout";
    static constexpr std::string_view GameLevel = "GameLevel";
    static constexpr std::string_view openui = "openui";
    static constexpr std::string_view closeui = "closeui";
    static constexpr std::string_view button_click = "button_click";
    static constexpr std::string_view gamestart = "gamestart";
    static constexpr std::string_view gameover = "gameover";
    static constexpr std::string_view gamerevive = "gamerevive";
    static constexpr std::string_view app_open_width = "app_open_width";
    static constexpr std::string_view wz_switch_mismatch = "wz_switch_mismatch";
    static constexpr std::string_view flygift = "flygift";
    static constexpr std::string_view GetAfConversionCd = "GetAfConversionCd";
    static constexpr std::string_view ChangeGameState = "ChangeGameState";
    static constexpr std::string_view paypal_home_click = "paypal_home_click";
    static constexpr std::string_view paypal_gain = "paypal_gain";
    static constexpr std::string_view paypal_cashout = "paypal_cashout";
    static constexpr std::string_view paypal_receive = "paypal_receive";
    static constexpr std::string_view login_complete = "login_complete";
    static constexpr std::string_view paypal_bind_complete = "paypal_bind_complete";
    static constexpr std::string_view user_guide = "user_guide";
    static constexpr std::string_view first_ecpm = "first_ecpm";
    static constexpr std::string_view bingo_times = "bingo_times";
    static constexpr std::string_view tiersucc_ = "tiersucc_";
    static constexpr std::string_view ServiceLanguage = "ServiceLanguage";
    static constexpr std::string_view iap_revenue = "iap_revenue";
    static constexpr std::string_view http_error = "http_error";
    static constexpr std::string_view data_error = "data_error";
    static constexpr std::string_view user_login = "user_login";
    static constexpr std::string_view withdrawal = "withdrawal";
    static constexpr std::string_view withdrawal_info = "withdrawal_info";
    static constexpr std::string_view st_change = "st_change";
    static constexpr std::string_view change_country = "change_country";
    static constexpr std::string_view IapEvent = "IapEvent";
    static constexpr std::string_view ConfirmCountryCode = "ConfirmCountryCode";
    static constexpr std::string_view pre_login = "pre_login";
    static constexpr std::string_view IAP_to_IAA = "IAP_to_IAA";
    static constexpr std::string_view IAA_UnlockPay = "IAA_UnlockPay";

    // Sent without a name constant in the table above; kept here so that
    // senders and tests spell them once.
    static constexpr std::string_view ad_revenue = "ad_revenue";
    static constexpr std::string_view AdjustChannel = "AdjustChannel";

    // The table in its declared order.
    static constexpr std::array All = {
        rv,
        d0rv,
        int_,
        d0int,
        d1rr,
        ad_impression,
        cashout_con,
        cashoutui,
        cashsystem_,
        cashsystem_fragment,
        cashsystem_turnplate,
        cashsystem_scrapingCard,
        tier_,
        cash,
        cash_,
        cash_1,
        cash_2,
        cash_3,
        cash_4,
        cash_5,
        cash_6,
        cash_7,
        cashout_con2,
        cashout_con3,
        cashout_approved,
        guardtool_1_9,
        guardtool_10_19,
        guardtool_20_28,
        guardtool_29,
        loading_start,
        loading_end,
        enter_home,
        tutorial,
        tutorial_,
        tutorial_skip,
        tutorial_finish,
        home,
        tap_screen,
        firstAction,
        UserNatural,
        MaxTrack,
        IronSourceTrack,
        ToponTrack,
        BigoTrack,
        KwaiTrack,
        rv_,
        Offwall,
        Promotion,
        okspin,
        cash_out_,
        cashout,
        GameLevel,
        openui,
        closeui,
        button_click,
        gamestart,
        gameover,
        gamerevive,
        app_open_width,
        wz_switch_mismatch,
        flygift,
        GetAfConversionCd,
        ChangeGameState,
        paypal_home_click,
        paypal_gain,
        paypal_cashout,
        paypal_receive,
        login_complete,
        paypal_bind_complete,
        user_guide,
        first_ecpm,
        bingo_times,
        tiersucc_,
        ServiceLanguage,
        iap_revenue,
        http_error,
        data_error,
        user_login,
        withdrawal,
        withdrawal_info,
        st_change,
        change_country,
        IapEvent,
        ConfirmCountryCode,
        pre_login,
        IAP_to_IAA,
        IAA_UnlockPay,
    };

    // Counted-ad totals ("Vovuro_AdAmount") that send an attribution event,
    // in the order of AdjustMilestoneTokens.
    static constexpr std::array<int, 5> AdMilestones = {5, 8, 10, 12, 15};
    // The attribution event tokens of those milestones (six lower-case
    // letters and digits each); deployment settings fixed at build time.
    static std::span<const std::string_view> AdjustMilestoneTokens();
    // The token for a counted-ad total, empty when the total is no milestone.
    static std::string_view AdjustMilestoneToken(int adAmount);
};

}  // namespace Tessora::Sdk

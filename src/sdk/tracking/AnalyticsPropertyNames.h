/*
 * Gives the analytics property names as compile-time string constants, plus one array for code
 * that has to walk over them. The struct holds no state and is used through its static members
 * alone. The array takes its values from the constants, so a changed text reaches it by itself,
 * while a new constant has to be added to it by hand.
 */
#pragma once

#include <array>
#include <string_view>

namespace Tessora::Sdk {

// The analytics user and event property names, each constant its own text.
struct AnalyticsPropertyNames {
    static constexpr std::string_view pre_login = "pre_login";
    static constexpr std::string_view is_pay = "is_pay";
    static constexpr std::string_view money_balance = "money_balance";
    static constexpr std::string_view coins_balance = "coins_balance";
    // The spelling is part of the name: this one is camel case among mostly snake-case names.
    // AnalyticsService::Init writes the same text as a literal when it sets the user properties,
    // so a change made here alone would leave two different names in use.
    static constexpr std::string_view deviceId = "deviceId";
    static constexpr std::string_view country_code = "country_code";
    static constexpr std::string_view country_from = "country_from";
    static constexpr std::string_view os = "os";
    static constexpr std::string_view bundle_id = "bundle_id";
    static constexpr std::string_view app_version = "app_version";
    static constexpr std::string_view first_paytime = "first_paytime";
    static constexpr std::string_view total_paycount = "total_paycount";
    static constexpr std::string_view first_submitted_time = "first_submitted_time";
    static constexpr std::string_view total_tx_submitted_count = "total_tx_submitted_count";
    static constexpr std::string_view total_tx_submitted_amount = "total_tx_submitted_amount";
    static constexpr std::string_view total_tx_succeed_count = "total_tx_succeed_count";
    static constexpr std::string_view ABtest_content = "ABtest_content";
    static constexpr std::string_view adgroup_name = "adgroup_name";
    static constexpr std::string_view campaign_name = "campaign_name";
    static constexpr std::string_view creative_name = "creative_name";
    static constexpr std::string_view network_name = "network_name";
    static constexpr std::string_view net_request = "net_request";
    static constexpr std::string_view action_name = "action_name";
    static constexpr std::string_view domain_name = "domain_name";
    static constexpr std::string_view url = "url";
    static constexpr std::string_view http_status_code = "http_status_code";
    static constexpr std::string_view enter_home = "enter_home";
    static constexpr std::string_view coin_tx_process = "coin_tx_process";
    static constexpr std::string_view coin_tx_acceleration = "coin_tx_acceleration";
    static constexpr std::string_view tx_step = "tx_step";

    // Element type and size are deduced from the list, here std::string_view and 30, so no count
    // needs updating when a name is added. Deduction needs entries of one type; a bare string
    // literal among them would not compile. A constant left out of the list still compiles and is
    // merely absent here.
    static constexpr std::array All = {
        pre_login,
        is_pay,
        money_balance,
        coins_balance,
        deviceId,
        country_code,
        country_from,
        os,
        bundle_id,
        app_version,
        first_paytime,
        total_paycount,
        first_submitted_time,
        total_tx_submitted_count,
        total_tx_submitted_amount,
        total_tx_succeed_count,
        ABtest_content,
        adgroup_name,
        campaign_name,
        creative_name,
        network_name,
        net_request,
        action_name,
        domain_name,
        url,
        http_status_code,
        enter_home,
        coin_tx_process,
        coin_tx_acceleration,
        tx_step,
    };
};

}  // namespace Tessora::Sdk

#include <gtest/gtest.h>

#include <string>

#include "sdk/backend/MetRecords.h"

namespace {

using namespace Tessora::Platform::Met;

TEST(MetRecords, LoginAnswerIsRead) {
    const LoginRes res = ParseLoginRes(
        R"({"code":200,"msg":"ok","data":{"is_audit":true,"client_ip":"1.2.3.4","country_code":"BR"}})");
    EXPECT_EQ(res.code, 200);
    EXPECT_EQ(res.msg, "ok");
    EXPECT_TRUE(res.data.is_audit);
    EXPECT_EQ(res.data.client_ip, "1.2.3.4");
    EXPECT_EQ(res.data.country_code, "BR");
}

TEST(MetRecords, AnErrorAnswerNeedsNoData) {
    const LoginRes res = ParseLoginRes(R"({"code":403,"msg":"token error","data":null})");
    EXPECT_EQ(res.code, 403);
    EXPECT_EQ(res.msg, "token error");
}

TEST(MetRecords, BadAnswersAreRecordErrors) {
    struct Case {
        const char* name;
        const char* text;
    };
    const Case cases[] = {
        {"not JSON", "<html>"},
        {"cut short", R"({"code":200,"data":{"is_au)"},
        {"an array", R"([{"code":200}])"},
        {"a bare string", R"("success")"},
        {"no code", R"({"msg":"ok","data":{}})"},
        {"code as text", R"({"code":"200","data":{}})"},
        {"code as float", R"({"code":200.5,"data":{}})"},
        {"huge code", R"({"code":99999999999999999999,"data":{}})"},
        {"code past int32", R"({"code":4294967496,"data":{}})"},
        {"negative past int32", R"({"code":-4294967096,"data":{}})"},
        {"number overflow", R"({"code":1e400,"data":{}})"},
        {"success without data", R"({"code":200,"msg":"ok"})"},
        {"data as a list", R"({"code":200,"data":[]})"},
        {"flag as text", R"({"code":200,"data":{"is_audit":"yes"}})"},
        {"flag as 2", R"({"code":200,"data":{"is_audit":2}})"},
        {"country as number", R"({"code":200,"data":{"country_code":76}})"},
        {"msg as object", R"({"code":200,"msg":{},"data":{}})"},
    };
    for (const auto& c : cases)
        EXPECT_THROW(ParseLoginRes(c.text), RecordError) << c.name;
}

TEST(MetRecords, ConfigurationAnswerIsRead) {
    const ConfRes res = ParseConfRes(R"({"code":200,"msg":"","data":{
        "onoff_data":[{"key":"monetizeAdvertising","onoff":true,
                       "confs":[{"country_code":"ALL","days":7},{"country_code":"BR","days":5}]}],
        "iaa_iap_conf":{"IAA":{"channel_list":["all"]},
                        "IAP":{"country_join_channel_list":["BR_google"]}},
        "define_conf":{"kvs":"a=1","percent":0.25,"ab_plan":"Price2_1_2"},
        "country_group":{"T1":"US"}}})");
    ASSERT_EQ(res.data.onoff_data.size(), 1u);
    EXPECT_EQ(res.data.onoff_data[0].confs[1].days, 5);
    ASSERT_TRUE(res.data.iaa_iap_conf);
    EXPECT_FALSE(res.data.iaa_iap_conf->IAA.country_list);
    EXPECT_EQ(res.data.iaa_iap_conf->IAA.channel_list, std::vector<std::string>{"all"});
    EXPECT_EQ(res.data.iaa_iap_conf->default_mod, "IAP");
    ASSERT_TRUE(res.data.define_conf);
    EXPECT_DOUBLE_EQ(res.data.define_conf->percent, 0.25);
    EXPECT_EQ(res.data.define_conf->ab_plan, "Price2_1_2");
}

TEST(MetRecords, BadConfigurationsAreRecordErrors) {
    const char* cases[] = {
        R"({"code":200,"data":{"onoff_data":{}}})",
        R"({"code":200,"data":{"onoff_data":[1]}})",
        R"({"code":200,"data":{"onoff_data":[{"confs":[{"days":"7"}]}]}})",
        R"({"code":200,"data":{"onoff_data":[{"confs":[{"days":1e12}]}]}})",
        R"({"code":200,"data":{"iaa_iap_conf":"IAA"}})",
        R"({"code":200,"data":{"iaa_iap_conf":{"IAA":{"channel_list":[1,2]}}}})",
        R"({"code":200,"data":{"iaa_iap_conf":{"IAP":{"check_list":[7]}}}})",
        R"({"code":200,"data":{"define_conf":{"percent":"half"}}})",
    };
    for (const char* text : cases)
        EXPECT_THROW(ParseConfRes(text), RecordError) << text;
}

TEST(MetRecords, KeptModeConfigurationRoundTrips) {
    IAA_IAP_Conf conf;
    conf.IAA.country_list = std::vector<std::string>{"br"};
    conf.IAA.channel_list = {"kwai"};
    conf.IAP.country_join_channel_list = {"BR_google", "broken"};
    conf.IAP.check_list = {CountryJoinChannel{"BR", "google"}, std::nullopt};
    conf.default_mod = "IAA";
    const std::string text = JsonText(ToJson(conf));
    EXPECT_EQ(text, R"({"IAA":{"country_list":["br"],"channel_list":["kwai"]},"IAP":)"
                    R"({"country_join_channel_list":["BR_google","broken"],"check_list":)"
                    R"([{"country":"BR","channel":"google"},null]},"default_mod":"IAA"})");
    const IAA_IAP_Conf back = ParseIAA_IAP_Conf(text);
    ASSERT_EQ(back.IAP.check_list.size(), 2u);
    EXPECT_EQ(back.IAP.check_list[0]->channel, "google");
    EXPECT_FALSE(back.IAP.check_list[1]);
    EXPECT_EQ(back.IAA.country_list, conf.IAA.country_list);
    EXPECT_EQ(back.default_mod, "IAA");
    // An absent country list stays absent.
    conf.IAA.country_list.reset();
    EXPECT_FALSE(ParseIAA_IAP_Conf(JsonText(ToJson(conf))).IAA.country_list);
}

}  // namespace

/*
 * Converts the backend's records to and from JSON text and builds the strings that are signed. The
 * parse functions go through ParseObject and the typed Read helpers, which leave a default in
 * place for a missing member and throw RecordError through Fail for a wrong type. Answers are read
 * head first, and their data part is looked at only when the code reports success. In the other
 * direction ToJson fixes the order of the members and JsonText prints them.
 */
#include "sdk/backend/MetRecords.h"

#include <limits>

#include "host/crypto/Crypto.h"

namespace Tessora::Platform::Met {

namespace {

using Json = nlohmann::json;

[[noreturn]] void Fail(std::string_view where, std::string_view what) {
    throw RecordError(std::string(where) + ": " + std::string(what));
}

// Parsing runs without exceptions, so broken text shows up as a discarded value and leaves as a
// RecordError naming the record, like the other failures here.
Json ParseObject(std::string_view text, std::string_view record) {
    Json json = Json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (json.is_discarded())
        Fail(record, "not JSON");
    if (!json.is_object())
        Fail(record, std::string("not an object but ") + json.type_name());
    return json;
}

// A member that is missing or null keeps the record's default, as the
// server's other clients read it; any other wrong type is an error.
const Json* Member(const Json& object, const char* key) {
    // The pointer refers into the given object, so the parsed Json has to outlive its use. Null
    // stands for a missing member as well as for a JSON null.
    const auto it = object.find(key);
    return it == object.end() || it->is_null() ? nullptr : &*it;
}

void ReadText(const Json& object, const char* key, std::string& out) {
    if (const Json* value = Member(object, key)) {
        if (!value->is_string())
            Fail(key, std::string("a string was expected, not ") + value->type_name());
        out = value->get<std::string>();
    }
}

void ReadInt(const Json& object, const char* key, int32_t& out) {
    if (const Json* value = Member(object, key)) {
        // A float or a huge number is no int: converting it would be undefined.
        if (!value->is_number_integer())
            Fail(key, std::string("an integer was expected, not ") + value->type_name());
        // The parser keeps non-negative integers as unsigned, and they must be compared as such:
        // 18446744073709551615 read as int64_t would turn into -1 and pass the range test.
        // 3000000000 is refused here, while -5 takes the signed path below.
        if (value->is_number_unsigned()) {
            const auto number = value->get<uint64_t>();
            if (number > static_cast<uint64_t>(std::numeric_limits<int32_t>::max()))
                Fail(key, "out of range");
            out = static_cast<int32_t>(number);
            return;
        }
        const auto number = value->get<int64_t>();
        if (number < std::numeric_limits<int32_t>::min() ||
            number > std::numeric_limits<int32_t>::max())
            Fail(key, "out of range");
        out = static_cast<int32_t>(number);
    }
}

void ReadFloat(const Json& object, const char* key, double& out) {
    if (const Json* value = Member(object, key)) {
        // Integers are accepted as well, so both 50 and 0.5 can be read.
        if (!value->is_number())
            Fail(key, std::string("a number was expected, not ") + value->type_name());
        out = value->get<double>();
    }
}

// Also 0 and 1, which some server builds send for flags.
void ReadBool(const Json& object, const char* key, bool& out) {
    if (const Json* value = Member(object, key)) {
        if (value->is_boolean()) {
            // true, false, 0 and 1 pass; 2, 1.0 and "1" end in the failure below.
            out = value->get<bool>();
        } else if (value->is_number_integer() && (*value == 0 || *value == 1)) {
            out = *value == 1;
        } else {
            Fail(key, std::string("a flag was expected, not ") + value->dump());
        }
    }
}

const Json* ReadObject(const Json& object, const char* key) {
    const Json* value = Member(object, key);
    if (value && !value->is_object())
        Fail(key, std::string("an object was expected, not ") + value->type_name());
    return value;
}

const Json* ReadArray(const Json& object, const char* key) {
    const Json* value = Member(object, key);
    if (value && !value->is_array())
        Fail(key, std::string("an array was expected, not ") + value->type_name());
    return value;
}

std::vector<std::string> TextList(const Json& array, const char* key) {
    std::vector<std::string> out;
    // A null inside the list is an error, unlike a null member, which counts as missing.
    for (const Json& item : array) {
        if (!item.is_string())
            Fail(key, std::string("a list of strings was expected, found ") + item.type_name());
        out.push_back(item.get<std::string>());
    }
    return out;
}

void ReadHead(const Json& json, int32_t& code, std::string& msg) {
    // Checked on its own because ReadInt would silently keep the default for a missing code, and
    // the answer would be judged by a code the server did not send. A null code counts as missing
    // too.
    if (!Member(json, "code"))
        Fail("code", "missing");
    ReadInt(json, "code", code);
    ReadText(json, "msg", msg);
}

// The data part of a success; it must be there, or the answer is no answer.
const Json& SuccessData(const Json& json) {
    const Json* data = ReadObject(json, "data");
    if (!data)
        Fail("data", "missing");
    return *data;
}

constexpr int32_t kSuccess = 200;

ConfResCellData CellFromJson(const Json& json) {
    if (!json.is_object())
        Fail("onoff_data", "an entry is not an object");
    ConfResCellData cell;
    ReadText(json, "key", cell.key);
    ReadBool(json, "onoff", cell.onoff);
    if (const Json* confs = ReadArray(json, "confs")) {
        // One malformed entry fails the whole answer and not just its cell, since the exception
        // leaves ParseConfRes.
        for (const Json& entry : *confs) {
            if (!entry.is_object())
                Fail("confs", "an entry is not an object");
            ConfResCountryData country;
            ReadText(entry, "country_code", country.country_code);
            ReadInt(entry, "days", country.days);
            cell.confs.push_back(std::move(country));
        }
    }
    return cell;
}

}  // namespace

// The members appear in the text in the order in which they are assigned here, so moving a line
// changes the body that is sent.
OrderedJson ToJson(const ReqPerLogin& r) {
    OrderedJson json;
    json["adid"] = r.adid;
    json["android_id"] = r.android_id;
    json["app_id"] = r.app_id;
    json["cid"] = r.cid;
    json["version"] = r.version;
    return json;
}

OrderedJson ToJson(const ReqDownloadResource& r) {
    OrderedJson json;
    json["adid"] = r.adid;
    json["app_id"] = r.app_id;
    json["appflyer_id"] = r.appflyer_id;
    json["bundle"] = r.bundle;
    json["channel"] = r.channel;
    json["version"] = r.version;
    return json;
}

OrderedJson ToJson(const AutoInfo& i) {
    OrderedJson json;
    // The table holds pointers into the argument, which is enough as it is used up before the
    // function returns. Its order is the order of the members. All values are text, even app_id,
    // which the two requests above send as a number.
    const std::pair<const char*, const std::string*> fields[] = {
        {"app_id", &i.app_id},
        {"version", &i.version},
        {"bundle", &i.bundle},
        {"uid", &i.uid},
        {"device_id", &i.device_id},
        {"os", &i.os},
        {"osv", &i.osv},
        {"model", &i.model},
        {"contype", &i.contype},
        {"gps_id", &i.gps_id},
        {"idfa", &i.idfa},
        {"idfv", &i.idfv},
        {"device_time", &i.device_time},
        {"time_zone", &i.time_zone},
        {"locale", &i.locale},
        {"mcc", &i.mcc},
        {"adjust_id", &i.adjust_id},
        {"appflyer_id", &i.appflyer_id},
        {"network_name", &i.network_name},
        {"simulator", &i.simulator},
        {"vpn", &i.vpn},
        {"referrer", &i.referrer},
        {"country_code", &i.country_code},
    };
    for (const auto& [name, value] : fields)
        json[name] = *value;
    return json;
}

std::string JsonText(const OrderedJson& json) {
    // -1 gives compact text on one line, and false leaves non-ASCII characters unescaped. With
    // replace, invalid UTF-8, for instance in a device model, becomes a replacement character; the
    // default handler would throw.
    return json.dump(-1, ' ', false, OrderedJson::error_handler_t::replace);
}

std::string CanonicalString(const ReqPerLogin& r, std::string_view signKey) {
    // No "&" between the adid pair and the android_id pair: the server
    // builds the same string.
    std::string text;
    // An empty adid, android_id or version is left out together with its name, while cid stays
    // even when empty. With "a1", "b2", 7, "c3", "1.0" and key "K" the text is
    // "adid=a1android_id=b2&app_id=7&cid=c3&version=1.0&key=K". Without the two ids it starts with
    // "&app_id=7".
    if (!r.adid.empty())
        text += "adid=" + r.adid;
    if (!r.android_id.empty())
        text += "android_id=" + r.android_id;
    text += "&app_id=" + std::to_string(r.app_id);
    text += "&cid=" + r.cid;
    if (!r.version.empty())
        text += "&version=" + r.version;
    text += "&key=";
    text += signKey;
    return text;
}

std::string CanonicalString(const ReqDownloadResource& r, std::string_view signKey) {
    std::string text;
    // Here adid and channel are the two that drop out when empty; the others keep their name. With
    // only app id 7, bundle "b", version "1.0" and key "K" set, the text is
    // "&app_id=7&appflyer_id=&bundle=b&version=1.0&key=K".
    if (!r.adid.empty())
        text += "adid=" + r.adid;
    text += "&app_id=" + std::to_string(r.app_id);
    text += "&appflyer_id=" + r.appflyer_id;
    text += "&bundle=" + r.bundle;
    if (!r.channel.empty())
        text += "&channel=" + r.channel;
    text += "&version=" + r.version;
    text += "&key=";
    text += signKey;
    return text;
}

std::string AppParamsOf(const AutoInfo& info) {
    // Base64 turns the JSON, which may hold quotes and non-ASCII text, into plain ASCII
    // characters.
    return host::crypto::Base64Encode(JsonText(ToJson(info)));
}

ReqPerLogin ParseReqPerLogin(std::string_view text) {
    const Json json = ParseObject(text, "ReqPerLogin");
    ReqPerLogin r;
    ReadText(json, "adid", r.adid);
    ReadText(json, "android_id", r.android_id);
    ReadInt(json, "app_id", r.app_id);
    ReadText(json, "cid", r.cid);
    ReadText(json, "version", r.version);
    return r;
}

ReqDownloadResource ParseReqDownloadResource(std::string_view text) {
    const Json json = ParseObject(text, "ReqDownloadResource");
    ReqDownloadResource r;
    ReadText(json, "adid", r.adid);
    ReadInt(json, "app_id", r.app_id);
    ReadText(json, "appflyer_id", r.appflyer_id);
    ReadText(json, "bundle", r.bundle);
    ReadText(json, "channel", r.channel);
    ReadText(json, "version", r.version);
    return r;
}

LoginRes ParseLoginRes(std::string_view text) {
    const Json json = ParseObject(text, "LoginRes");
    LoginRes res;
    ReadHead(json, res.code, res.msg);
    // A refusal may come without data, so it is returned with just its code and message, which the
    // caller passes to CheckError. Demanding the data first would turn it into a parse error.
    if (res.code != kSuccess)
        return res;
    const Json& data = SuccessData(json);
    ReadBool(data, "is_audit", res.data.is_audit);
    ReadText(data, "client_ip", res.data.client_ip);
    ReadText(data, "country_code", res.data.country_code);
    return res;
}

// Reads both the server's configuration and the text kept in the saved record, so it has to go on
// accepting the form that ToJson below writes.
IAA_IAP_Conf IAA_IAP_ConfFromJson(const Json& json) {
    if (!json.is_object())
        Fail("iaa_iap_conf", "not an object");
    IAA_IAP_Conf conf;
    if (const Json* iaa = ReadObject(json, "IAA")) {
        if (const Json* list = ReadArray(*iaa, "country_list"))
            conf.IAA.country_list = TextList(*list, "country_list");
        if (const Json* list = ReadArray(*iaa, "channel_list"))
            conf.IAA.channel_list = TextList(*list, "channel_list");
    }
    if (const Json* iap = ReadObject(json, "IAP")) {
        if (const Json* list = ReadArray(*iap, "country_join_channel_list"))
            conf.IAP.country_join_channel_list = TextList(*list, "country_join_channel_list");
        if (const Json* list = ReadArray(*iap, "check_list")) {
            for (const Json& slot : *list) {
                // An empty slot is kept as an entry of its own, so the other slots keep their
                // positions: a null followed by a pair gives two slots, the first one empty.
                if (slot.is_null()) {
                    conf.IAP.check_list.emplace_back();
                    continue;
                }
                if (!slot.is_object())
                    Fail("check_list", "a slot is neither an object nor null");
                // A pair with just one side filled is kept as it is; the missing side stays empty
                // text.
                CountryJoinChannel pair;
                ReadText(slot, "country", pair.country);
                ReadText(slot, "channel", pair.channel);
                // An all-empty pair would match every install ("" is in every
                // text); it can only be a slot nobody filled.
                if (pair.country.empty() && pair.channel.empty())
                    conf.IAP.check_list.emplace_back();
                else
                    conf.IAP.check_list.emplace_back(std::move(pair));
            }
        }
    }
    ReadText(json, "default_mod", conf.default_mod);
    return conf;
}

OrderedJson ToJson(const IAA_IAP_Conf& conf) {
    OrderedJson iaa;
    // Without a country list null is written, which leaves the field at its default when read
    // back. An empty list is written as [] and read back as a list, so the two cases stay distinct
    // in the saved record.
    iaa["country_list"] = conf.IAA.country_list ? OrderedJson(*conf.IAA.country_list) : nullptr;
    iaa["channel_list"] = conf.IAA.channel_list;
    OrderedJson checks = OrderedJson::array();
    for (const auto& slot : conf.IAP.check_list) {
        // Written as null and not skipped, so the number and order of the slots survive saving and
        // loading.
        if (!slot) {
            checks.push_back(nullptr);
            continue;
        }
        OrderedJson pair;
        pair["country"] = slot->country;
        pair["channel"] = slot->channel;
        checks.push_back(std::move(pair));
    }
    OrderedJson iap;
    iap["country_join_channel_list"] = conf.IAP.country_join_channel_list;
    iap["check_list"] = std::move(checks);
    OrderedJson json;
    json["IAA"] = std::move(iaa);
    json["IAP"] = std::move(iap);
    json["default_mod"] = conf.default_mod;
    return json;
}

IAA_IAP_Conf ParseIAA_IAP_Conf(std::string_view text) {
    return IAA_IAP_ConfFromJson(ParseObject(text, "IAA_IAP_Conf"));
}

ConfRes ParseConfRes(std::string_view text) {
    const Json json = ParseObject(text, "ConfRes");
    ConfRes res;
    ReadHead(json, res.code, res.msg);
    if (res.code != kSuccess)
        return res;
    const Json& data = SuccessData(json);
    // A missing list leaves onoff_data empty, and the answer still counts as a success.
    if (const Json* cells = ReadArray(data, "onoff_data"))
        for (const Json& cell : *cells)
            res.data.onoff_data.push_back(CellFromJson(cell));
    // Stays unset when the server sends no mode configuration; GetGolabConf tests this before it
    // calls ConfirmModeConf.
    if (const Json* conf = ReadObject(data, "iaa_iap_conf"))
        res.data.iaa_iap_conf = IAA_IAP_ConfFromJson(*conf);
    if (const Json* ab = ReadObject(data, "define_conf")) {
        AbConfData plan;
        ReadText(*ab, "kvs", plan.kvs);
        ReadFloat(*ab, "percent", plan.percent);
        ReadText(*ab, "ab_plan", plan.ab_plan);
        res.data.define_conf = std::move(plan);
    }
    return res;
}

DownloadResourceRes ParseDownloadResourceRes(std::string_view text) {
    const Json json = ParseObject(text, "DownloadResourceRes");
    DownloadResourceRes res;
    ReadHead(json, res.code, res.msg);
    // As with the other answers, the data part is required only after the success code.
    if (res.code != kSuccess)
        return res;
    const Json& data = SuccessData(json);
    ReadInt(data, "resource_type", res.data.resource_type);
    ReadText(data, "resource_url", res.data.resource_url);
    return res;
}

}  // namespace Tessora::Platform::Met

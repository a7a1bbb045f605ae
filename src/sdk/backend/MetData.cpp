/*
 * Turns the stored backend record to and from JSON and brings it into a usable state at start.
 * LoadMetData reads the record, replaces or upgrades it by its version, and saves only when it
 * changed something.
 */
#include "sdk/backend/MetData.h"

#include <exception>

#include "host/core/Log.h"

namespace Tessora::Platform::Met {

nlohmann::json MetData::ToJson() const {
    nlohmann::json json;
    json["_version"] = _version;
    json["_registerTime"] = _registerTime;
    json["_adDelayDays"] = _adDelayDays;
    json["_giftOpenDelayDays"] = _giftOpenDelayDays;
    json["_naturalOpenDelayDays"] = _naturalOpenDelayDays;
    json["_url"] = _url;
    json["_iaastr"] = _iaastr;
    return json;
}

void MetData::FromJson(const nlohmann::json& json) {
    // Noted before the early return, so that LoadMetData can tell a record without a version from
    // one that has it.
    hadStoredVersion_ = json.is_object() && json.contains("_version");
    if (!json.is_object())
        return;
    ReadMember(json, "_version", _version);
    ReadMember(json, "_registerTime", _registerTime);
    ReadMember(json, "_adDelayDays", _adDelayDays);
    ReadMember(json, "_giftOpenDelayDays", _giftOpenDelayDays);
    ReadMember(json, "_naturalOpenDelayDays", _naturalOpenDelayDays);
    ReadMember(json, "_url", _url);
    ReadMember(json, "_iaastr", _iaastr);
}

void SaveMetData(const MetData& data) {
    try {
        data.Save();
    } catch (const std::exception& e) {
        host::log::Error("MetData save to {} failed: {}; the values stay in memory only",
                         data.GetFilePath().string(), e.what());
    }
}

std::unique_ptr<MetData> LoadMetData(int64_t nowUnixSeconds) {
    auto data = std::make_unique<MetData>();
    data->_registerTime = nowUnixSeconds;
    data->Load();
    if (!data->HadStoredVersion() || data->_version == 0) {
        // A fresh object drops whatever was partly read, and the registration time starts at now.
        data = std::make_unique<MetData>();
        data->_registerTime = nowUnixSeconds;
        SaveMetData(*data);
    } else if (data->_version < MetData::kVersion) {
        // An older record keeps its other values, including the registration time; one with a
        // newer version is left untouched.
        data->_version = MetData::kVersion;
        SaveMetData(*data);
    }
    return data;
}

}  // namespace Tessora::Platform::Met

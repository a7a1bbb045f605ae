#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "framework/data/DataBase.h"

namespace Tessora::Platform::Met {

// The backend client's save record ("GameSaveData/MetData"); field names as
// stored.
class MetData : public Data::DataBase {
  public:
    static constexpr int32_t kVersion = 1;

    std::string FileName() const override { return "MetData"; }
    nlohmann::json ToJson() const override;
    void FromJson(const nlohmann::json& json) override;

    int32_t _version = kVersion;
    int64_t _registerTime = 0;  // first start, Unix seconds (UTC)
    int32_t _adDelayDays = 3;
    int32_t _giftOpenDelayDays = 0;
    int32_t _naturalOpenDelayDays = 3;
    std::string _url;
    std::string _iaastr;  // the confirmed mode configuration as JSON

    // Whether the last FromJson found a stored version at all.
    bool HadStoredVersion() const { return hadStoredVersion_; }

  private:
    bool hadStoredVersion_ = false;
};

// The record from its file: a missing, unreadable or version-0 record is
// made anew (first start `nowUnixSeconds`) and saved; a version below 1 is
// raised to 1 and saved. A save that fails is logged; the record stays.
std::unique_ptr<MetData> LoadMetData(int64_t nowUnixSeconds);

// Saves and logs a failure instead of throwing (the values stay in memory).
void SaveMetData(const MetData& data);

}  // namespace Tessora::Platform::Met

/*
 * Holds the page system's settings with their defaults, which Read overlays with values from JSON.
 */
#pragma once

#include "framework/core/SettingsBase.h"
#include "host/core/Math.h"

namespace Tessora::Page {

// The numbers are fixed because Read converts a plain JSON integer to this type: 2 gives
// SolidColor.
enum class CameraClearFlags { Skybox = 1, SolidColor = 2, Depth = 3, Nothing = 4 };

class PageSettings : public SettingsBase {
  public:
    std::string TypeName() const override { return "PageSettings"; }
    std::string DisplayName() const override { return "页面设置"; }
    int SortOrder() const override { return 5; }
    void Read(const nlohmann::json& json) override {
        // Anything but an array of exactly two elements leaves the size as it was; an element that
        // is not a number makes get throw.
        if (auto it = json.find("targetScreenSize");
            it != json.end() && it->is_array() && it->size() == 2) {
            targetScreenSize = {(*it)[0].get<float>(), (*it)[1].get<float>()};
        }
        ReadField(json, "isClearUIOnSceneUnload", isClearUIOnSceneUnload);
        ReadField(json, "orderSpace", orderSpace);
        ReadField(json, "cameraDepth", cameraDepth);
        // Starts from the current value, so the cast back changes nothing unless ReadField has
        // written a new number.
        int flags = static_cast<int>(cameraClearFlags);
        ReadField(json, "cameraClearFlags", flags);
        cameraClearFlags = static_cast<CameraClearFlags>(flags);
        ReadField(json, "isUICameraTargetLayerMask", isUICameraTargetLayerMask);
        ReadField(json, "orthographic", orthographic);
        ReadField(json, "cameraCullingMask", cameraCullingMask);
        ReadField(json, "uiLayer", uiLayer);
    }

    host::Vec2 targetScreenSize{1080, 1920};
    // When false, PageManager closes no pages on a scene unload.
    bool isClearUIOnSceneUnload = true;
    int orderSpace = 200;
    float cameraDepth = 1;
    CameraClearFlags cameraClearFlags = CameraClearFlags::Depth;
    bool isUICameraTargetLayerMask = false;
    bool orthographic = false;
    // A bit mask, unlike uiLayer: 1 << 5 is 32, the bit for layer 5.
    int cameraCullingMask = 1 << 5;
    int uiLayer = 5;
};

}  // namespace Tessora::Page

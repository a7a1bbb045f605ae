#include "screens/settings/SettingsRules.h"

namespace Screens::Settings {

std::string VersionText(std::string_view version) {
    std::string text = " ";
    text += version;
    return text;
}

std::string ParameterText(const DeviceFacts& facts) {
    std::string text = "是不是审核人员:";
    text += facts.audit ? "True" : "False";
    text += "  手机AnroidId:";
    text += facts.deviceId;
    text += "  手机CID:";
    text += facts.clientId;
    text += "  谷歌AdID:";
    text += facts.advertisingId;
    return text;
}

size_t CodePoints(std::string_view utf8) {
    size_t count = 0;
    for (unsigned char c : utf8)
        count += (c & 0xC0) != 0x80;  // every byte that does not continue a character
    return count;
}

ParagraphStack StackParagraphs(const std::vector<std::string>& texts,
                               const ParagraphMetrics& metrics) {
    ParagraphStack stack;
    const size_t perLine = metrics.charsPerLine > 0 ? metrics.charsPerLine : 1;
    float y = metrics.padding;
    bool first = true;
    for (const std::string& text : texts) {
        const size_t chars = CodePoints(text);
        const size_t lines = (chars + perLine - 1) / perLine;
        if (lines == 0) {
            stack.slots.push_back({y, 0});
            continue;
        }
        if (!first)
            y += metrics.gap;
        first = false;
        const float height = static_cast<float>(lines) * metrics.lineHeight;
        stack.slots.push_back({y, height});
        y += height;
    }
    stack.contentHeight = y + metrics.padding;
    return stack;
}

}  // namespace Screens::Settings

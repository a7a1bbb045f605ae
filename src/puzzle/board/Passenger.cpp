/*
 * Keeps the mesh parts of one passenger, colours them and hands them to Seat, which moves them one
 * at a time. Awake, or SetParts for figures built in code, must run first, as it fills the weak
 * part list and the rest offsets that the other methods read. Destroyed parts keep their slot, so
 * an index names the same part throughout.
 */
#include "puzzle/board/Passenger.h"

#include "host/core/Node.h"
#include "host/render/MeshRenderer.h"
#include "host/scene/Template.h"
#include "puzzle/data/ColorUtils.h"

namespace GamePlay::Components {

void Passenger::ReadFields(host::FieldReader& reader) {
    reader.ReadNodes("meshTransforms", meshTransforms_);
}

void Passenger::Awake() {
    parts_.clear();
    for (host::Node* part : meshTransforms_)
        parts_.emplace_back(part);
    RecordRestOffsets();
}

void Passenger::SetParts(std::vector<host::Node*> parts) {
    meshTransforms_ = std::move(parts);
    Awake();
}

// Reads the local positions as they are now, so it has to run while the parts still stand under
// the passenger.
void Passenger::RecordRestOffsets() {
    restOffsets_.clear();
    for (size_t i = 0; i < parts_.size(); ++i) {
        if (host::Node* part = parts_[i].Get())
            restOffsets_[i] = part->LocalPosition();
    }
}

void Passenger::SetColor(Data::ColorType color) {
    color_ = color;
    const host::Color rgba = Extension::ColorUtils::ToColor(color);
    for (host::Node* part : Parts()) {
        if (auto* renderer = part->GetComponent<host::MeshRenderer>())
            renderer->SetPropertyColor(0, kColorProperty, rgba);
    }
}

std::vector<host::Node*> Passenger::Parts() const {
    std::vector<host::Node*> parts;
    parts.reserve(parts_.size());
    for (const auto& weak : parts_) {
        if (weak.IsLive())
            parts.push_back(weak.Get());
    }
    return parts;
}

host::Node* Passenger::Part(size_t index) const {
    if (index >= parts_.size() || !parts_[index].IsLive())
        return nullptr;
    return parts_[index].Get();
}

host::Vec3 Passenger::SeatedOffset(size_t index) const {
    auto it = restOffsets_.find(index);
    // A rest offset of 0.5 becomes 0.8 once seated; a part with no recorded offset goes to the
    // seat's centre.
    return it == restOffsets_.end() ? host::Vec3(0) : it->second * kSeatedSpread;
}

void Passenger::Reattach() {
    for (const auto& weak : parts_) {
        if (weak.IsLive())
            weak.Get()->SetParent(&Node());
    }
}

}  // namespace GamePlay::Components

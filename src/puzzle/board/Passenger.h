#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "host/core/Component.h"
#include "host/core/Math.h"
#include "host/core/Object.h"
#include "puzzle/data/ColorType.h"

namespace host {
class Node;
}

namespace GamePlay::Components {

// A coloured figure made of a few mesh parts that hop one by one when it
// changes seats.
class Passenger : public host::Component {
  public:
    static constexpr const char* kColorProperty = "_Color";
    // Seated parts sit a bit further apart than on the template.
    static constexpr float kSeatedSpread = 1.6f;

    static constexpr std::string_view kTypeName = "Passenger";

    std::string TypeName() const override { return std::string(kTypeName); }
    void ReadFields(host::FieldReader& reader) override;

    // For passengers put together in code; the template sets "meshTransforms".
    void SetParts(std::vector<host::Node*> parts);

    void SetColor(Data::ColorType color);
    Data::ColorType Color() const { return color_; }
    // The parts that still exist, in template order.
    std::vector<host::Node*> Parts() const;
    size_t PartCount() const { return parts_.size(); }
    // Part `index`, or null once it is gone.
    host::Node* Part(size_t index) const;
    host::Vec3 SeatedOffset(size_t index) const;
    // Puts every part back under the passenger.
    void Reattach();

  protected:
    void Awake() override;

  private:
    void RecordRestOffsets();

    std::vector<host::Node*> meshTransforms_;  // as read; resolved before Awake
    std::vector<host::Weak<host::Node>> parts_;
    std::map<size_t, host::Vec3> restOffsets_;
    Data::ColorType color_ = Data::ColorType::NONE;
};

}  // namespace GamePlay::Components

#pragma once

#include <any>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace Tessora {

class EventChannel;

// One loosely typed argument. Numbers are kept as int64 or double, enums as
// their underlying number and texts as std::string, so Get<T> has a small set
// of shapes to convert from; anything else is kept as it is.
class Arg {
  public:
    Arg() = default;
    template <class T, class D = std::decay_t<T>, class = std::enable_if_t<!std::is_same_v<D, Arg>>>
    Arg(T&& value) {  // NOLINT: arguments are written as plain values
        if constexpr (std::is_same_v<D, bool>) {
            value_ = static_cast<bool>(value);
        } else if constexpr (std::is_enum_v<D>) {
            value_ = static_cast<int64_t>(value);
        } else if constexpr (std::is_integral_v<D>) {
            value_ = static_cast<int64_t>(value);
        } else if constexpr (std::is_floating_point_v<D>) {
            value_ = static_cast<double>(value);
        } else if constexpr (std::is_convertible_v<T, std::string_view>) {
            value_ = std::string(std::string_view(value));
        } else {
            value_ = D(std::forward<T>(value));
        }
    }

    const std::any& Value() const { return value_; }
    bool HasValue() const { return value_.has_value(); }

  private:
    std::any value_;
};

namespace detail {
// Standard value conversion of an argument to a number; false (with the
// reason) when it cannot be converted.
bool ToInteger(const std::any& value, int64_t& out, std::string& error);
bool ToReal(const std::any& value, double& out, std::string& error);
bool ToBool(const std::any& value, bool& out, std::string& error);
void ReportConversionError(const std::string& error);
}  // namespace detail

// Positional arguments of a publication or a page opening. The array is
// shared and immutable, so copies (one per handler, one per page) are cheap.
//
// The bus hands its handlers a borrowed list: it reads the publisher's
// arguments in place and costs nothing, and a copy taken from it (a handler
// that keeps the data) owns the arguments like any other copy.
class ArgList {
  public:
    ArgList() = default;
    ArgList(std::initializer_list<Arg> args)
        : args_(std::make_shared<const std::vector<Arg>>(args)) {}
    explicit ArgList(std::vector<Arg> args)
        : args_(std::make_shared<const std::vector<Arg>>(std::move(args))) {}
    ArgList(const ArgList& other) : args_(other.Items()) {}
    ArgList(ArgList&& other) noexcept
        : args_(other.lender_ ? other.Items() : std::move(other.args_)) {}
    ArgList& operator=(const ArgList& other) {
        if (this != &other) {
            args_ = other.Items();
            lender_ = nullptr;
        }
        return *this;
    }
    ArgList& operator=(ArgList&& other) noexcept {
        if (this != &other) {
            args_ = other.lender_ ? other.Items() : std::move(other.args_);
            lender_ = nullptr;
        }
        return *this;
    }
    ~ArgList() = default;

    size_t Count() const {
        const auto& items = Items();
        return items ? items->size() : 0;
    }
    bool IsAbsent() const { return !Items(); }
    const Arg* At(size_t index) const {
        const auto& items = Items();
        return items && index < items->size() ? &(*items)[index] : nullptr;
    }

    // The argument converted to T, or T's default (see the conversion rules
    // in the event bus notes): numbers and enums convert from numbers, flags
    // and texts; texts and other types only match exactly.
    template <class T>
    T Get(size_t index) const {
        const Arg* arg = At(index);
        if (!arg)
            return T{};
        const std::any& v = arg->Value();
        std::string error;
        if constexpr (std::is_same_v<T, bool>) {
            bool out = false;
            if (detail::ToBool(v, out, error))
                return out;
        } else if constexpr (std::is_enum_v<T> || std::is_integral_v<T>) {
            using U = typename std::conditional_t<std::is_enum_v<T>, std::underlying_type<T>,
                                                  std::type_identity<T>>::type;
            int64_t out = 0;
            if (detail::ToInteger(v, out, error)) {
                if (InRange<U>(out))
                    return static_cast<T>(static_cast<U>(out));
                error = "Value was either too large or too small for the target type.";
            }
        } else if constexpr (std::is_floating_point_v<T>) {
            double out = 0;
            if (detail::ToReal(v, out, error))
                return static_cast<T>(out);
        } else {
            // Texts and objects: the value when it has exactly that type.
            if (const T* exact = std::any_cast<T>(&v))
                return *exact;
            return T{};
        }
        detail::ReportConversionError(error);
        return T{};
    }

  protected:
    struct Borrowed {};
    // Reads `from`'s arguments in place; `from` (or the list it borrows from)
    // must outlive this one and keep its arguments meanwhile.
    ArgList(Borrowed, const ArgList& from) : lender_(LenderOf(from)) {}
    // Borrows `from`'s arguments from now on (as above); gives back the list
    // it read before, to lend from again when `from` is done.
    const ArgList* LendFrom(const ArgList& from) { return std::exchange(lender_, LenderOf(from)); }
    void LendFrom(const ArgList* lender) { lender_ = lender; }

  private:
    // The list that owns what `from` reads: borrowing never chains.
    static const ArgList* LenderOf(const ArgList& from) {
        return from.lender_ ? from.lender_ : &from;
    }
    const std::shared_ptr<const std::vector<Arg>>& Items() const {
        return lender_ ? lender_->args_ : args_;
    }
    template <class U>
    static bool InRange(int64_t v) {
        if constexpr (std::is_unsigned_v<U>) {
            return v >= 0 && static_cast<uint64_t>(v) <= std::numeric_limits<U>::max();
        } else {
            return v >= std::numeric_limits<U>::min() && v <= std::numeric_limits<U>::max();
        }
    }

    std::shared_ptr<const std::vector<Arg>> args_;
    const ArgList* lender_ = nullptr;  // borrowed: the list that owns the arguments
};

// What a handler receives: the arguments plus where they were published.
// The two names are shared with the bus (no copy per handler call).
class EventData : public ArgList {
  public:
    using Name = std::shared_ptr<const std::string>;

    EventData() = default;
    EventData(ArgList args, std::string dispatcherName, std::string eventKey)
        : ArgList(std::move(args)),
          dispatcherName_(std::make_shared<const std::string>(std::move(dispatcherName))),
          eventKey_(std::make_shared<const std::string>(std::move(eventKey))) {}
    EventData(ArgList args, Name dispatcherName, Name eventKey)
        : ArgList(std::move(args)),
          dispatcherName_(std::move(dispatcherName)),
          eventKey_(std::move(eventKey)) {}
    // What the bus gives its synchronous handlers: everything borrowed from
    // the publication, which outlives every handler call.
    static EventData Borrow(const ArgList& args, const Name& dispatcherName, const Name& eventKey) {
        return EventData(Borrowed{}, args, dispatcherName, eventKey);
    }

    EventData(const EventData& other)
        : ArgList(other), dispatcherName_(other.DispatcherRef()), eventKey_(other.KeyRef()) {}
    EventData(EventData&& other) noexcept
        : ArgList(std::move(other)),
          dispatcherName_(other.dispatcherSource_ ? other.DispatcherRef()
                                                  : std::move(other.dispatcherName_)),
          eventKey_(other.keySource_ ? other.KeyRef() : std::move(other.eventKey_)) {}
    EventData& operator=(const EventData& other) {
        if (this != &other) {
            ArgList::operator=(other);
            dispatcherName_ = other.DispatcherRef();
            eventKey_ = other.KeyRef();
            dispatcherSource_ = keySource_ = nullptr;
        }
        return *this;
    }
    EventData& operator=(EventData&& other) noexcept {
        if (this != &other) {
            ArgList::operator=(std::move(other));
            dispatcherName_ =
                other.dispatcherSource_ ? other.DispatcherRef() : std::move(other.dispatcherName_);
            eventKey_ = other.keySource_ ? other.KeyRef() : std::move(other.eventKey_);
            dispatcherSource_ = keySource_ = nullptr;
        }
        return *this;
    }
    ~EventData() = default;

    const std::string& DispatcherName() const {
        const Name& name = DispatcherRef();
        return name ? *name : Empty();
    }
    const std::string& EventKey() const {
        const Name& key = KeyRef();
        return key ? *key : Empty();
    }

  private:
    friend class EventChannel;

    EventData(Borrowed, const ArgList& args, const Name& dispatcherName, const Name& eventKey)
        : ArgList(Borrowed{}, args), dispatcherSource_(&dispatcherName), keySource_(&eventKey) {}
    // What a channel keeps for its handlers: the names are borrowed for good
    // and the arguments are lent by each publication in turn (LendFrom), so
    // a publication builds no data object of its own.
    EventData(Borrowed, const Name& dispatcherName, const Name& eventKey)
        : dispatcherSource_(&dispatcherName), keySource_(&eventKey) {}

    const Name& DispatcherRef() const {
        return dispatcherSource_ ? *dispatcherSource_ : dispatcherName_;
    }
    const Name& KeyRef() const { return keySource_ ? *keySource_ : eventKey_; }
    static const std::string& Empty() {
        static const std::string empty;
        return empty;
    }
    Name dispatcherName_;
    Name eventKey_;
    const Name* dispatcherSource_ = nullptr;  // borrowed from the bus
    const Name* keySource_ = nullptr;
};

}  // namespace Tessora

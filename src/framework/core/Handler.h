#pragma once

#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <utility>

#include "framework/core/ArgList.h"
#include "host/core/Task.h"

namespace Tessora {

// A callable with an identity, so Unsubscribe can find "the same function
// bound to the same target". Free functions compare by address, bound member
// functions by object and member, and any other callable by the object it
// was first wrapped in (copies of one handler are equal, two lambdas are not).
template <class Signature>
class Handler;

template <class R, class... Args>
class Handler<R(Args...)> {
  public:
    Handler() = default;
    Handler(R (*function)(Args...)) : function_(function) {  // NOLINT: like a delegate
        std::memcpy(method_.data(), &function, sizeof function);
    }
    template <class F, class = std::enable_if_t<!std::is_same_v<std::decay_t<F>, Handler> &&
                                                std::is_invocable_r_v<R, F&, Args...> &&
                                                !std::is_pointer_v<std::decay_t<F>>>>
    Handler(F&& callable)  // NOLINT: like a delegate
        : function_(std::forward<F>(callable)), token_(std::make_shared<char>(0)) {
        target_ = token_.get();
    }

    template <class C>
    static Handler Bind(C* object, R (C::*member)(Args...)) {
        static_assert(sizeof member <= sizeof(std::array<unsigned char, 16>));
        Handler h;
        h.function_ = [object, member](Args... args) -> R {
            return (object->*member)(std::forward<Args>(args)...);
        };
        h.target_ = object;
        std::memcpy(h.method_.data(), &member, sizeof member);
        return h;
    }

    explicit operator bool() const { return static_cast<bool>(function_); }
    R operator()(Args... args) const { return function_(std::forward<Args>(args)...); }
    const std::function<R(Args...)>& Function() const { return function_; }

    bool operator==(const Handler& other) const {
        return target_ == other.target_ && method_ == other.method_ &&
               static_cast<bool>(function_) == static_cast<bool>(other.function_);
    }

  private:
    std::function<R(Args...)> function_;
    const void* target_ = nullptr;
    std::array<unsigned char, 16> method_{};
    std::shared_ptr<char> token_;  // identity of a wrapped callable
};

using SyncHandler = Handler<void(const EventData&)>;
// Takes its data by value: it is a coroutine parameter.
using AsyncHandler = Handler<host::Task<void>(EventData)>;

}  // namespace Tessora

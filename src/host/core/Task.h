#pragma once

#include <coroutine>
#include <exception>
#include <optional>
#include <type_traits>
#include <utility>
#include <variant>

namespace host {

namespace detail {
// Logs an error that escaped a task nobody awaits (OperationCanceled excepted).
void ReportUnobserved(std::exception_ptr error) noexcept;
}  // namespace detail

// A coroutine that starts at once and runs until its first real suspension.
// Awaiting it resumes the awaiter when it ends, with its value or its error.
// Dropping the Task (or calling Forget) lets it run on; it then frees itself at
// the end and sends an escaping error to the error log.
template <class T = void>
class [[nodiscard]] Task {
  public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct PromiseBase {
        std::coroutine_handle<> continuation;
        std::exception_ptr error;
        bool detached = false;
        bool observed = false;  // someone received the result or the error

        std::suspend_never initial_suspend() noexcept { return {}; }
        void unhandled_exception() noexcept { error = std::current_exception(); }
    };

    struct FinalAwaiter {
        bool await_ready() noexcept { return false; }
        std::coroutine_handle<> await_suspend(Handle h) noexcept {
            auto& p = h.promise();
            if (p.continuation)
                return p.continuation;
            if (p.detached) {
                if (p.error)
                    detail::ReportUnobserved(p.error);
                h.destroy();
            }
            return std::noop_coroutine();
        }
        void await_resume() noexcept {}
    };

    struct ValuePromise : PromiseBase {
        std::optional<T> value;
        template <class U>
        void return_value(U&& v) {
            value.emplace(std::forward<U>(v));
        }
    };
    struct VoidPromise : PromiseBase {
        void return_void() noexcept {}
    };

    struct promise_type : std::conditional_t<std::is_void_v<T>, VoidPromise, ValuePromise> {
        Task get_return_object() { return Task(Handle::from_promise(*this)); }
        FinalAwaiter final_suspend() noexcept { return {}; }
    };

    Task() = default;
    Task(Task&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Task& operator=(Task&& other) noexcept {
        if (this != &other) {
            Release();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    ~Task() { Release(); }

    bool Valid() const { return static_cast<bool>(handle_); }
    bool IsCompleted() const { return !handle_ || handle_.done(); }
    bool IsFaulted() const { return handle_ && handle_.done() && handle_.promise().error; }

    // Lets the task run on its own; an error escaping it is logged.
    void Forget() { Release(); }

    // The result of a completed task (rethrows its error).
    decltype(auto) Result() {
        auto& p = handle_.promise();
        p.observed = true;
        if (p.error)
            std::rethrow_exception(p.error);
        if constexpr (!std::is_void_v<T>)
            return std::move(*p.value);
    }

    auto operator co_await() & noexcept { return Awaiter{handle_}; }
    auto operator co_await() && noexcept { return Awaiter{handle_}; }

  private:
    struct Awaiter {
        Handle handle;
        bool await_ready() const noexcept { return !handle || handle.done(); }
        void await_suspend(std::coroutine_handle<> awaiting) noexcept {
            handle.promise().continuation = awaiting;
        }
        decltype(auto) await_resume() {
            auto& p = handle.promise();
            p.observed = true;
            if (p.error)
                std::rethrow_exception(p.error);
            if constexpr (!std::is_void_v<T>)
                return std::move(*p.value);
        }
    };

    explicit Task(Handle h) : handle_(h) {}

    void Release() {
        if (!handle_)
            return;
        if (handle_.done()) {
            auto& p = handle_.promise();
            // Nobody awaited it and nobody will: the error must not vanish.
            if (p.error && !p.observed)
                detail::ReportUnobserved(p.error);
            handle_.destroy();
        } else {
            handle_.promise().detached = true;
        }
        handle_ = {};
    }

    Handle handle_;
};

}  // namespace host

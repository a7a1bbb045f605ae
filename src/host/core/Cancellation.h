#pragma once

#include <memory>
#include <stdexcept>

namespace host {

// Thrown into a coroutine whose wait was cancelled (by its token, or because
// the runtime is shutting down).
class OperationCanceled : public std::runtime_error {
  public:
    OperationCanceled() : std::runtime_error("operation canceled") {}
};

class CancellationToken {
  public:
    CancellationToken() = default;  // never cancelled
    bool IsCancellationRequested() const { return state_ && *state_; }
    void ThrowIfCancellationRequested() const {
        if (IsCancellationRequested())
            throw OperationCanceled();
    }
    bool CanBeCanceled() const { return state_ != nullptr; }

  private:
    friend class CancellationSource;
    explicit CancellationToken(std::shared_ptr<const bool> state) : state_(std::move(state)) {}
    std::shared_ptr<const bool> state_;
};

class CancellationSource {
  public:
    void Cancel() { *state_ = true; }
    bool IsCancellationRequested() const { return *state_; }
    CancellationToken Token() const { return CancellationToken(state_); }

  private:
    std::shared_ptr<bool> state_ = std::make_shared<bool>(false);
};

}  // namespace host

#include "host/core/Task.h"

#include "host/core/Cancellation.h"
#include "host/core/Log.h"

namespace host::detail {

void ReportUnobserved(std::exception_ptr error) noexcept {
    try {
        std::rethrow_exception(error);
    } catch (const OperationCanceled&) {
        // A cancelled task ending is the normal way out, not a fault.
    } catch (const std::exception& e) {
        log::Error("Unhandled exception in a forgotten task: {}", e.what());
    } catch (...) {
        log::Error("Unhandled exception in a forgotten task: unknown error");
    }
}

}  // namespace host::detail

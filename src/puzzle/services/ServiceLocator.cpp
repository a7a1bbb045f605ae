#include "puzzle/services/ServiceLocator.h"

namespace Core::Locator {

namespace {
std::unique_ptr<ServiceLocator>& Slot() {
    static std::unique_ptr<ServiceLocator> current;
    return current;
}
}  // namespace

ServiceLocator* ServiceLocator::Current() {
    return Slot().get();
}

void ServiceLocator::Initialize() {
    Slot() = std::make_unique<ServiceLocator>();
}

void ServiceLocator::Reset() {
    // Move out first: a service's destructor must not find itself still listed.
    std::unique_ptr<ServiceLocator> old = std::move(Slot());
    old.reset();
}

}  // namespace Core::Locator

// The configuration answer (switches, mode, A/B plan).
#include "BackendRecord.h"

PARKLANE_FUZZ_TARGET(backend_config) {
    return fuzzing::ReadRecord(data, size, Tessora::Platform::Met::ParseConfRes);
}

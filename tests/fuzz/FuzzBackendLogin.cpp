// The login answer.
#include "BackendRecord.h"

// An exception other than RecordError passes through ReadRecord and ends the run.
PARKLANE_FUZZ_TARGET(backend_login) {
    return fuzzing::ReadRecord(data, size, Tessora::Platform::Met::ParseLoginRes);
}

// The mode configuration, as the answer carries it and as MetData keeps it.
#include "BackendRecord.h"

PARKLANE_FUZZ_TARGET(backend_mode) {
    return fuzzing::ReadRecord(data, size, Tessora::Platform::Met::ParseIAA_IAP_Conf);
}

// The resource answer.
#include "BackendRecord.h"

// ReadRecord drops the parsed record; the parser only has to return or refuse.
PARKLANE_FUZZ_TARGET(backend_resource) {
    return fuzzing::ReadRecord(data, size, Tessora::Platform::Met::ParseDownloadResourceRes);
}

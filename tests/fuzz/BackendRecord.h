#pragma once

// The backend's answer records, as the client reads them once decrypted:
// a record of the wrong shape is a RecordError, nothing else.

#include "FuzzTarget.h"
#include "sdk/backend/MetRecords.h"

namespace fuzzing {
template <class Parse>
inline int ReadRecord(const uint8_t* data, size_t size, Parse parse) {
    try {
        (void)parse(Text(data, size));
    } catch (const Tessora::Platform::Met::RecordError&) {
        // Refused with a reason: what the client logs before it retries.
    }
    return 0;
}
}  // namespace fuzzing

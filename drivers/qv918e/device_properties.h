// The values GetProperty reports, each in its identifier's layout.
#ifndef QV918E_DEVICE_PROPERTIES_H_
#define QV918E_DEVICE_PROPERTIES_H_

#include "recording_header.h"

// Writes property `id` of the recording to `value`; false, writing
// nothing, for an unknown id.
bool WriteProperty(const RecordingHeader& header, int id, void* value);

#endif  // QV918E_DEVICE_PROPERTIES_H_

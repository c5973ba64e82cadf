/*
 * Copies what the open learned into the probe, then reads the start only if the file is open.
 */
#include "file_probe.h"

#include "read_only_file.h"

FileProbe ProbeFile(const char* path, uint32_t startBytes) {
    ReadOnlyFile file = OpenReadOnly(path);
    FileProbe probe;
    probe.size = file.size;
    probe.lastWrite = file.lastWrite;
    probe.status = file.status;
    if (file.status != ReadOnlyFile::kOpen) {
        return probe;
    }
    probe.start.assign(startBytes, '\0');
    const int64_t got = ReadNext(&file, &probe.start[0], startBytes);
    CloseReadOnly(&file);
    // Drops the unused zero bytes: 30 read of 100 asked leaves 30, a failure leaves none.
    probe.start.resize(got > 0 ? static_cast<size_t>(got) : 0);
    probe.status = got >= 0 ? ReadOnlyFile::kOpen : ReadOnlyFile::kUnreadable;
    return probe;
}

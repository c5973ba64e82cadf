#include "output_file.h"

OutputHandle CreateOutputFile(const char* path, int32_t channelCount, double frequency,
                              uint8_t flag) {
    if (channelCount == 0) {
        return kNoFile;
    }
    const OutputHandle file = CreateWriteOnlyFile(path);
    if (file == kNoFile) {
        return kNoFile;
    }
    OutputHeader header;
    header.samplesFormat.SetFormat(frequency, channelCount, flag);
    header.WriteTo(file);
    return file;
}

int32_t WriteBlock(OutputHandle file, const void* buffer, uint32_t bytes) {
    if (file == kNoFile) {
        return 0;
    }
    return WriteToFile(file, buffer, bytes) == bytes ? 1 : -1;
}

void CloseOutputFile(OutputHandle* file, const FILETIME* time) {
    if (*file == kNoFile) {
        return;
    }
    SetFileTimes(*file, *time);
    CloseFile(*file);
    *file = kNoFile;
}

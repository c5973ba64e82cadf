// ISO 8601 date and time of day as a FILETIME.
#ifndef ZRLGEN_ISO_TIME_H_
#define ZRLGEN_ISO_TIME_H_

#include <cstdint>

// Accepts YYYY-MM-DD, optionally followed by T (or a blank) and hh:mm,
// hh:mm:ss or hh:mm:ss.fraction, then optionally Z or an offset +hh:mm /
// -hh:mm; no offset means UTC. False for anything else or a time before
// 1601. Offsets may also be written +hhmm or +hh.
bool ParseIsoTime(const char* text, uint64_t* fileTime);

#endif  // ZRLGEN_ISO_TIME_H_

#include "process_guard.h"

// A closed standard handle is no handle at all here: no file can take its
// place, and writes to a console or pipe that went away just fail.
bool RefuseRaisedRights() {
    return false;
}

bool GuardProcess() {
    return true;
}

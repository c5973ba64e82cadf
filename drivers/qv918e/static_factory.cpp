// The library's one export. Callers take its address as an IDriverFactory*,
// which a factory object with one base begins with.
#include "device_factory.h"
#include "export.h"

extern "C" {
QV918E_EXPORT Qv918eFactory StaticFactory;
}

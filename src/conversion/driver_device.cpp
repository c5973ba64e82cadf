#include "console.h"
#include "conversion.h"

IZRL* CreateQv918eDevice(DriverLoader& loader) {
    return static_cast<IZRL*>(loader.CreateDevice("QV918E", "IZRL", 0));
}

void PrintDriverFailures(const DriverLoader& /*loader*/) {}

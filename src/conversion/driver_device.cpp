#include "console.h"
#include "conversion.h"
#include "driver_key.h"

IZRL* CreateQv918eDevice(DriverLoader& loader) {
    return static_cast<IZRL*>(loader.CreateDevice(ZRL2VOLT_QV918E_DRIVER, "IZRL", 0));
}

void PrintDriverFailures(const DriverLoader& loader) {
    for (const LookupFailure& failure : loader.failures) {
        PrintFailure(failure.name, failure.reason);
    }
    const std::string hint = OwnRegistryHint("the " ZRL2VOLT_QV918E_DRIVER " driver");
    if (!hint.empty()) {
        PrintProblem(hint);
    }
}

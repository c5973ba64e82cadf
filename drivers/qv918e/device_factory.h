// The factory object the library exports as StaticFactory.
#ifndef QV918E_DEVICE_FACTORY_H_
#define QV918E_DEVICE_FACTORY_H_

#include "device_interface.h"
#include "qv918e_device.h"

constexpr char kDeviceInterfaceName[] = "IZRL";

// Hands out its one device for "IZRL" and null for any other interface name;
// the device lives as long as the factory.
class Qv918eFactory final : public IDriverFactory {
public:
    void* CreateInterface(const char* name, int parameter) override;

private:
    Qv918eDevice device_;
};

#endif  // QV918E_DEVICE_FACTORY_H_

// Where the maker's installer names its driver libraries: the registry value
// "path" of HKEY_LOCAL_MACHINE\SOFTWARE\company\category\version\driver.
// Macros, so that the names also join string literals (the help text).
#ifndef ZRL2VOLT_CONTRACT_DRIVER_KEY_H_
#define ZRL2VOLT_CONTRACT_DRIVER_KEY_H_

#define ZRL2VOLT_DRIVER_COMPANY "Tarvenic"
#define ZRL2VOLT_DRIVER_CATEGORY "Drivers"
#define ZRL2VOLT_DRIVER_VERSION "1.0"
#define ZRL2VOLT_QV918E_DRIVER "QV918E"
#define ZRL2VOLT_DRIVER_PATH_VALUE "path"

// The keys below HKEY_LOCAL_MACHINE: the version's, and the QV918E driver's.
#define ZRL2VOLT_DRIVERS_KEY \
    "SOFTWARE\\" ZRL2VOLT_DRIVER_COMPANY "\\" ZRL2VOLT_DRIVER_CATEGORY "\\" ZRL2VOLT_DRIVER_VERSION
#define ZRL2VOLT_QV918E_KEY ZRL2VOLT_DRIVERS_KEY "\\" ZRL2VOLT_QV918E_DRIVER

#endif  // ZRL2VOLT_CONTRACT_DRIVER_KEY_H_

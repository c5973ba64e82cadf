#include "registry_export.h"

#include "driver_key.h"

std::string QuotedRegistryString(const std::string& text) {
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '\\' || c == '"') {
            quoted += '\\';
        }
        quoted += c;
    }
    return quoted + "\"";
}

std::string RegistryExport(const std::string& header, const std::string& key,
                           const std::string& valueLine) {
    return header + "\r\n\r\n[HKEY_LOCAL_MACHINE\\" + key + "]\r\n" + valueLine + "\r\n";
}

std::string DriverPathExport(const std::string& header, const std::string& library) {
    return RegistryExport(header, ZRL2VOLT_QV918E_KEY, "\"path\"=" + QuotedRegistryString(library));
}

// ASCII alone: each byte becomes one UTF-16 unit.
std::string Utf16Export(const std::string& text, bool bigEndian) {
    std::string wide = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (char c : text) {
        wide += bigEndian ? std::string{'\0', c} : std::string{c, '\0'};
    }
    return wide;
}

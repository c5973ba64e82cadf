// Registry export files as regedit and reg export write them.
#ifndef ZRL2VOLT_TESTS_SUPPORT_REGISTRY_EXPORT_H_
#define ZRL2VOLT_TESTS_SUPPORT_REGISTRY_EXPORT_H_

#include <string>

constexpr char kRegedit4Header[] = "REGEDIT4";
constexpr char kRegedit5Header[] = "Windows Registry Editor Version 5.00";

// `text` as an export quotes a string value: `\` as `\\`, `"` as `\"`.
std::string QuotedRegistryString(const std::string& text);

// An export of the key HKEY_LOCAL_MACHINE\`key` with the one value line
// `valueLine` (`"name"=...`), after `header`; CRLF line ends, in 8-bit text.
std::string RegistryExport(const std::string& header, const std::string& key,
                           const std::string& valueLine);

// The same with the QV918E key's "path" naming `library`.
std::string DriverPathExport(const std::string& header, const std::string& library);

// `text` in UTF-16 with its byte-order mark, as regedit writes a version 5 export.
std::string Utf16Export(const std::string& text, bool bigEndian);

#endif  // ZRL2VOLT_TESTS_SUPPORT_REGISTRY_EXPORT_H_

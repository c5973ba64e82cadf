// The tool's fixed console texts, said once for every test that runs it:
// what a user sees on standard output, and the one line a failure writes to
// standard error.
#ifndef ZRL2VOLT_TESTS_SUPPORT_CONSOLE_TEXT_H_
#define ZRL2VOLT_TESTS_SUPPORT_CONSOLE_TEXT_H_

#include <cstdint>
#include <string>

#include "test_support.h"

constexpr char kUsageText[] = "\n Usage : Input[ZRLSD FileName] Output[ZRLVolt FileName].";
constexpr char kSavedText[] = "\n ZRL file save OK!";
constexpr char kInvalidFileText[] = "\n Invalid ZRL File!";
constexpr char kSaveErrorText[] = "\n ERROR - Save File! \n";
constexpr char kDriverNotFoundText[] = "\n ERROR - QV918E driver not found! \n";
// The line after a usage error's reason on standard error.
constexpr char kHintText[] = "Try 'zrl2volt --help' for more.\n";

// The line before kInvalidFileText when the driver refused or failed `path`.
inline std::string RefusedText(const std::string& path) {
    return "\n ERROR - Invalid ZRL File! {" + path + "}! \n";
}

// The summary of `path`; `figures` are its lines from "Cnannels" to "Cycle mode".
inline std::string SummaryText(const std::string& path, const std::string& figures) {
    return "\n ----------------------------------\n File              : " + path + figures +
           "\n ----------------------------------\n";
}

// The copy's progress line before the block that begins at `kiloValues` Ks.
inline std::string SaveProgressText(uint64_t kiloValues) {
    return "\r Save = " + std::to_string(kiloValues) + " Ks.      ";
}

// What a failed run writes to standard error about `name`.
inline std::string ReasonText(const std::string& name, const std::string& reason) {
    return AsConsoleOutput("zrl2volt: " + name + ": " + reason + "\n");
}

#endif  // ZRL2VOLT_TESTS_SUPPORT_CONSOLE_TEXT_H_

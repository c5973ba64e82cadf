// What an operation on an output gives back: nothing, or why it failed.
#ifndef ZRL2VOLT_OUTPUT_OUTPUT_STATUS_H_
#define ZRL2VOLT_OUTPUT_OUTPUT_STATUS_H_

#include <string>
#include <utility>

struct OutputStatus {
    // kRefused: the file at the name must not be written and was left as
    // it was; kFailed: the system failed, in its words.
    enum Kind { kDone, kRefused, kFailed };
    Kind kind = kDone;
    std::string reason;  // for the user, after the file's name

    bool ok() const { return kind == kDone; }
    static OutputStatus Refused(std::string why) { return {kRefused, std::move(why)}; }
    static OutputStatus Failed(std::string why) { return {kFailed, std::move(why)}; }
};

// The system's words for the call that just failed, as a failure; "the
// device took no more data" for a write that ended without an error.
OutputStatus SystemFailure();

#endif  // ZRL2VOLT_OUTPUT_OUTPUT_STATUS_H_

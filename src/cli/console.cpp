#include "console.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "driver_key.h"
#include "quoted_name.h"
#include "terminal.h"

namespace {

ConsoleCapture* capture = nullptr;  // the one that lives, if any

int outputError = 0;  // the C library's code for the first write standard output failed

void NoteOutputError(int written) {
    if (written < 0 && outputError == 0) {
        outputError = errno != 0 ? errno : EIO;
    }
}

}  // namespace

void Print(const char* format, ...) {
    if (capture != nullptr) {
        return;
    }
    static const bool kAtTerminal = IsTerminal(stdout);
    va_list args;
    va_start(args, format);
    NoteOutputError(vprintf(format, args));
    va_end(args);
    if (kAtTerminal) {
        NoteOutputError(fflush(stdout));
    }
}

void PrintFailure(const std::string& name, const std::string& reason) {
    if (capture != nullptr) {
        capture->failures.push_back({name, reason});
        return;
    }
    PrintProblem(QuotedName(name) + ": " + reason);
}

void PrintDriverFailures(const LookupFailures& failures) {
    for (const LookupFailure& failure : failures) {
        PrintFailure(failure.name, failure.reason);
    }
    const std::string hint = OwnRegistryHint("the " ZRL2VOLT_QV918E_DRIVER " driver");
    if (!hint.empty()) {
        PrintProblem(hint);
    }
}

void PrintProblem(const std::string& problem) {
    PrintNote("zrl2volt: " + problem);
}

void PrintNote(const std::string& line) {
    if (capture != nullptr) {
        return;  // a captured conversion's failure lines are its failures
    }
    // The fixed lines before it first, so that both streams into one file read in order.
    NoteOutputError(fflush(stdout));
    fprintf(stderr, "%s\n", line.c_str());
}

bool FinishReport() {
    NoteOutputError(fflush(stdout));
    if (outputError == 0 && ferror(stdout) != 0) {
        outputError = EIO;
    }
    if (outputError == 0) {
        return true;
    }
    PrintFailure("standard output", strerror(outputError));
    return false;
}

ConsoleCapture::ConsoleCapture() {
    capture = this;
}

ConsoleCapture::~ConsoleCapture() {
    capture = nullptr;
}

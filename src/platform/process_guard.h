// What the process does at its start so that no accident of how it was
// started, nor a signal to stop, costs a file.
#ifndef ZRL2VOLT_PLATFORM_PROCESS_GUARD_H_
#define ZRL2VOLT_PLATFORM_PROCESS_GUARD_H_

// Standard input, output and error that were closed are opened on the null
// device, so that no file of the run can take their place and receive the
// console's text; a console or pipe that went away, or a file size limit,
// fails a write instead of ending the process. An interrupt (SIGINT,
// SIGTERM, SIGHUP; Ctrl-C, Ctrl-Break) ends the process as ever, except
// while interrupts are deferred; one the process was started to ignore
// stays ignored. False when the streams cannot be made safe.
bool GuardProcess();

// While a new file exists that an interrupt must not leave behind, an
// interrupt only marks the process as interrupted, for the work to stop at
// its next step. Calls nest, from any thread.
void DeferInterrupts();
void AllowInterrupts();

// Whether an interrupt came while interrupts were deferred.
bool Interrupted();

// Ends the process as the interrupt that came would have, once what it
// printed is written out: by the same signal, so that a shell sees it.
[[noreturn]] void EndByInterrupt();

// A process with set-user-ID or set-group-ID rights would trust the files of
// a user who may set its environment: it says so on standard error, and
// true, before it reads any setting. Always false where there are none.
bool RefuseRaisedRights();

#endif  // ZRL2VOLT_PLATFORM_PROCESS_GUARD_H_

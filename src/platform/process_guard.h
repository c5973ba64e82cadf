// What the process does at its start so that no accident of how it was
// started costs a file.
#ifndef ZRL2VOLT_PLATFORM_PROCESS_GUARD_H_
#define ZRL2VOLT_PLATFORM_PROCESS_GUARD_H_

// Standard input, output and error that were closed are opened on the null
// device, so that no file of the run can take their place and receive the
// console's text; a console or pipe that went away, or a file size limit,
// fails a write instead of ending the process. False when the streams
// cannot be made safe.
bool GuardProcess();

// A process with set-user-ID or set-group-ID rights would trust the files of
// a user who may set its environment: it says so on standard error, and
// true, before it reads any setting. Always false where there are none.
bool RefuseRaisedRights();

#endif  // ZRL2VOLT_PLATFORM_PROCESS_GUARD_H_

// Interrupts of a run (SIGINT, SIGTERM, SIGHUP; Ctrl-C and Ctrl-Break on
// Windows): noted, so that a copy ends at its next block and removes what it
// began, and then the process ends by the same signal.
#ifndef ZRL2VOLT_PLATFORM_INTERRUPTS_H_
#define ZRL2VOLT_PLATFORM_INTERRUPTS_H_

// Starts noting them; until then they end the process at once.
void NoteInterrupts();

// Whether one came, and which.
bool InterruptRequested();
int InterruptSignal();

// Ends the process by the signal that came, as a shell then tells.
[[noreturn]] void EndByInterrupt();

#endif  // ZRL2VOLT_PLATFORM_INTERRUPTS_H_

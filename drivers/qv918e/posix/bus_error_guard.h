// Reads out of a view of a file that the file may no longer back: cut short
// after the view was made, its pages past the new end fault, and the system
// would end the process with SIGBUS.
#ifndef QV918E_BUS_ERROR_GUARD_H_
#define QV918E_BUS_ERROR_GUARD_H_

// Runs `body(context)`; a bus error during it ends it there. True when it
// ran to its end. The body must leave nothing to clean up on its stack.
bool RunCatchingBusErrors(void (*body)(void* context), void* context);

// Keeps the handler that catches them in place from the first hold to the
// last release, where a run would otherwise put it in place and take it
// away again, a system call each.
void HoldBusErrorHandler();
void ReleaseBusErrorHandler();

#endif  // QV918E_BUS_ERROR_GUARD_H_

#include "output_status.h"

#include "system_error.h"

OutputStatus SystemFailure() {
    const int error = LastSystemError();
    return OutputStatus::Failed(error == 0 ? "the device took no more data"
                                           : SystemErrorText(error));
}

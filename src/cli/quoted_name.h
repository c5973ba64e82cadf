// A file name as the console shows it: a name with a byte that a terminal
// would act on, such as a line end or an escape sequence, could break a
// report's line or forge one, so it is quoted as `ls` quotes it for a shell
// ('a'$'\n''b'); any other name is shown as it is.
#ifndef ZRL2VOLT_CLI_QUOTED_NAME_H_
#define ZRL2VOLT_CLI_QUOTED_NAME_H_

#include <string>

std::string QuotedName(const std::string& name);

#endif  // ZRL2VOLT_CLI_QUOTED_NAME_H_

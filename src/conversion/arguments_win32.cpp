// The mingw-w64 runtime expands wildcards in the arguments unless told not
// to: the tool takes its two paths exactly as given, as on every platform.
int _dowildcard = 0;

// The library is built with hidden symbols; what it exports says so.
#ifndef QV918E_EXPORT_H_
#define QV918E_EXPORT_H_

#define QV918E_EXPORT __attribute__((visibility("default")))

#endif  // QV918E_EXPORT_H_

// A DLL exports what is marked for export, and nothing else.
#ifndef QV918E_EXPORT_H_
#define QV918E_EXPORT_H_

#define QV918E_EXPORT __declspec(dllexport)

#endif  // QV918E_EXPORT_H_

#include "hdf5_module.h"

extern "C" __attribute__((visibility("default"))) const Hdf5Functions* zrl2volt_hdf5_functions() {
    static const Hdf5Functions functions = [] {
        Hdf5Functions table;
        table.create = CreateHdf5File;
        table.append = AppendHdf5Frames;
        table.close = CloseHdf5File;
        table.open = OpenHdf5File;
        table.read = ReadHdf5Frames;
        table.closeReader = CloseHdf5Reader;
        return table;
    }();
    return &functions;
}

#include "hdf5_file.h"

#include <hdf5.h>

#include <algorithm>
#include <type_traits>

#include "iso_time.h"

static_assert(std::is_same<hid_t, int64_t>::value, "the headers keep identifiers as int64_t");

namespace {

constexpr char kDataset[] = "/samples";
constexpr hsize_t kChunkBytes = 1 << 20;
// A few chunks, so that one a block of rows only partly fills stays cached
// until the next block fills it.
constexpr size_t kChunkCacheBytes = 4 * kChunkBytes;
constexpr size_t kChunkCacheSlots = 521;

// A temporary identifier, closed as it goes out of scope.
struct Scoped {
    hid_t id;
    herr_t (*close)(hid_t);
    Scoped(hid_t opened, herr_t (*closer)(hid_t)) : id(opened), close(closer) {}
    Scoped(const Scoped&) = delete;
    Scoped& operator=(const Scoped&) = delete;
    ~Scoped() {
        if (id >= 0) {
            close(id);
        }
    }
};

herr_t KeepInnermost(unsigned depth, const H5E_error2_t* error, void* words) {
    if (depth == 0 && error->desc != nullptr) {
        *static_cast<std::string*>(words) = error->desc;
    }
    return 0;
}

// The system's words where the library quotes them, as after a failed
// open ("... errno = 2, error message = 'No such file or directory', ..."),
// else the library's own, on one line.
std::string Plain(std::string words) {
    constexpr char kQuoted[] = "error message = '";
    const size_t quoted = words.find(kQuoted);
    if (quoted != std::string::npos) {
        const size_t start = quoted + sizeof kQuoted - 1;
        const size_t end = words.find('\'', start);
        if (end != std::string::npos) {
            return words.substr(start, end - start);
        }
    }
    for (char& c : words) {
        c = c == '\n' ? ' ' : c;
    }
    return words;
}

// `what` failed, and why as the library's innermost error says it; the
// stack is cleared for the next call.
std::string Failure(const std::string& what) {
    std::string words;
    H5Ewalk2(H5E_DEFAULT, H5E_WALK_UPWARD, KeepInnermost, &words);
    H5Eclear2(H5E_DEFAULT);
    return words.empty() ? what : what + ": " + Plain(words);
}

// No error stack on the console; and no clean-up of the library's own at
// exit, which after a file's failed close (a full disk, a size limit) would
// close it again there and crash: the tool closes every file it opens, and
// says what failed. Only the first call, before the library starts, can
// keep the clean-up from being set up; the later ones fail and do nothing.
void Quiet() {
    H5dont_atexit();
    H5Eset_auto2(H5E_DEFAULT, nullptr, nullptr);
}

bool WriteAttribute(hid_t dataset, const char* name, hid_t type, const void* value) {
    const Scoped space(H5Screate(H5S_SCALAR), H5Sclose);
    const Scoped attribute(H5Acreate2(dataset, name, type, space.id, H5P_DEFAULT, H5P_DEFAULT),
                           H5Aclose);
    return space.id >= 0 && attribute.id >= 0 && H5Awrite(attribute.id, type, value) >= 0;
}

// A fixed-length string of the text's bytes and no terminator, which h5py
// and MATLAB read as the text.
bool WriteTextAttribute(hid_t dataset, const char* name, const std::string& text,
                        H5T_cset_t characters) {
    const Scoped type(H5Tcopy(H5T_C_S1), H5Tclose);
    const std::string value = text.empty() ? std::string(1, '\0') : text;
    return type.id >= 0 && H5Tset_size(type.id, value.size()) >= 0 &&
           H5Tset_strpad(type.id, H5T_STR_NULLPAD) >= 0 && H5Tset_cset(type.id, characters) >= 0 &&
           WriteAttribute(dataset, name, type.id, value.data());
}

bool WriteAttributes(hid_t dataset, const ExportFacts& facts, const std::string& source) {
    return WriteAttribute(dataset, "sample_rate", H5T_IEEE_F64LE, &facts.frequency) &&
           WriteTextAttribute(dataset, "start_time", IsoTimeText(facts.startFileTime),
                              H5T_CSET_ASCII) &&
           WriteAttribute(dataset, "channels", H5T_STD_I32LE, &facts.channels) &&
           WriteTextAttribute(dataset, "source", source, H5T_CSET_UTF8);
}

hid_t CreateDataset(hid_t file, int32_t channels) {
    const hsize_t rowBytes = 4 * static_cast<hsize_t>(channels);
    const hsize_t empty[2] = {0, static_cast<hsize_t>(channels)};
    const hsize_t most[2] = {H5S_UNLIMITED, static_cast<hsize_t>(channels)};
    const hsize_t chunk[2] = {std::max<hsize_t>(1, kChunkBytes / rowBytes),
                              static_cast<hsize_t>(channels)};
    const Scoped space(H5Screate_simple(2, empty, most), H5Sclose);
    const Scoped create(H5Pcreate(H5P_DATASET_CREATE), H5Pclose);
    const Scoped access(H5Pcreate(H5P_DATASET_ACCESS), H5Pclose);
    // No time of writing in the dataset's header: the same recording gives
    // the same bytes whenever it is exported, and its time is its start.
    if (space.id < 0 || create.id < 0 || access.id < 0 || H5Pset_chunk(create.id, 2, chunk) < 0 ||
        H5Pset_obj_track_times(create.id, false) < 0 ||
        H5Pset_chunk_cache(access.id, kChunkCacheSlots, kChunkCacheBytes, 1.0) < 0) {
        return -1;
    }
    return H5Dcreate2(file, kDataset, H5T_STD_I32LE, space.id, H5P_DEFAULT, create.id, access.id);
}

void CloseWriter(Hdf5Writer* writer) {
    if (writer->dataset >= 0) {
        H5Dclose(writer->dataset);
    }
    if (writer->file >= 0) {
        H5Fclose(writer->file);
    }
    writer->dataset = -1;
    writer->file = -1;
}

// The rows from `first` on, `count` of them, of a dataset of `channels` columns.
hid_t SelectRows(hid_t dataset, uint64_t first, uint64_t count, int32_t channels) {
    const hid_t space = H5Dget_space(dataset);
    const hsize_t start[2] = {first, 0};
    const hsize_t size[2] = {count, static_cast<hsize_t>(channels)};
    if (space >= 0 &&
        H5Sselect_hyperslab(space, H5S_SELECT_SET, start, nullptr, size, nullptr) < 0) {
        H5Sclose(space);
        return -1;
    }
    return space;
}

bool ReadNumberAttribute(hid_t dataset, const char* name, H5T_class_t kind, hid_t memoryType,
                         void* value) {
    const Scoped attribute(H5Aopen(dataset, name, H5P_DEFAULT), H5Aclose);
    const Scoped type(attribute.id >= 0 ? H5Aget_type(attribute.id) : -1, H5Tclose);
    const Scoped space(attribute.id >= 0 ? H5Aget_space(attribute.id) : -1, H5Sclose);
    return type.id >= 0 && space.id >= 0 && H5Tget_class(type.id) == kind &&
           H5Sget_simple_extent_npoints(space.id) == 1 &&
           H5Aread(attribute.id, memoryType, value) >= 0;
}

// A variable-length string's text, as h5py writes a str: an analyst who
// sets the start again that way has not made the file another's.
bool ReadVariableText(hid_t attribute, hid_t type, std::string* text) {
    const Scoped memory(H5Tcopy(H5T_C_S1), H5Tclose);
    char* value = nullptr;
    if (memory.id < 0 || H5Tset_size(memory.id, H5T_VARIABLE) < 0 ||
        H5Tset_cset(memory.id, H5Tget_cset(type)) < 0 ||
        H5Aread(attribute, memory.id, &value) < 0) {
        return false;
    }
    const bool read = value != nullptr;
    if (read) {
        *text = value;
        H5free_memory(value);
    }
    return read;
}

// A string attribute's text, without a fixed-length one's padding.
bool ReadTextAttribute(hid_t dataset, const char* name, std::string* text) {
    const Scoped attribute(H5Aopen(dataset, name, H5P_DEFAULT), H5Aclose);
    const Scoped type(attribute.id >= 0 ? H5Aget_type(attribute.id) : -1, H5Tclose);
    const Scoped space(attribute.id >= 0 ? H5Aget_space(attribute.id) : -1, H5Sclose);
    if (type.id < 0 || space.id < 0 || H5Tget_class(type.id) != H5T_STRING ||
        H5Sget_simple_extent_npoints(space.id) != 1) {
        return false;
    }
    if (H5Tis_variable_str(type.id) > 0) {
        return ReadVariableText(attribute.id, type.id, text);
    }
    std::string bytes(H5Tget_size(type.id), '\0');
    if (bytes.empty() || H5Aread(attribute.id, type.id, bytes.data()) < 0) {
        return false;
    }
    bytes.erase(bytes.find_last_not_of('\0') + 1);
    *text = bytes;
    return true;
}

// Signed 32-bit little-endian integers, in rows of `channels`.
bool HasSampleLayout(hid_t dataset, int32_t channels, uint64_t* frames) {
    const Scoped type(H5Dget_type(dataset), H5Tclose);
    const Scoped space(H5Dget_space(dataset), H5Sclose);
    hsize_t dims[2] = {0, 0};
    const bool layout = type.id >= 0 && space.id >= 0 && H5Tget_class(type.id) == H5T_INTEGER &&
                        H5Tget_size(type.id) == 4 && H5Tget_sign(type.id) == H5T_SGN_2 &&
                        H5Tget_order(type.id) == H5T_ORDER_LE &&
                        H5Sget_simple_extent_ndims(space.id) == 2 &&
                        H5Sget_simple_extent_dims(space.id, dims, nullptr) == 2 &&
                        dims[1] == static_cast<hsize_t>(channels);
    *frames = dims[0];
    return layout;
}

bool ReadFacts(hid_t dataset, Hdf5Facts* facts) {
    return ReadNumberAttribute(dataset, "sample_rate", H5T_FLOAT, H5T_NATIVE_DOUBLE,
                               &facts->sampleRate) &&
           ReadNumberAttribute(dataset, "channels", H5T_INTEGER, H5T_NATIVE_INT32,
                               &facts->channels) &&
           facts->channels > 0 && ReadTextAttribute(dataset, "start_time", &facts->startTime) &&
           ParseIsoTime(facts->startTime, &facts->startFileTime) &&
           ReadTextAttribute(dataset, "source", &facts->source) &&
           HasSampleLayout(dataset, facts->channels, &facts->frames);
}

// Opens the dataset of a file that is HDF5; -1 with `*reason` set otherwise.
hid_t OpenSamples(const char* path, hid_t* file, std::string* reason) {
    const htri_t hdf5 = H5Fis_hdf5(path);
    if (hdf5 <= 0) {
        *reason = hdf5 == 0 ? "not an HDF5 file" : Failure("cannot open the file");
        return -1;
    }
    *file = H5Fopen(path, H5F_ACC_RDONLY, H5P_DEFAULT);
    if (*file < 0) {
        *reason = Failure("cannot open the HDF5 file");
        return -1;
    }
    if (H5Lexists(*file, kDataset + 1, H5P_DEFAULT) <= 0) {
        H5Eclear2(H5E_DEFAULT);
        *reason = "an HDF5 file without zrl2volt's dataset /samples";
        return -1;
    }
    const hid_t dataset = H5Dopen2(*file, kDataset, H5P_DEFAULT);
    if (dataset < 0) {
        *reason = Failure("cannot open /samples");
    }
    return dataset;
}

}  // namespace

bool Hdf5Available(std::string*) {
    return true;
}

bool CreateHdf5File(const char* path, const ExportFacts& facts, const std::string& source,
                    Hdf5Writer* writer, std::string* reason) {
    Quiet();
    *writer = Hdf5Writer();
    writer->channels = facts.channels;
    writer->file = H5Fcreate(path, H5F_ACC_TRUNC, H5P_DEFAULT, H5P_DEFAULT);
    if (writer->file < 0) {
        *reason = Failure("cannot create the HDF5 file");
        return false;
    }
    writer->dataset = CreateDataset(writer->file, facts.channels);
    if (writer->dataset < 0 || !WriteAttributes(writer->dataset, facts, source)) {
        *reason = Failure("cannot create the dataset /samples");
        CloseWriter(writer);
        return false;
    }
    return true;
}

bool AppendHdf5Frames(Hdf5Writer* writer, const int32_t* values, uint64_t frames,
                      std::string* reason) {
    if (frames == 0) {
        return true;
    }
    const hsize_t grown[2] = {writer->frames + frames, static_cast<hsize_t>(writer->channels)};
    const hsize_t block[2] = {frames, static_cast<hsize_t>(writer->channels)};
    if (H5Dset_extent(writer->dataset, grown) < 0) {
        *reason = Failure("cannot extend /samples");
        return false;
    }
    const Scoped memory(H5Screate_simple(2, block, nullptr), H5Sclose);
    const Scoped rows(SelectRows(writer->dataset, writer->frames, frames, writer->channels),
                      H5Sclose);
    if (memory.id < 0 || rows.id < 0 ||
        H5Dwrite(writer->dataset, H5T_NATIVE_INT32, memory.id, rows.id, H5P_DEFAULT, values) < 0) {
        *reason = Failure("cannot write to /samples");
        return false;
    }
    writer->frames += frames;
    return true;
}

bool CloseHdf5File(Hdf5Writer* writer, std::string* reason) {
    const bool dataset = writer->dataset < 0 || H5Dclose(writer->dataset) >= 0;
    writer->dataset = -1;
    const bool file = writer->file < 0 || H5Fclose(writer->file) >= 0;
    writer->file = -1;
    if (!dataset || !file) {
        *reason = Failure("cannot close the HDF5 file");
    }
    return dataset && file;
}

bool OpenHdf5File(const char* path, Hdf5Reader* reader, Hdf5Facts* facts, std::string* reason) {
    Quiet();
    *reader = Hdf5Reader();
    *facts = Hdf5Facts();
    reader->dataset = OpenSamples(path, &reader->file, reason);
    if (reader->dataset >= 0 && !ReadFacts(reader->dataset, facts)) {
        H5Eclear2(H5E_DEFAULT);
        *reason = "an HDF5 file whose /samples is not laid out as zrl2volt writes it";
        CloseHdf5Reader(reader);
        return false;
    }
    if (reader->dataset < 0) {
        CloseHdf5Reader(reader);
        return false;
    }
    reader->channels = facts->channels;
    reader->frames = facts->frames;
    return true;
}

bool ReadHdf5Frames(Hdf5Reader* reader, uint64_t first, uint64_t frames, int32_t* values,
                    std::string* reason) {
    if (frames == 0) {
        return true;
    }
    if (first > reader->frames || frames > reader->frames - first) {
        *reason = "past the last of the " + std::to_string(reader->frames) + " frames";
        return false;
    }
    const hsize_t block[2] = {frames, static_cast<hsize_t>(reader->channels)};
    const Scoped memory(H5Screate_simple(2, block, nullptr), H5Sclose);
    const Scoped rows(SelectRows(reader->dataset, first, frames, reader->channels), H5Sclose);
    if (memory.id < 0 || rows.id < 0 ||
        H5Dread(reader->dataset, H5T_NATIVE_INT32, memory.id, rows.id, H5P_DEFAULT, values) < 0) {
        *reason = Failure("cannot read /samples");
        return false;
    }
    return true;
}

void CloseHdf5Reader(Hdf5Reader* reader) {
    if (reader->dataset >= 0) {
        H5Dclose(reader->dataset);
    }
    if (reader->file >= 0) {
        H5Fclose(reader->file);
    }
    *reader = Hdf5Reader();
}

"""Reads a file that `zrl2volt --to` wrote with readers that are not
zrl2volt's, and checks it against the ramp recording it came from: every
value (each is its position in the recording's stream, the first one
FIRST), the channel count, the rate, the frame count and the start time
inside the file. libsndfile (python3-soundfile) and sox read WAV, Python's
csv module CSV, h5py HDF5. It also changes an HDF5 file as an analyst's h5py
would, for the verify mode to tell.

    export_command_check.py read wav|csv|hdf5 PATH CHANNELS RATE START FRAMES FIRST SOURCE SOX
    export_command_check.py set-value PATH FRAME CHANNEL VALUE
    export_command_check.py set-start PATH START in-place|text
    export_command_check.py rf64 PATH CHANNELS FRAMES FIRST

Says what differs on standard error and exits 1, or exits 0."""
import struct
import subprocess
import sys

sys.dont_write_bytecode = True  # nothing of the run in the source tree

import h5py
import numpy as np
import soundfile

from export_reading import check, chunks, finish
import export_reading


def ramp(first, channels, frames):
    return np.arange(first, first + frames * channels, dtype=np.int64).astype(np.int32).reshape(
        frames, channels)


def check_wav(path, channels, rate, start, frames, first, sox):
    """Also the values as sox reads them, and no chunk but these three."""
    rate = int(rate)
    expected = ramp(first, channels, frames)
    export_reading.check_wav(path, path, "WAVEX", rate, start, expected, sox)
    raw = subprocess.run([sox, "-V1", path, "-t", "s32", "-"], capture_output=True,
                         check=True).stdout
    check(np.array_equal(np.frombuffer(raw, dtype="<i4").reshape(-1, channels), expected),
          "sox reads other values")
    check([c[0] for c in chunks(path)[1]] == [b"fmt ", b"bext", b"data"],
          f"chunks {[c[0] for c in chunks(path)[1]]}")


def check_rf64(path, channels, frames, first):
    """A file past 4 GiB: its sizes in the ds64 chunk, all ones in 32 bits,
    and its last frame, read by libsndfile, which seeks to it."""
    data, found = chunks(path)
    data_bytes = frames * channels * 4
    check(data[0:4] == b"RF64" and data[4:8] == b"\xff\xff\xff\xff" and data[8:12] == b"WAVE",
          f"starts {data[0:12]}")
    check([c[0] for c in found] == [b"ds64", b"fmt ", b"bext", b"data"],
          f"chunks {[c[0] for c in found]}")
    ds64 = found[0]
    riff_size, data_size, sample_count = struct.unpack("<QQQ", data[ds64[2]:ds64[2] + 24])
    data_at = found[-1][2]
    check(ds64[1] == 28 and data_size == data_bytes and sample_count == frames and
          riff_size == data_at - 8 + data_bytes,
          f"ds64 of {ds64[1]} bytes: {riff_size}, {data_size}, {sample_count}")
    check(found[-1][1] == 0xFFFFFFFF, f"data's 32-bit size {found[-1][1]}")
    info = soundfile.info(path)
    check((info.format, info.channels, info.frames) == ("RF64", channels, frames),
          f"libsndfile sees {info.format}, {info.channels} channels, {info.frames} frames")
    with soundfile.SoundFile(path) as f:
        f.seek(frames - 1)
        last = f.read(dtype="int32", always_2d=True)
    check(np.array_equal(last, ramp(first + (frames - 1) * channels, channels, 1)),
          f"last frame {last}")


def main(args):
    command = args[0]
    if command == "read":
        kind, path, channels, rate, start, frames, first, source, sox = args[1:]
        channels, frames, first, rate = int(channels), int(frames), int(first), float(rate)
        if kind == "wav":
            check_wav(path, channels, rate, start, frames, first, sox)
        elif kind == "csv":
            export_reading.check_csv(path, path, rate, start, ramp(first, channels, frames))
        else:
            export_reading.check_hdf5(path, path, rate, start, ramp(first, channels, frames),
                                      source)
    elif command == "set-value":
        path, frame, channel, value = args[1:]
        with h5py.File(path, "r+") as f:
            f["samples"][int(frame), int(channel)] = int(value)
    elif command == "set-start":
        path, start, how = args[1:]
        with h5py.File(path, "r+") as f:
            if how == "in-place":  # of the type it has
                f["samples"].attrs.modify("start_time", np.bytes_(start))
            else:  # as a str, which h5py writes as a variable-length string
                f["samples"].attrs["start_time"] = start
    else:
        path, channels, frames, first = args[1:]
        check_rf64(path, int(channels), int(frames), int(first))
    finish()


if __name__ == "__main__":
    main(sys.argv[1:])

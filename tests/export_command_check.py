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
import csv
import struct
import subprocess
import sys

import h5py
import numpy as np
import soundfile

failures = []


def check(condition, message):
    if not condition:
        failures.append(message)


def ramp(first, channels, frames):
    return np.arange(first, first + frames * channels, dtype=np.int64).astype(np.int32).reshape(
        frames, channels)


def chunks(path):
    """The chunk ids of a RIFF or RF64 file in order, with each chunk's
    32-bit size and the offset of its payload."""
    with open(path, "rb") as f:
        data = f.read(4096)
    found = []
    at = 12
    while at + 8 <= len(data):
        chunk, size = data[at:at + 4], struct.unpack("<I", data[at + 4:at + 8])[0]
        found.append((chunk, size, at + 8))
        if chunk == b"data":
            break
        at += 8 + size + (size & 1)
    return data, found


def bext_fields(path):
    data, found = chunks(path)
    for chunk, _, at in found:
        if chunk == b"bext":
            bext = data[at:at + 602]
            text = lambda a, n: bext[a:a + n].rstrip(b"\0").decode("ascii")
            return (text(0, 256), text(256, 32), text(320, 10), text(330, 8),
                    struct.unpack("<Q", bext[338:346])[0], struct.unpack("<H", bext[346:348])[0])
    return None


def samples_since_midnight(start, rate):
    hours, minutes, seconds = start[11:13], start[14:16], start[17:19]
    ticks = ((int(hours) * 60 + int(minutes)) * 60 + int(seconds)) * 10**7 + int(start[20:27])
    return (ticks * rate + 5 * 10**6) // 10**7


def sox_info(sox, path, option):
    return subprocess.run([sox, "--i", option, path], capture_output=True, text=True,
                          check=True).stdout.strip()


def check_wav(path, channels, rate, start, frames, first, sox):
    rate = int(rate)
    expected = ramp(first, channels, frames)
    info = soundfile.info(path)
    check((info.format, info.subtype, info.samplerate, info.channels, info.frames) ==
          ("WAVEX", "PCM_32", rate, channels, frames),
          f"libsndfile sees {info.format} {info.subtype}, {info.samplerate} Hz, "
          f"{info.channels} channels, {info.frames} frames")
    values, read_rate = soundfile.read(path, dtype="int32", always_2d=True)
    check(read_rate == rate and np.array_equal(values, expected),
          f"libsndfile reads other values at {read_rate} Hz")
    for option, wanted in (("-r", rate), ("-c", channels), ("-b", 32), ("-s", frames)):
        got = sox_info(sox, path, option)
        check(got == str(wanted), f"sox --i {option}: {got}, expected {wanted}")
    raw = subprocess.run([sox, "-V1", path, "-t", "s32", "-"], capture_output=True,
                         check=True).stdout
    check(np.array_equal(np.frombuffer(raw, dtype="<i4").reshape(-1, channels), expected),
          "sox reads other values")
    check([c[0] for c in chunks(path)[1]] == [b"fmt ", b"bext", b"data"],
          f"chunks {[c[0] for c in chunks(path)[1]]}")
    bext = bext_fields(path)
    check(bext == (start, "zrl2volt", start[:10], start[11:19],
                   samples_since_midnight(start, rate), 1), f"bext {bext}")


def check_csv(path, channels, frequency, start, frames, first):
    with open(path, newline="", encoding="ascii") as f:
        data = f.read()
    check("\r" not in data and data.endswith("\n"), "line ends other than \\n")
    rows = list(csv.reader(data.splitlines()))
    check(rows[0] == [f"seconds since {start}"] + [f"ch{c}" for c in range(channels)],
          f"header row {rows[0][:3]}")
    check(len(rows) == frames + 1, f"{len(rows) - 1} rows, expected {frames}")
    expected = ramp(first, channels, frames).tolist()
    for frame, row in enumerate(rows[1:frames + 1]):
        time = row[0]
        check(float(time) == frame / frequency and "e" not in time and
              (time == "0" or not time.endswith("0") or "." not in time),
              f"frame {frame} at {time}")
        check([int(v) for v in row[1:]] == expected[frame], f"frame {frame}: {row[:4]}")


def check_hdf5(path, channels, frequency, start, frames, first, source):
    with h5py.File(path, "r") as f:
        check(list(f.keys()) == ["samples"], f"datasets {list(f.keys())}")
        samples = f["samples"]
        check(samples.dtype == np.dtype("<i4") and samples.shape == (frames, channels),
              f"{samples.dtype} {samples.shape}")
        check(np.array_equal(samples[:], ramp(first, channels, frames)), "other values")
        attrs = samples.attrs
        check(attrs["sample_rate"] == frequency and attrs["sample_rate"].dtype == np.float64,
              f"sample_rate {attrs['sample_rate']}")
        check(attrs["start_time"] == start.encode(), f"start_time {attrs['start_time']}")
        check(attrs["channels"] == channels and attrs["channels"].dtype == np.int32,
              f"channels {attrs['channels']}")
        check(attrs["source"] == source.encode(), f"source {attrs['source']}")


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
            check_csv(path, channels, rate, start, frames, first)
        else:
            check_hdf5(path, channels, rate, start, frames, first, source)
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
    if failures:
        sys.exit("\n".join(failures))


if __name__ == "__main__":
    main(sys.argv[1:])

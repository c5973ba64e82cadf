"""What the checkers of the exported files share: how they read a WAV, CSV
or HDF5 file with readers that are not zrl2volt's, and how they gather what
differs. Each check names its file, so that one message says where."""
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


def finish():
    """Says what differs on standard error and exits 1, or returns."""
    if failures:
        sys.exit("\n".join(failures))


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
    """Description, originator, date, time, time reference and version, read
    by hand from the chunk list."""
    data, found = chunks(path)
    for chunk, _, at in found:
        if chunk == b"bext":
            bext = data[at:at + 602]
            text = lambda a, n: bext[a:a + n].rstrip(b"\0").decode("ascii")
            return (text(0, 256), text(256, 32), text(320, 10), text(330, 8),
                    struct.unpack("<Q", bext[338:346])[0], struct.unpack("<H", bext[346:348])[0])
    return None


def frames_since_midnight(start, rate):
    hours, minutes, seconds = start[11:13], start[14:16], start[17:19]
    ticks = ((int(hours) * 60 + int(minutes)) * 60 + int(seconds)) * 10**7 + int(start[20:27])
    return (ticks * rate + 5 * 10**6) // 10**7


def sox_info(sox, path, option):
    return subprocess.run([sox, "--i", option, path], capture_output=True, text=True,
                          check=True).stdout.strip()


def check_wav(path, name, wav_format, rate, start, expected, sox, sox_counts_frames=True):
    """`expected` the frames of values; libsndfile reads them, sox its
    figures, and the bext chunk holds the start."""
    frames, channels = expected.shape
    info = soundfile.info(path)
    check((info.format, info.subtype, info.samplerate, info.channels, info.frames) ==
          (wav_format, "PCM_32", rate, channels, frames),
          f"{name}: libsndfile sees {info.format} {info.subtype}, {info.samplerate} Hz, "
          f"{info.channels} channels, {info.frames} frames")
    values, read_rate = soundfile.read(path, dtype="int32", always_2d=True)
    check(read_rate == rate, f"{name}: read at {read_rate} Hz")
    check(np.array_equal(values, expected), f"{name}: libsndfile reads other values")
    figures = [("-r", rate), ("-c", channels), ("-b", 32)]
    if sox_counts_frames:
        figures.append(("-s", frames))
    for option, wanted in figures:
        got = sox_info(sox, path, option)
        check(got == str(wanted), f"{name}: sox --i {option}: {got}, expected {wanted}")
    bext = bext_fields(path)
    check(bext == (start, "zrl2volt", start[:10], start[11:19],
                   frames_since_midnight(start, rate), 1), f"{name}: bext {bext}")


def check_csv(path, name, frequency, start, expected):
    """A header row, then each frame's time in shortest form and its values."""
    frames, channels = expected.shape
    with open(path, newline="", encoding="ascii") as f:
        data = f.read()
    check("\r" not in data and data.endswith("\n"), f"{name}: line ends other than \\n")
    rows = list(csv.reader(data.splitlines()))
    check(rows[0] == [f"seconds since {start}"] + [f"ch{c}" for c in range(channels)],
          f"{name}: header row {rows[0][:3]}")
    check(len(rows) == frames + 1, f"{name}: {len(rows) - 1} rows, expected {frames}")
    values = expected.tolist()
    for frame, row in enumerate(rows[1:frames + 1]):
        time = row[0]
        check(float(time) == frame / frequency and "e" not in time and
              (time == "0" or not time.endswith("0") or "." not in time),
              f"{name}: frame {frame} at {time}")
        check([int(v) for v in row[1:]] == values[frame], f"{name}: frame {frame}: {row[:4]}")


def check_hdf5(path, name, frequency, start, expected, source):
    """The one dataset, its values and its attributes."""
    frames, channels = expected.shape
    with h5py.File(path, "r") as f:
        check(list(f.keys()) == ["samples"], f"{name}: datasets {list(f.keys())}")
        samples = f["samples"]
        check(samples.dtype == np.dtype("<i4") and samples.shape == (frames, channels),
              f"{name}: {samples.dtype} {samples.shape}")
        check(np.array_equal(samples[:], expected), f"{name}: other values")
        attrs = samples.attrs
        check(attrs["sample_rate"] == frequency and attrs["sample_rate"].dtype == np.float64,
              f"{name}: sample_rate {attrs['sample_rate']}")
        check(attrs["start_time"] == start.encode(), f"{name}: start_time {attrs['start_time']}")
        check(attrs["channels"] == channels and attrs["channels"].dtype == np.int32,
              f"{name}: channels {attrs['channels']}")
        check(attrs["source"] == source.encode(), f"{name}: source {attrs['source']}")

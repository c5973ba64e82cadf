"""Reads the files that export_writer wrote with readers that are not
zrl2volt's and checks every value, the rate, the channel count and the start
time of each: libsndfile (python3-soundfile) and sox for WAV, an RF64 one
past 4 GiB among them, Python's csv module for CSV, h5py for HDF5.

    python3 export_readers_check.py DIR SOX HDF5

SOX is the sox program, HDF5 is 1 when the build wrote the HDF5 files."""
import csv
import struct
import subprocess
import sys

import h5py
import numpy as np
import soundfile

# The same list as export_writer's: name, channels, frequency, start, frames.
FILES = [
    ("one.wav", 1, 44100, "2024-01-01T00:00:49.9800000Z", 4410),
    ("three.wav", 3, 1000, "2024-02-29T23:59:59.9990001Z", 2500),
    ("wide.wav", 64, 500, "2024-01-01T00:00:49.9800000Z", 300),
    ("three.rf64.wav", 3, 8000, "1999-12-31T12:00:00.0000000Z", 1000),
    ("two.stream.wav", 2, 48000, "2024-01-01T00:00:49.9800000Z", 777),
    ("three.csv", 3, 1000, "2024-01-01T00:00:49.9800000Z", 2500),
    ("half.csv", 2, 0.5, "2024-02-29T23:59:59.9990001Z", 100),
    ("third.csv", 1, 3, "2024-01-01T00:00:49.9800000Z", 100),
    ("three.h5", 3, 1000, "2024-01-01T00:00:49.9800000Z", 100000),
    ("half.h5", 64, 0.5, "2024-02-29T23:59:59.9990001Z", 3000),
]

failures = []


def check(condition, message):
    if not condition:
        failures.append(message)


def expected_values(channels, frames):
    position = np.arange(frames * channels, dtype=np.uint64)
    values = (position * np.uint64(2654435761)) & np.uint64(0xFFFFFFFF)
    return values.astype(np.uint32).view(np.int32).reshape(frames, channels)


def bext_fields(path):
    """Description, originator, date, time and time reference, read by hand
    from the chunk list."""
    with open(path, "rb") as f:
        data = f.read(4096)
    at = 12
    while at + 8 <= len(data):
        chunk, size = data[at:at + 4], struct.unpack("<I", data[at + 4:at + 8])[0]
        if chunk == b"bext":
            bext = data[at + 8:at + 8 + 602]
            text = lambda a, n: bext[a:a + n].rstrip(b"\0").decode("ascii")
            return (text(0, 256), text(256, 32), text(320, 10), text(330, 8),
                    struct.unpack("<Q", bext[338:346])[0], struct.unpack("<H", bext[346:348])[0])
        at += 8 + size + (size & 1)
    return None


def frames_since_midnight(start, rate):
    hours, minutes, seconds = start[11:13], start[14:16], start[17:19]
    ticks = ((int(hours) * 60 + int(minutes)) * 60 + int(seconds)) * 10**7 + int(start[20:27])
    return (ticks * rate + 5 * 10**6) // 10**7


def sox_info(sox, path, option):
    return subprocess.run([sox, "--i", option, path], capture_output=True, text=True,
                          check=True).stdout.strip()


def check_wav(path, name, channels, rate, start, frames, sox):
    info = soundfile.info(path)
    check(info.samplerate == rate and info.channels == channels and info.frames == frames,
          f"{name}: libsndfile sees {info.samplerate} Hz, {info.channels} channels, "
          f"{info.frames} frames")
    check(info.subtype == "PCM_32", f"{name}: libsndfile sees {info.subtype}")
    check(info.format == ("RF64" if "rf64" in name else "WAVEX"), f"{name}: {info.format}")
    values, read_rate = soundfile.read(path, dtype="int32", always_2d=True)
    check(read_rate == rate, f"{name}: read at {read_rate} Hz")
    check(np.array_equal(values, expected_values(channels, frames)), f"{name}: other values")
    check(sox_info(sox, path, "-r") == str(rate), f"{name}: sox sees another rate")
    check(sox_info(sox, path, "-c") == str(channels), f"{name}: sox sees another channel count")
    check(sox_info(sox, path, "-b") == "32", f"{name}: sox sees other bits")
    if "stream" not in name:  # sox counts a stream's all-ones size
        check(sox_info(sox, path, "-s") == str(frames), f"{name}: sox sees other frames")
    bext = bext_fields(path)
    check(bext == (start, "zrl2volt", start[:10], start[11:19],
                   frames_since_midnight(start, rate), 1), f"{name}: bext {bext}")


def check_csv(path, name, channels, frequency, start, frames):
    with open(path, newline="", encoding="ascii") as f:
        data = f.read()
    check("\r" not in data, f"{name}: a carriage return")
    rows = list(csv.reader(data.splitlines()))
    check(rows[0] == [f"seconds since {start}"] + [f"ch{c}" for c in range(channels)],
          f"{name}: header row {rows[0][:3]}")
    check(len(rows) == frames + 1, f"{name}: {len(rows) - 1} rows")
    expected = expected_values(channels, frames)
    for frame, row in enumerate(rows[1:frames + 1]):
        time = row[0]
        check(float(time) == frame / frequency and "e" not in time and
              (time == "0" or not time.endswith("0") or "." not in time),
              f"{name}: frame {frame} at {time}")
        check([int(v) for v in row[1:]] == expected[frame].tolist(), f"{name}: frame {frame}")


def check_hdf5(path, name, channels, frequency, start, frames):
    with h5py.File(path, "r") as f:
        check(list(f.keys()) == ["samples"], f"{name}: {list(f.keys())}")
        samples = f["samples"]
        check(samples.dtype == np.dtype("<i4") and samples.shape == (frames, channels),
              f"{name}: {samples.dtype} {samples.shape}")
        check(samples.maxshape == (None, channels), f"{name}: max shape {samples.maxshape}")
        rows = samples.chunks[0]
        check(samples.chunks[1] == channels and 0.5 <= rows * channels * 4 / 2**20 <= 1,
              f"{name}: chunks {samples.chunks}")
        check(np.array_equal(samples[:], expected_values(channels, frames)), f"{name}: values")
        attrs = samples.attrs
        check(attrs["sample_rate"] == frequency and attrs["sample_rate"].dtype == np.float64,
              f"{name}: sample_rate {attrs['sample_rate']}")
        check(attrs["start_time"] == start.encode(), f"{name}: start_time {attrs['start_time']}")
        check(attrs["channels"] == channels and attrs["channels"].dtype == np.int32,
              f"{name}: channels {attrs['channels']}")
        check(attrs["source"] == b"recording.zrl", f"{name}: source {attrs['source']}")


def check_large_rf64(path):
    """The sizes of a file past 4 GiB come from its ds64 chunk; its data is
    zeros. Not through sox, which reads all of such a file to answer."""
    frames = 2**29 + 3
    info = soundfile.info(path)
    check(info.format == "RF64" and info.frames == frames and info.channels == 2,
          f"large.rf64.wav: libsndfile sees {info.format}, {info.frames} frames")
    with soundfile.SoundFile(path) as f:
        f.seek(frames - 2)
        tail = f.read(dtype="int32")
    check(tail.shape == (2, 2) and not tail.any(), f"large.rf64.wav: ends in {tail}")


def main(directory, sox, hdf5):
    for name, channels, frequency, start, frames in FILES:
        path = f"{directory}/{name}"
        if name.endswith(".wav"):
            check_wav(path, name, channels, frequency, start, frames, sox)
        elif name.endswith(".csv"):
            check_csv(path, name, channels, frequency, start, frames)
        elif hdf5 == "1":
            check_hdf5(path, name, channels, frequency, start, frames)
    check_large_rf64(f"{directory}/large.rf64.wav")
    if failures:
        sys.exit("\n".join(failures))


if __name__ == "__main__":
    main(*sys.argv[1:])

"""Reads the files that export_writer wrote with readers that are not
zrl2volt's and checks every value, the rate, the channel count and the start
time of each: libsndfile (python3-soundfile) and sox for WAV, an RF64 one
past 4 GiB among them, Python's csv module for CSV, h5py for HDF5.

    python3 export_readers_check.py DIR SOX HDF5

SOX is the sox program, HDF5 is 1 when the build wrote the HDF5 files."""
import sys

sys.dont_write_bytecode = True  # nothing of the run in the source tree

import h5py
import numpy as np
import soundfile

from export_reading import check, check_csv, check_hdf5, check_wav, finish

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

def expected_values(channels, frames):
    position = np.arange(frames * channels, dtype=np.uint64)
    values = (position * np.uint64(2654435761)) & np.uint64(0xFFFFFFFF)
    return values.astype(np.uint32).view(np.int32).reshape(frames, channels)


def check_hdf5_layout(path, name, channels):
    """Rows that grow, in chunks of whole frames of 0.5 to 1 MiB."""
    with h5py.File(path, "r") as f:
        samples = f["samples"]
        check(samples.maxshape == (None, channels), f"{name}: max shape {samples.maxshape}")
        rows = samples.chunks[0]
        check(samples.chunks[1] == channels and 0.5 <= rows * channels * 4 / 2**20 <= 1,
              f"{name}: chunks {samples.chunks}")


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
        expected = expected_values(channels, frames)
        if name.endswith(".wav"):
            # sox counts a stream's all-ones size
            check_wav(path, name, "RF64" if "rf64" in name else "WAVEX", frequency, start,
                      expected, sox, sox_counts_frames="stream" not in name)
        elif name.endswith(".csv"):
            check_csv(path, name, frequency, start, expected)
        elif hdf5 == "1":
            check_hdf5(path, name, frequency, start, expected, "recording.zrl")
            check_hdf5_layout(path, name, channels)
    check_large_rf64(f"{directory}/large.rf64.wav")
    finish()


if __name__ == "__main__":
    main(*sys.argv[1:])

# Needs numpy: Debian's python3-numpy, or `pip install numpy`.
import os

import numpy as np


def read_zrlvolt(path):
    """Returns (samples, frequency, start_ns) of a ZRLVolt file: samples is a
    frames x channels array of int32, frequency the frames per second, and
    start_ns the time of frame 0 in nanoseconds since 1970-01-01 UTC. Values
    after the last whole frame, of a recording cut inside a frame, are left
    out."""
    channels = int(np.fromfile(path, dtype='<i4', count=1, offset=68)[0])
    if channels < 1:
        raise ValueError(f"{path}: a channel count of {channels}")
    frequency = float(np.fromfile(path, dtype='<f8', count=1, offset=72)[0])
    values = np.fromfile(path, dtype='<i4', offset=116)
    frames = len(values) // channels
    samples = values[:frames * channels].reshape(frames, channels)
    start_ns = os.stat(path).st_mtime_ns
    return samples, frequency, start_ns

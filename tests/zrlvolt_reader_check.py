"""Checks the documented numpy reader on a file that zrl2volt converted from a
zrlgen ramp recording: the reader's file must be the code the format doc
shows, and what it reads must be the ramp's whole frames, from its first
value on, with the start of that value.

    python3 zrlvolt_reader_check.py SOURCE_DIR OUTPUT CHANNELS FREQUENCY START FIRST COUNT

START is the recording's start as zrlgen took it (YYYY-MM-DDTHH:MM:SS.fffffffZ),
FIRST the stream position of the output's first value, COUNT the values the
file holds, which may end inside a frame."""
import calendar
import importlib.util
import os
import re
import sys
import time

import numpy as np


def fail(message):
    sys.exit(message)


def documented_reader(source_dir):
    reader_path = f"{source_dir}/docs/examples/read_zrlvolt.py"
    with open(f"{source_dir}/docs/zrlvolt-format.md", encoding="utf-8") as doc:
        shown = re.search(r"```python\n(.*?)```", doc.read(), re.DOTALL)
    with open(reader_path, encoding="utf-8") as reader:
        if shown is None or shown.group(1) != reader.read():
            fail("the format doc's first python block is not docs/examples/read_zrlvolt.py")
    found = importlib.util.spec_from_file_location("read_zrlvolt", reader_path)
    module = importlib.util.module_from_spec(found)
    found.loader.exec_module(module)
    return module.read_zrlvolt


def iso_ns(text):
    whole, fraction = text.rstrip("Z").split(".")
    seconds = calendar.timegm(time.strptime(whole, "%Y-%m-%dT%H:%M:%S"))
    return seconds * 10**9 + int(fraction.ljust(9, "0"))


def main(source_dir, output, channels, frequency, start, first, count):
    channels, frequency, first, count = int(channels), int(frequency), int(first), int(count)
    if os.path.getsize(output) != 116 + 4 * count:
        fail(f"{output} holds {(os.path.getsize(output) - 116) / 4} values, not {count}")
    samples, read_frequency, start_ns = documented_reader(source_dir)(output)
    frames = count // channels
    if samples.dtype != np.dtype("<i4") or samples.shape != (frames, channels):
        fail(f"read {samples.dtype} of shape {samples.shape}, not {frames} x {channels}")
    whole = frames * channels
    ramp = (first + np.arange(whole, dtype=np.int64)).astype(np.int32).reshape(-1, channels)
    wrong = np.argwhere(samples != ramp)
    if len(wrong):
        frame, channel = wrong[0]
        fail(f"frame {frame}, channel {channel} holds {samples[frame, channel]}, "
             f"not {ramp[frame, channel]}")
    if read_frequency != frequency:
        fail(f"read a frequency of {read_frequency}, not {frequency}")
    # The shift of the first value, in the 100 ns the tool truncates it to.
    moved_ns = iso_ns(start) + first * 10**7 // (channels * frequency) * 100
    if start_ns != moved_ns:
        fail(f"read a start of {start_ns} ns, not {moved_ns}")


if __name__ == "__main__":
    if len(sys.argv) != 8:
        fail(__doc__)
    main(*sys.argv[1:])

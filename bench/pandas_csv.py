# What an analyst does for a CSV of a conversion without --to csv: the
# numpy reader of docs/examples, then pandas, with the same columns as the
# tool's CSV (the seconds since the start, then each channel).
#   python3 bench/pandas_csv.py ZRLVOLT_FILE CSV_FILE
# Needs Debian's python3-numpy and python3-pandas.
import os
import sys

import numpy as np
import pandas as pd

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "docs",
                                "examples"))
from read_zrlvolt import read_zrlvolt  # noqa: E402


def main(source, target):
    samples, frequency, _ = read_zrlvolt(source)
    frame = pd.DataFrame(samples, columns=[f"ch{c}" for c in range(samples.shape[1])])
    frame.index = pd.Index(np.arange(len(frame)) / frequency, name="seconds")
    frame.to_csv(target)


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])

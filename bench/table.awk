# The benchmark's table, from lines "case|MiB|tool s|tool peak KiB|dd s|
# dd after a header s", one per round, each case with a small and a large
# size in that order. With -v goals=1 it also checks the goals on the runs
# of 64 MiB and 1 GiB.

function median(values, n,    sorted, i, j, v) {
    for (i = 1; i <= n; ++i) {
        v = values[i]
        for (j = i - 1; j >= 1 && sorted[j] > v; --j) {
            sorted[j + 1] = sorted[j]
        }
        sorted[j + 1] = v
    }
    return n % 2 ? sorted[(n + 1) / 2] : (sorted[n / 2] + sorted[n / 2 + 1]) / 2
}

function size_name(mib) {
    return mib >= 1024 ? (mib / 1024) " GiB" : mib " MiB"
}

# Median, min and max of column `column` of the rounds of `key`, or of the
# tool's time over it when `over` is set, into stat[key, name, ...].
function summarize(key, column, name, over,    n, i, v, lo, hi) {
    n = count[key]
    for (i = 1; i <= n; ++i) {
        v[i] = over ? row[key, i, 3] / row[key, i, column] : row[key, i, column]
        if (i == 1 || v[i] < lo) lo = v[i]
        if (i == 1 || v[i] > hi) hi = v[i]
    }
    stat[key, name, "median"] = median(v, n)
    stat[key, name, "min"] = lo
    stat[key, name, "max"] = hi
}

function verdict(ok) {
    return ok ? "met" : "NOT met"
}

{
    key = $1 SUBSEP $2
    if (!(key in count)) {
        keys[++groups] = key
        if (!($1 in first)) {
            first[$1] = $2
        } else {
            second[$1] = $2
        }
    }
    n = ++count[key]
    for (c = 3; c <= 6; ++c) {
        row[key, n, c] = $c
    }
    if ($4 > peak[key]) {
        peak[key] = $4
    }
}

END {
    printf "%-23s %6s %3s %6s %6s %6s | %-17s | %-17s | %8s %7s %8s\n", "", "", "", "tool",
        "dd", "dd+116", "tool/dd", "tool/dd+116", "tool", "time", "RSS"
    printf "%-23s %6s %3s %6s %6s %6s | %5s %5s %5s | %5s %5s %5s | %8s %7s %8s\n",
        "recording", "size", "n", "s", "s", "s", "med", "min", "max", "med", "min", "max",
        "peak RSS", "x small", "diff"
    for (g = 1; g <= groups; ++g) {
        key = keys[g]
        split(key, part, SUBSEP)
        summarize(key, 3, "tool", 0)
        summarize(key, 5, "dd", 0)
        summarize(key, 6, "offset", 0)
        summarize(key, 5, "ratio", 1)
        summarize(key, 6, "offsetRatio", 1)
        growth = ""
        diff = ""
        if (second[part[1]] == part[2]) {
            small = part[1] SUBSEP first[part[1]]
            timeGrowth[part[1]] = stat[key, "tool", "median"] / stat[small, "tool", "median"]
            copyGrowth[part[1]] = stat[key, "offset", "median"] / stat[small, "offset", "median"]
            peakDiff[part[1]] = peak[key] - peak[small]
            growth = sprintf("%.1f", timeGrowth[part[1]])
            diff = sprintf("%+d KiB", peakDiff[part[1]])
        }
        printf "%-23s %6s %3d %6.3f %6.3f %6.3f | %5.2f %5.2f %5.2f | %5.2f %5.2f %5.2f |" \
            " %4.1f MiB %7s %8s\n", part[1], size_name(part[2]), count[key],
            stat[key, "tool", "median"], stat[key, "dd", "median"], stat[key, "offset", "median"],
            stat[key, "ratio", "median"], stat[key, "ratio", "min"], stat[key, "ratio", "max"],
            stat[key, "offsetRatio", "median"], stat[key, "offsetRatio", "min"],
            stat[key, "offsetRatio", "max"], peak[key] / 1024, growth, diff
    }
    if (!goals) {
        exit
    }
    print ""
    print "goals, on medians of the 1 GiB runs; the limit is the copy with the tool's writes,"
    print "dd+116 (tool/dd in brackets: its writes are aligned, which the format's are not):"
    for (g = 1; g <= groups; ++g) {
        split(keys[g], part, SUBSEP)
        name = part[1]
        if (second[name] != part[2]) {
            continue
        }
        large = keys[g]
        limit = name ~ /^linear/ ? 1.10 : name ~ /^ring, 512 B/ ? 1.25 : 0
        if (limit) {
            ratio = stat[large, "offsetRatio", "median"]
            printf "  %-23s tool/dd+116 %.2f <= %.2f: %s (tool/dd %.2f)\n", name, ratio, limit,
                verdict(ratio <= limit), stat[large, "ratio", "median"]
        }
        printf "  %-23s 1 GiB takes %.1f x 64 MiB, 14 to 18: %s (dd+116 %.1f x)\n", name,
            timeGrowth[name], verdict(timeGrowth[name] >= 14 && timeGrowth[name] <= 18),
            copyGrowth[name]
        printf "  %-23s peak RSS %.1f MiB <= 8, %+d KiB from 64 MiB, within 1024: %s\n", name,
            peak[large] / 1024, peakDiff[name],
            verdict(peak[large] <= 8192 && peakDiff[name] <= 1024 && peakDiff[name] >= -1024)
    }
}

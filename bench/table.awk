# The benchmark's table, from lines "case|MiB|tool s|tool peak KiB|dd s|
# dd after a header s|conversion (or linear conversion) s|goals", one per round, each case's sizes from small to
# large. With -v goals=1 it also checks each case's goals (see bench/run.sh)
# on its largest size. Run after bench/rounds.awk.

function median(values, n,    sorted) {
    sort_values(values, n, sorted)
    return n % 2 ? sorted[(n + 1) / 2] : (sorted[n / 2] + sorted[n / 2 + 1]) / 2
}

function size_name(mib) {
    return mib >= 1024 ? (mib / 1024) " GiB" : mib " MiB"
}

# Median, min and max of column `column` of the rounds of `key`, or of the
# tool's time over it when `over` is set, into stat[key, name, ...].
function summarize(key, column, name, over,    n, i, v) {
    n = count[key]
    for (i = 1; i <= n; ++i) {
        v[i] = over ? row[key, i, 3] / row[key, i, column] : row[key, i, column]
    }
    stat[key, name, "median"] = median(v, n)
    store_range(key, name, v, n)
}

# The goals of case `name` against its smallest size `small` and its largest
# `large`.
function check(name, small, large,    n, i, goal, limit, ratio, tool, copy, peakMax, diff) {
    n = split(goalsOf[name], goal, " ")
    for (i = 1; i <= n; ++i) {
        limit = substr(goal[i], index(goal[i], "=") + 1) + 0  # a number, not text, to compare
        if (goal[i] ~ /^ratio=/) {
            ratio = stat[large, "ratio", "median"]
            printf "  %-28s tool/dd %.2f <= %.2f: %s (tool/dd+116 %.2f)\n", name, ratio, limit,
                verdict(ratio <= limit), stat[large, "offsetRatio", "median"]
        } else if (goal[i] ~ /^conversion=/) {
            ratio = stat[large, "conversionRatio", "median"]
            printf "  %-28s tool/conversion %.2f <= %.2f: %s (conversion %.3f s)\n", name, ratio,
                limit, verdict(ratio <= limit), stat[large, "conversion", "median"]
        } else if (goal[i] == "beside") {
            printf "  %-28s time over the run before it %.1f, no goal (%.3f s against %.3f s)\n",
                name, stat[large, "conversionRatio", "median"], stat[large, "tool", "median"],
                stat[large, "conversion", "median"]
        } else if (goal[i] ~ /^linear=/) {
            ratio = stat[large, "conversionRatio", "median"]
            printf "  %-28s tool/linear %.2f <= %.2f: %s (rounds %.2f to %.2f; linear %.3f s)\n",
                name, ratio, limit, verdict(ratio <= limit), stat[large, "conversionRatio", "min"],
                stat[large, "conversionRatio", "max"], stat[large, "conversion", "median"]
        } else if (goal[i] ~ /^growth=/) {
            tool = stat[large, "tool", "median"] / stat[small, "tool", "median"]
            copy = stat[large, "dd", "median"] / stat[small, "dd", "median"]
            printf "  %-28s %s takes %.1f x %s, dd %.1f x; %.2f <= %.2f: %s\n", name,
                size_name(sizeOf[large]), tool, size_name(sizeOf[small]), copy, tool / copy,
                limit, verdict(tool / copy <= limit)
        } else if (goal[i] ~ /^peak=/) {
            peakMax = peak[small] > peak[large] ? peak[small] : peak[large]
            printf "  %-28s peak RSS %.1f MiB <= %.0f MiB: %s\n", name, peakMax / 1024,
                limit / 1024, verdict(peakMax <= limit)
        } else if (goal[i] ~ /^spread=/) {
            diff = peak[large] - peak[small]
            printf "  %-28s peak RSS %+d KiB from %s to %s, within %d: %s\n", name, diff,
                size_name(sizeOf[small]), size_name(sizeOf[large]), limit,
                verdict(diff <= limit && -diff <= limit)
        } else {
            printf "  %-28s unknown goal %s\n", name, goal[i]
            verdict(0)
        }
    }
}

{
    key = $1 SUBSEP $2
    if (!(key in count)) {
        keys[++groups] = key
        sizeOf[key] = $2
        if (!($1 in smallest)) {
            names[++cases] = $1
            smallest[$1] = key
        }
        largest[$1] = key
    }
    goalsOf[$1] = $8
    n = ++count[key]
    for (c = 3; c <= 7; ++c) {
        row[key, n, c] = $c
    }
    if ($4 > peak[key]) {
        peak[key] = $4
    }
}

END {
    printf "%-28s %6s %3s %6s %6s %6s | %-17s | %-17s | %8s %7s %8s\n", "", "", "", "tool",
        "dd", "dd+116", "tool/dd", "tool/dd+116", "tool", "time", "RSS"
    printf "%-28s %6s %3s %6s %6s %6s | %5s %5s %5s | %5s %5s %5s | %8s %7s %8s\n",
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
        if (row[key, 1, 7] != "") {
            summarize(key, 7, "conversion", 0)
            summarize(key, 7, "conversionRatio", 1)
        }
        growth = ""
        diff = ""
        small = smallest[part[1]]
        if (key != small) {
            growth = sprintf("%.1f", stat[key, "tool", "median"] / stat[small, "tool", "median"])
            diff = sprintf("%+d KiB", peak[key] - peak[small])
        }
        printf "%-28s %6s %3d %6.3f %6.3f %6.3f | %5.2f %5.2f %5.2f | %5.2f %5.2f %5.2f |" \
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
    print "goals, on medians of each case's largest runs, against the plain copy, dd"
    print "(tool/dd+116 in brackets: dd's writes 116 bytes past each 32 KiB boundary):"
    for (c = 1; c <= cases; ++c) {
        check(names[c], smallest[names[c]], largest[names[c]])
    }
    printf "%d of %d goals met\n", checked - missed, checked
}

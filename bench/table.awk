# The benchmark's table, from lines "case|MiB|tool s|tool peak KiB|dd s",
# one per pair, each case with a small and a large size in that order.
# With -v goals=1 it also checks the goals on the 64 MiB and 1 GiB runs.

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
    tool[key, n] = $3
    dd[key, n] = $5
    ratio[key, n] = $3 / $5
    if ($4 > peak[key]) {
        peak[key] = $4
    }
}

function summarize(key,    n, i, t, d, r, lo, hi) {
    n = count[key]
    lo = hi = ratio[key, 1]
    for (i = 1; i <= n; ++i) {
        t[i] = tool[key, i]
        d[i] = dd[key, i]
        r[i] = ratio[key, i]
        if (r[i] < lo) lo = r[i]
        if (r[i] > hi) hi = r[i]
    }
    toolMedian[key] = median(t, n)
    ddMedian[key] = median(d, n)
    ratioMedian[key] = median(r, n)
    ratioMin[key] = lo
    ratioMax[key] = hi
}

function verdict(ok) {
    return ok ? "met" : "NOT met"
}

END {
    printf "%-24s %7s %5s %8s %8s %7s %6s %6s %9s %9s %9s\n", "recording", "size", "pairs",
        "tool s", "dd s", "tool/dd", "min", "max", "peak RSS", "x smaller", "RSS diff"
    for (g = 1; g <= groups; ++g) {
        key = keys[g]
        split(key, part, SUBSEP)
        summarize(key)
        growth = ""
        diff = ""
        if (second[part[1]] == part[2]) {
            small = part[1] SUBSEP first[part[1]]
            timeGrowth[part[1]] = toolMedian[key] / toolMedian[small]
            peakDiff[part[1]] = peak[key] - peak[small]
            growth = sprintf("%.1f", timeGrowth[part[1]])
            diff = sprintf("%+d KiB", peakDiff[part[1]])
        }
        printf "%-24s %7s %5d %8.3f %8.3f %7.3f %6.3f %6.3f %5.1f MiB %9s %9s\n", part[1],
            size_name(part[2]), count[key], toolMedian[key], ddMedian[key], ratioMedian[key],
            ratioMin[key], ratioMax[key], peak[key] / 1024, growth, diff
    }
    if (!goals) {
        exit
    }
    print ""
    print "goals (medians; the large runs of 1 GiB, the small of 64 MiB):"
    for (g = 1; g <= groups; ++g) {
        split(keys[g], part, SUBSEP)
        name = part[1]
        if (second[name] != part[2]) {
            continue
        }
        large = keys[g]
        if (name ~ /^linear/) {
            printf "  %-24s tool/dd %.3f <= 1.10: %s\n", name, ratioMedian[large],
                verdict(ratioMedian[large] <= 1.10)
        }
        if (name ~ /^ring, 512 B/) {
            printf "  %-24s tool/dd %.3f <= 1.25: %s\n", name, ratioMedian[large],
                verdict(ratioMedian[large] <= 1.25)
        }
        printf "  %-24s 1 GiB takes %.1f x 64 MiB, 14 to 18: %s\n", name, timeGrowth[name],
            verdict(timeGrowth[name] >= 14 && timeGrowth[name] <= 18)
        printf "  %-24s peak RSS %.1f MiB <= 8, %+d KiB from 64 MiB, within 1024: %s\n", name,
            peak[large] / 1024, peakDiff[name],
            verdict(peak[large] <= 8192 && peakDiff[name] <= 1024 && peakDiff[name] >= -1024)
    }
}

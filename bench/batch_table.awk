# The batch benchmark's table, from lines "case|cores|recordings|s|peak KiB|
# sequential s|goals", one per round (see bench/run.sh). With -v goals=1 it
# also checks each row's goals:
#   sequential=R  median of the time over the sequential runs' at most R
#   jobs1         median at most that of --jobs 1 on the same cores plus
#                 the spread of its rounds: the middle half of them (upper
#                 quartile - lower), since one round in ten or so stalls
#                 for the machine's other work
#   peak=K        peak RSS at most K KiB
# and names the fastest count of jobs on each number of cores. Run after
# bench/rounds.awk.

# The value at fraction q (0 to 1) of the way from the smallest of values
# to the largest, between the two nearest where it falls between.
function quantile(values, n, q,    sorted, at, low) {
    sort_values(values, n, sorted)
    at = 1 + q * (n - 1)
    low = int(at)
    return low >= n ? sorted[n] : sorted[low] + (at - low) * (sorted[low + 1] - sorted[low])
}

# Median, min and max of the rounds of `key`, their times or the times over
# the sequential runs', into stat[key, name, ...].
function summarize(key, name, over,    n, i, v) {
    n = count[key]
    for (i = 1; i <= n; ++i) {
        v[i] = over ? time[key, i] / sequential[key, i] : time[key, i]
    }
    stat[key, name, "median"] = quantile(v, n, 0.5)
    stat[key, name, "spread"] = quantile(v, n, 0.75) - quantile(v, n, 0.25)
    store_range(key, name, v, n)
}

function check(key,    n, i, goal, limit, name, one, allowed) {
    split(key, part, SUBSEP)
    name = sprintf("%s, %d cores", part[2], part[1])
    n = split(goalsOf[key], goal, " ")
    for (i = 1; i <= n; ++i) {
        limit = substr(goal[i], index(goal[i], "=") + 1) + 0
        if (goal[i] ~ /^sequential=/) {
            printf "  %-24s time/sequential %.2f <= %.2f: %s (rounds %.2f to %.2f)\n", name,
                stat[key, "ratio", "median"], limit, verdict(stat[key, "ratio", "median"] <= limit),
                stat[key, "ratio", "min"], stat[key, "ratio", "max"]
        } else if (goal[i] == "jobs1") {
            one = part[1] SUBSEP "--jobs 1"
            allowed = stat[one, "time", "median"] + stat[one, "time", "spread"]
            printf "  %-24s %.3f s <= --jobs 1's %.3f s + its spread %.3f: %s\n", name,
                stat[key, "time", "median"], stat[one, "time", "median"],
                stat[one, "time", "spread"], verdict(stat[key, "time", "median"] <= allowed)
        } else if (goal[i] ~ /^peak=/) {
            printf "  %-24s peak RSS %.1f MiB <= %.0f MiB: %s\n", name, peak[key] / 1024,
                limit / 1024, verdict(peak[key] <= limit)
        } else {
            printf "  %-24s unknown goal %s\n", name, goal[i]
            verdict(0)
        }
    }
}

{
    key = $2 SUBSEP $1
    if (!(key in count)) {
        keys[++groups] = key
    }
    if (!($2 in seenCores)) {
        seenCores[$2] = 1
        coreCounts[++coreGroups] = $2
    }
    goalsOf[key] = $7
    recordings = $3
    n = ++count[key]
    time[key, n] = $4
    sequential[key, n] = $6
    if ($5 > peak[key]) {
        peak[key] = $5
    }
}

END {
    printf "%-16s %5s %5s %3s | %-27s | %-17s | %8s\n", "", "", "", "", "time, s (iqr: q3 - q1)",
        "time/sequential", ""
    printf "%-16s %5s %5s %3s | %6s %6s %6s %6s | %5s %5s %5s | %8s\n", "case", "cores",
        "recs", "n", "med", "iqr", "min", "max", "med", "min", "max", "peak RSS"
    for (g = 1; g <= groups; ++g) {
        key = keys[g]
        split(key, part, SUBSEP)
        summarize(key, "time", 0)
        summarize(key, "ratio", 1)
        printf "%-16s %5d %5d %3d | %6.3f %6.3f %6.3f %6.3f | %5.2f %5.2f %5.2f | %4.1f MiB\n",
            part[2], part[1], recordings, count[key], stat[key, "time", "median"],
            stat[key, "time", "spread"], stat[key, "time", "min"], stat[key, "time", "max"], stat[key, "ratio", "median"],
            stat[key, "ratio", "min"], stat[key, "ratio", "max"], peak[key] / 1024
        if (part[2] ~ /^--jobs / && (!(part[1] in fastest) ||
                stat[key, "time", "median"] < stat[fastest[part[1]], "time", "median"])) {
            fastest[part[1]] = key
        }
    }
    for (c = 1; c <= coreGroups; ++c) {
        cores = coreCounts[c]
        key = fastest[cores]
        split(key, part, SUBSEP)
        printf "fastest on %d cores: %s, %.3f s (iqr %.3f, rounds %.3f to %.3f)\n", cores,
            part[2], stat[key, "time", "median"], stat[key, "time", "spread"],
            stat[key, "time", "min"], stat[key, "time", "max"]
    }
    if (!goals) {
        exit
    }
    print ""
    print "goals, on medians:"
    for (g = 1; g <= groups; ++g) {
        if (goalsOf[keys[g]] != "") {
            check(keys[g])
        }
    }
    printf "%d of %d goals met\n", checked - missed, checked
}

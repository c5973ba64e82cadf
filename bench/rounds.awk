# What both benchmark tables do with a case's rounds and its goals; each
# table is run with this file before its own (awk -f rounds.awk -f ...).

# sorted[1..n]: values[1..n] from the smallest up.
function sort_values(values, n, sorted,    i, j, v) {
    for (i = 1; i <= n; ++i) {
        v = values[i]
        for (j = i - 1; j >= 1 && sorted[j] > v; --j) {
            sorted[j + 1] = sorted[j]
        }
        sorted[j + 1] = v
    }
}

# The smallest and largest of values[1..n], into stat[key, name, "min"] and
# stat[key, name, "max"].
function store_range(key, name, values, n,    i, lo, hi) {
    for (i = 1; i <= n; ++i) {
        if (i == 1 || values[i] < lo) lo = values[i]
        if (i == 1 || values[i] > hi) hi = values[i]
    }
    stat[key, name, "min"] = lo
    stat[key, name, "max"] = hi
}

# A goal's word, counting it in checked and, where it is missed, in missed.
function verdict(ok) {
    if (!ok) {
        ++missed
    }
    ++checked
    return ok ? "met" : "NOT met"
}

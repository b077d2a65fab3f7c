#!/usr/bin/env bash
# What collecting the run table and the series costs: the whole course (the
# title, all 22 lessons with their default entries, Esc) run headless in one
# process, alternately without and with --csv and --series, RUNS times each.
# Reports the medians of processor time (user + system) and of wall time,
# and their ratios; the target is a ratio under 1.05. Wall time includes
# flushing the two files to disk, processor time does not wait for it.
#
# usage: bench/published_tables.sh [QUILLMERE_BINARY] [RUNS]
#   default binary build/release/quillmere, default 31 runs
set -eu
here=$(cd "$(dirname "$0")" && pwd)
. "$here/course_keys.sh"
bin=${1:-$here/../build/release/quillmere}
runs=${2:-31}
[ -x "$bin" ] || { echo "published_tables.sh: no program at $bin (build it first)" >&2; exit 1; }

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
course_keys "$tmp/all.keys"

python3 - "$bin" "$runs" "$tmp" <<'PY'
import resource, statistics, subprocess, sys, time
binary, runs, tmp = sys.argv[1], int(sys.argv[2]), sys.argv[3]
plain = [binary, "--headless", "--keys-file", tmp + "/all.keys", "--after", "1"]
tables = plain + ["--csv", tmp + "/t.csv", "--series", tmp + "/s.csv"]
subprocess.run(tables, check=True, stderr=subprocess.DEVNULL)
rows = sum(1 for _ in open(tmp + "/t.csv")) - 1
if rows != 22:
    sys.exit("published_tables.sh: %d runs in the table, not 22" % rows)
cpu = {"plain": [], "tables": []}
wall = {"plain": [], "tables": []}
# Alternating runs, so a change of the machine's load hits both alike.
for _ in range(runs):
    for name, cmd in (("plain", plain), ("tables", tables)):
        r0, w0 = resource.getrusage(resource.RUSAGE_CHILDREN), time.perf_counter()
        subprocess.run(cmd, check=True, stderr=subprocess.DEVNULL)
        w1, r1 = time.perf_counter(), resource.getrusage(resource.RUSAGE_CHILDREN)
        cpu[name].append(r1.ru_utime - r0.ru_utime + r1.ru_stime - r0.ru_stime)
        wall[name].append(w1 - w0)
for what, d in (("processor", cpu), ("wall", wall)):
    p, t = statistics.median(d["plain"]), statistics.median(d["tables"])
    print("all 22 lessons, median of %d runs, %s time: without %.4f s, with --csv --series "
          "%.4f s, ratio %.3f" % (runs, what, p, t, t / p))
PY

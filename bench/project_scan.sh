#!/usr/bin/env bash
# The project tree scan against find (and fdfind when installed) over the same
# generated tree of 100,000 files in 5,000 folders, measured in one run.
# Usage: project_scan.sh BUILD_DIR
set -euo pipefail
BUILD_DIR=${1:?usage: project_scan.sh BUILD_DIR}
PROGRAM=$BUILD_DIR/bench/bench_project_scan
TREE=${TARVIK_BENCH_TREE:-/tmp/tarvik-bench-tree-100k}

[ -x "$PROGRAM" ] || { echo "project_scan: $PROGRAM is missing (build it with ./dev build)" >&2; exit 1; }

# 50 folders of 99 subfolders each (5,000 folders), 20 files in every folder.
python3 "$(dirname "$0")/make_tree.py" files100k "$TREE"

# Warm the cache, then measure all three in the same run.
find "$TREE" > /dev/null
json=$(TARVIK_BENCH_TREE="$TREE" "$PROGRAM" --benchmark_format=json --benchmark_min_time=1 \
       --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true \
       --benchmark_report_aggregates_only=true 2>/dev/null)

python3 - "$json" <<'PY'
import json, sys
runs = json.loads(sys.argv[1])["benchmarks"]
median = {r["run_name"].split("/")[0]: r["real_time"] for r in runs if r.get("aggregate_name") == "median"}
scan, find = median["BM_ProjectScan"], median["BM_Find"]
print("project_scan_100k_files\t%.1f ms\t<= 1.5x find\t%.2f" % (scan, scan / find))
print("find_100k_files (reference)\t%.1f ms\t-\t1.00" % find)
if "BM_Fdfind" in median:
    fd = median["BM_Fdfind"]
    print("fdfind_100k_files (reference)\t%.1f ms\t-\t%.2f" % (fd, fd / find))
PY

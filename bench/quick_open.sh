#!/usr/bin/env bash
# Quick open's matching per keystroke against fzf --filter on the same
# generated list of one million relative paths, measured in one run; and the
# time per keystroke for a project of 100,000 files, for the matching alone and
# for the dialog with its list brought up to date and painted.
# Usage: quick_open.sh BUILD_DIR
set -euo pipefail
BUILD_DIR=${1:?usage: quick_open.sh BUILD_DIR}
PROGRAM=$BUILD_DIR/bench/bench_quick_open
PATHS=${TARVIK_BENCH_PATHS:-/tmp/tarvik-bench-paths-1M.txt}
QUERY=lexmo

[ -x "$PROGRAM" ] || { echo "quick_open: $PROGRAM is missing (build it with ./dev build)" >&2; exit 1; }
command -v fzf > /dev/null || { echo "quick_open: fzf is missing (apt-get install fzf)" >&2; exit 1; }

# One million paths of a large source tree: 3 to 6 folder levels named from a
# vocabulary with numbers, then a file name of two words and an extension.
if [ ! -f "$PATHS.done" ]; then
  echo "quick_open: generating $PATHS" >&2
  python3 - "$PATHS" <<'PY'
import random, sys
random.seed(20240611)
words = ["core", "parser", "lexer", "module", "utils", "network", "render", "widget", "model", "views",
         "compiler", "runtime", "tests", "docs", "assets", "config", "server", "client", "shared", "editor",
         "terminal", "project", "sample", "theme", "layout", "storage", "cache", "index", "search", "history"]
extensions = [".tvk", ".tvk", ".tvk", ".md", ".txt", ".json"]
with open(sys.argv[1], "w") as out:
    for _ in range(1000000):
        depth = random.randint(3, 6)
        folders = ["%s_%d" % (random.choice(words), random.randint(0, 99)) for _ in range(depth)]
        name = "%s_%s%s" % (random.choice(words), random.choice(words), random.choice(extensions))
        out.write("/".join(folders + [name]) + "\n")
PY
  touch "$PATHS.done"
fi

json=$(TARVIK_BENCH_PATHS="$PATHS" TARVIK_BENCH_QUERY="$QUERY" "$PROGRAM" --benchmark_format=json \
       --benchmark_min_time=1 --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true \
       --benchmark_report_aggregates_only=true 2>/dev/null)

python3 - "$json" "$QUERY" <<'PY'
import json, sys
runs = json.loads(sys.argv[1])["benchmarks"]
query = sys.argv[2]
median = {r["run_name"]: r["real_time"] for r in runs if r.get("aggregate_name") == "median"}
keys = len(query)
per_key_1m = median["BM_QuickOpenTyping/1000000/real_time"] / keys
per_key_100k = median["BM_QuickOpenTyping/100000/real_time"] / keys
dialog_100k = median["BM_QuickOpenDialogTyping/100000/real_time"] / keys
query_1m = median["BM_QuickOpenQuery/1000000/real_time"]
fzf = median["BM_Fzf/real_time"]
print("quick_open_keystroke_1M_paths\t%.1f ms\t<= fzf --filter\t%.2f" % (per_key_1m, per_key_1m / fzf))
print("quick_open_query_%s_1M_paths\t%.1f ms\t<= fzf --filter\t%.2f" % (query, query_1m, query_1m / fzf))
print("fzf_filter_%s_1M_paths (reference)\t%.1f ms\t-\t1.00" % (query, fzf))
print("quick_open_keystroke_100k_files\t%.1f ms\t< 16 ms\t%.2f" % (per_key_100k, per_key_100k / 16.0))
print("quick_open_dialog_keystroke_100k_files\t%.1f ms\t< 16 ms\t%.2f" % (dialog_100k, dialog_100k / 16.0))
PY

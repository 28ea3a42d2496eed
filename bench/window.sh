#!/usr/bin/env bash
# Start-up time, memory, typing latency, opening a large file and switching
# tabs in the IDE window, each beside a minimal Qt Widgets program (a bare
# QPlainTextEdit) measured in the same run. Figures of the UI thread are its
# longest block, not only totals.
set -euo pipefail
BUILD_DIR=$1
ROOT=$(cd "$(dirname "$0")/.." && pwd)
IDE=$BUILD_DIR/bench/bench_window_ide
MINIMAL=$BUILD_DIR/bench/bench_window_minimal
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
export QT_QPA_PLATFORM=offscreen HOME="$WORK/home" XDG_CONFIG_HOME="$WORK/home/.config" XDG_DATA_HOME="$WORK/home/.local/share"
mkdir -p "$HOME"

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.2fx", a / b; else print "-" }'; }
ms() { awk -v v="$1" 'BEGIN { printf "%.2f", v / 1000 }'; }

startup_ms() {
  local program=$1 i
  for i in $(seq 1 11); do
    BENCH_LAUNCH_NS=$(date +%s%N) "$program" startup
  done | median
}

"$MINIMAL" startup >/dev/null; "$IDE" startup >/dev/null   # warm the caches
ide_start=$(startup_ms "$IDE")
min_start=$(startup_ms "$MINIMAL")
printf 'start-up to first painted window\t%s ms (minimal Qt %s ms)\t<= 1.3x minimal\t%s\n' \
  "$ide_start" "$min_start" "$(ratio "$ide_start" "$min_start")"

# The twenty sample programs, each opened as a tab.
mkdir -p "$WORK/samples"
cp "$ROOT"/tests/toolchain/samples/*.tvk "$WORK/samples/"
ide_kib=$("$IDE" memory "$WORK/samples")
min_kib=$("$MINIMAL" memory)
printf 'resident memory, samples open in 20 tabs\t%s MiB (minimal Qt %s MiB)\t<= 1.5x minimal, < 60 MB\t%s\n' \
  "$((ide_kib / 1024))" "$((min_kib / 1024))" "$(ratio "$ide_kib" "$min_kib")"

# A 20,000-line Tarvik file and a 10 MB one, each in a folder of its own.
mkdir -p "$WORK/lines" "$WORK/large"
awk 'BEGIN { for (i = 1; i <= 20000; i++) printf "राख क%d = %d + 1  # पङ्क्ति %d\n", i, i, i }' >"$WORK/lines/big.tvk"
LC_ALL=C awk 'BEGIN { while (size < 10 * 1024 * 1024) { line = sprintf("राख योग%d = क + ख * 2.5 - १० # गणना %d\n", n, n++); size += length(line) ; printf "%s", line } }' \
  >"$WORK/large/huge.tvk"
printf 'लेख("नमस्ते")\n' >"$WORK/large/small.tvk"

for file in "$WORK/lines/big.tvk" "$WORK/large/huge.tvk"; do
  label=$([ "$file" = "$WORK/lines/big.tvk" ] && echo "20,000 lines" || echo "10 MB")
  read -r ide50 ide99 _ < <("$IDE" typing "$file")
  read -r min50 min99 _ < <("$MINIMAL" typing "$file")
  printf 'typing, key to repainted window, %s\tp99 %s ms, p50 %s ms (bare QPlainTextEdit p99 %s ms, p50 %s ms)\tp99 <= 1.5x bare\t%s\n' \
    "$label" "$(ms "$ide99")" "$(ms "$ide50")" "$(ms "$min99")" "$(ms "$min50")" "$(ratio "$ide99" "$min99")"
done

# The same typing with our own tarvik lsp checking the file and answering
# completions meanwhile (above, no tarvik is on the search path).
if [ -x "$BUILD_DIR/bin/tarvik" ]; then
  read -r off50 off99 _ < <(PATH=/usr/bin:/bin "$IDE" typing "$WORK/lines/big.tvk")
  read -r lsp50 lsp99 lsplongest < <(PATH="$BUILD_DIR/bin:/usr/bin:/bin" "$IDE" typing "$WORK/lines/big.tvk")
  printf 'typing, 20,000 lines, tarvik lsp running\tp99 %s ms, p50 %s ms (without it p99 %s ms, p50 %s ms)\tp99 as without it\t%s\n' \
    "$(ms "$lsp99")" "$(ms "$lsp50")" "$(ms "$off99")" "$(ms "$off50")" "$(ratio "$lsp99" "$off99")"
  # Every line of the file is a problem to tarvik lsp: each check reports 20,000.
  printf 'typing, 20,000 lines, tarvik lsp running, longest UI block\t%s ms, its checks of 20,000 problems included\t< 50 ms\t-\n' \
    "$(ms "$lsplongest")"
fi

# A line of 100,000 characters and one of 1,000,000 (each between short
# lines): typing at its start, and opening the longer.
mkdir -p "$WORK/long"
for chars in 100000 1000000; do
  awk -v n=$((chars / 4)) 'BEGIN { printf "लेख(१)\nलेख(२)\nलेख ("; for (i = 0; i < n; i++) printf "क + "; printf "१)\nलेख(३)\n" }' \
    >"$WORK/long/line$chars.tvk"
done
read -r ide50 ide99 _ < <("$IDE" typing "$WORK/long/line100000.tvk" 100)
read -r min50 min99 _ < <("$MINIMAL" typing "$WORK/long/line100000.tvk" 100)
printf 'typing in a 100,000-character line\tp99 %s ms, p50 %s ms (bare QPlainTextEdit p99 %s ms, p50 %s ms)\tp99 <= 1.5x bare\t%s\n' \
  "$(ms "$ide99")" "$(ms "$ide50")" "$(ms "$min99")" "$(ms "$min50")" "$(ratio "$ide99" "$min99")"
read -r ide_block ide_cpu ide_total _ < <("$IDE" open "$WORK/long/line1000000.tvk")
read -r min_block min_cpu min_total _ < <("$MINIMAL" open "$WORK/long/line1000000.tvk")
printf 'opening a file with a 1,000,000-character line, longest UI block\t%s ms (CPU %s ms), all shown after %s ms (bare QPlainTextEdit: %s ms block)\tas bare\t%s\n' \
  "$ide_block" "$ide_cpu" "$ide_total" "$min_block" "$(ratio "$ide_cpu" "$min_cpu")"

# Longest UI blocks: wall clock, then the UI thread's own CPU time (the
# machine may be shared).
read -r ide_block ide_cpu ide_total ide_coloured < <("$IDE" open "$WORK/large/huge.tvk")
read -r min_block min_cpu min_total _ < <("$MINIMAL" open "$WORK/large/huge.tvk")
printf 'opening a 10 MB file, longest UI block\t%s ms (CPU %s ms), all shown after %s ms, all coloured after %s ms (bare QPlainTextEdit: %s ms block, CPU %s ms)\t< 50 ms block\t%s\n' \
  "$ide_block" "$ide_cpu" "$ide_total" "$ide_coloured" "$min_block" "$min_cpu" "$(ratio "$ide_cpu" "$min_cpu")"

read -r switch_block switch_cpu < <("$IDE" switch "$WORK/large/huge.tvk" "$WORK/large/small.tvk")
printf 'switching tabs to and from a 10 MB file, longest UI block\t%s ms (CPU %s ms)\t< 16 ms\t-\n' "$switch_block" "$switch_cpu"

#!/usr/bin/env bash
# Start-up time, memory and typing latency of the IDE window, each beside a
# minimal Qt Widgets program measured in the same run.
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

startup_ms() {
  local program=$1 i
  for i in $(seq 1 11); do
    BENCH_LAUNCH_NS=$(date +%s%N) "$program" startup
  done | median
}

"$MINIMAL" startup >/dev/null; "$IDE" startup >/dev/null   # warm the caches
ide_start=$(startup_ms "$IDE")
min_start=$(startup_ms "$MINIMAL")
printf 'start-up to first painted window\t%s ms (minimal Qt %s ms)\t<= 1.3x minimal\t%sx\n' \
  "$ide_start" "$min_start" "$(awk -v a="$ide_start" -v b="$min_start" 'BEGIN { printf "%.2f", a / b }')"

# The twenty sample programs, each opened as a tab.
mkdir -p "$WORK/samples"
cp "$ROOT"/tests/toolchain/samples/*.tvk "$WORK/samples/"
ide_kib=$("$IDE" memory "$WORK/samples")
min_kib=$("$MINIMAL" memory)
printf 'resident memory, samples open in 20 tabs\t%s MiB (minimal Qt %s MiB)\t<= 1.5x minimal, < 60 MB\t%sx\n' \
  "$((ide_kib / 1024))" "$((min_kib / 1024))" "$(awk -v a="$ide_kib" -v b="$min_kib" 'BEGIN { printf "%.2f", a / b }')"

# A 20,000-line Tarvik file, typed into in its middle.
mkdir -p "$WORK/typing"
awk 'BEGIN { for (i = 1; i <= 20000; i++) printf "राख क%d = %d + 1  # पङ्क्ति %d\n", i, i, i }' >"$WORK/typing/big.tvk"
# Without a language server (no tarvik on the search path), then with our own
# tarvik lsp checking the file and answering completions while it is typed.
read -r p50 p99 < <(PATH=/usr/bin:/bin "$IDE" typing "$WORK/typing/big.tvk")
printf 'typing, key to repainted window, 20,000 lines\tp99 %s ms (p50 %s ms)\tp99 < 4 ms\t-\n' \
  "$(awk -v v="$p99" 'BEGIN { printf "%.2f", v / 1000 }')" "$(awk -v v="$p50" 'BEGIN { printf "%.2f", v / 1000 }')"
if [ -x "$BUILD_DIR/bin/tarvik" ]; then
  read -r lsp50 lsp99 < <(PATH="$BUILD_DIR/bin:/usr/bin:/bin" "$IDE" typing "$WORK/typing/big.tvk")
  printf 'typing as above, tarvik lsp running\tp99 %s ms (p50 %s ms)\tp99 as without it\t%sx\n' \
    "$(awk -v v="$lsp99" 'BEGIN { printf "%.2f", v / 1000 }')" "$(awk -v v="$lsp50" 'BEGIN { printf "%.2f", v / 1000 }')" \
    "$(awk -v a="$lsp99" -v b="$p99" 'BEGIN { printf "%.2f", a / b }')"
fi

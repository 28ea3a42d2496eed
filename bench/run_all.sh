#!/usr/bin/env bash
# Runs every benchmark script of this folder against the build folder given as
# $1 and prints one table: each figure, its goal, and its ratio to the
# reference measured in the same run. Each script prints rows of
# NAME<TAB>FIGURE<TAB>GOAL<TAB>RATIO on standard output.
set -uo pipefail
BUILD_DIR=${1:?usage: run_all.sh BUILD_DIR}
HERE=$(cd "$(dirname "$0")" && pwd)
rows=$(mktemp)
trap 'rm -f "$rows"' EXIT

for script in "$HERE"/*.sh; do
  [ "$(basename "$script")" = "run_all.sh" ] && continue
  echo "bench: $(basename "$script")" >&2
  if ! bash "$script" "$BUILD_DIR" >>"$rows"; then
    printf '%s\tfailed\t-\t-\n' "$(basename "$script" .sh)" >>"$rows"
  fi
done

echo
{
  printf 'BENCHMARK\tFIGURE\tGOAL\tRATIO\n'
  grep -P '^[^\t]+\t[^\t]*\t[^\t]*\t[^\t]*$' "$rows"
} | column -t -s $'\t'

#!/usr/bin/env bash
# Where the instructions go, on each path: callgrind's count a point (a sight of a GSI file), taken
# as the difference between a large run and a run of 1,000 so that start-up and the last station
# cancel, and the functions that execute most of the large run's instructions (their own, without
# their callees'), with the share of each.
#   station, hardware path: a station file of bench/station_gen.c, 1,000 points a station;
#   GSI, hardware path: a GSI-16 file of bench/gsi_gen.py, each sight in DMS with its zenith angle
#     and slope distance;
#   the same two files on the software path (the soft-extended preset's polar-station);
#   the dialog, one whole run of the example, against bench/floor.c.
# Callgrind's x87 has double precision only: the digits may differ under it, the counts hardly.
# Usage: bench/profile.sh [points]   (100000 by default; the software path takes a tenth of them)
set -euo pipefail
cd "$(dirname "$0")/.."
points=${1:-100000}
scripts/deps valgrind python3 libbenchmark-dev libboost-dev

cmake --preset release >/dev/null
nice cmake --build --preset release --target polar polar-station station_gen polar_floor >/dev/null
cmake --preset soft-extended >/dev/null
nice cmake --build --preset soft-extended --target polar-station >/dev/null
hard=build/release/polar-station
soft=build/soft-extended/polar-station
gen=build/release/bench/station_gen
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
echo "at $(git rev-parse --short HEAD)$(git diff --quiet HEAD || echo ' (with changes)')"

# instructions NAME FILE PROGRAM...: the count of one run of PROGRAM on FILE, its profile kept.
instructions() {
  local name=$1 input=$2
  shift 2
  valgrind --tool=callgrind --callgrind-out-file="$work/cg.$name" "$@" "$input" \
    >/dev/null 2>"$work/$name.log" || true
  sed -n 's/.*Collected : \([0-9]*\).*/\1/p' "$work/$name.log"
}

# path NAME UNIT N LARGE SMALL PROGRAM...: instructions a UNIT over N - 1,000 of them, and the
# profile.
path() {
  local name=$1 unit=$2 n=$3 large=$4 small=$5
  shift 5
  local big little
  big=$(instructions "$name" "$large" "$@")
  little=$(instructions "$name.small" "$small" "$@")
  awk -v n="$name" -v u="$unit" -v b="$big" -v l="$little" -v p="$n" \
    'BEGIN { printf "%s: %.0f instructions a %s (%d: %d; 1,000: %d)\n", n, (b - l) / (p - 1000), u, p, b, l }'
  callgrind_annotate --inclusive=no "$work/cg.$name" 2>/dev/null |
    awk -v b="$big" '/^ *[0-9,]+ \(/ && !/PROGRAM TOTALS/ && ++k <= 12 {
      count = $1; gsub(/,/, "", count); sub(/^ *[0-9,]+ \( *[0-9.]+%\) +/, "")
      sub(/^\?\?\?:/, ""); sub(/ \[[^]]*\]$/, ""); printf "  %5.1f%%  %s\n", 100 * count / b, substr($0, 1, 130) }'
}

"$gen" "$points" 1000 >"$work/station.large"
"$gen" 1000 1000 >"$work/station.small"
"$gen" $((points / 10)) 1000 >"$work/station.soft"
bench/gsi_gen.py "$points" >"$work/gsi.large"
bench/gsi_gen.py 1000 >"$work/gsi.small"
bench/gsi_gen.py $((points / 10)) >"$work/gsi.soft"

path "station file, hardware path" point "$points" "$work/station.large" "$work/station.small" "$hard"
path "GSI-16 file, hardware path" sight "$points" "$work/gsi.large" "$work/gsi.small" "$hard"
path "station file, software path" point $((points / 10)) "$work/station.soft" "$work/station.small" "$soft"
path "GSI-16 file, software path" sight $((points / 10)) "$work/gsi.soft" "$work/gsi.small" "$soft"

printf '1000\n1000\n1100\n1100\n0\n900\n1100\n100\n50\n100\n\n' >"$work/example.txt"
dialog() {
  valgrind --tool=callgrind --callgrind-out-file=/dev/null "$1" <"$work/example.txt" >"$work/out.$2" 2>"$work/dialog.log"
  sed -n 's/.*Collected : \([0-9]*\).*/\1/p' "$work/dialog.log"
}
polar=$(dialog build/release/polar polar)
floor=$(dialog build/release/bench/polar_floor floor)
awk -v p="$polar" -v f="$floor" \
  'BEGIN { printf "dialog, one run to a file: polar %d instructions, the floor %d, ratio %.3f\n", p, f, p / f }'

#!/usr/bin/env bash
# polar-station against the floor for its job (bench/station_floor.c: fgets, strtod, atan2, sin and
# cos in double, printf("%.3f")), both whole processes on the same station file of a million points
# (bench/station_gen.c, 1000 points a station), standard input from the file and the points to a
# regular file, as when a surveyor redirects a run; the report to a regular file too:
#   1. how many points the two write, and on how many the floor's digits differ;
#   2. wall time over interleaved hyperfine runs, and points per second;
#   3. polar-station's peak resident memory on that file and on one of ten million points, which must
#      be the same: the run streams;
#   4. the software path, the soft-extended preset's polar-station, on the million points;
#   5. where the time goes: instructions per point under callgrind, on 100,000 points (10,000 for the
#      software path), and the functions that take most of them, for both paths and for the floor.
# Usage: bench/station_run.sh [runs]     (run from anywhere; builds with the release and the
# soft-extended presets, into build/release/ and build/soft-extended/)
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-10}
scripts/deps valgrind hyperfine time libbenchmark-dev libboost-dev

cmake --preset release >/dev/null
nice cmake --build --preset release --target polar-station station_gen station_floor with_input >/dev/null
cmake --preset soft-extended >/dev/null
nice cmake --build --preset soft-extended --target polar-station >/dev/null
station=build/release/polar-station
soft=build/soft-extended/polar-station
floor=build/release/bench/station_floor
gen=build/release/bench/station_gen
with_input=build/release/bench/with_input
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
echo "at $(git rev-parse --short HEAD)$(git diff --quiet HEAD || echo ' (with changes)'), $(nproc) cores"

"$gen" 1000000 >"$work/million.txt"
"$gen" 100000 >"$work/hundred_thousand.txt"
"$gen" 10000 >"$work/ten_thousand.txt"
echo "input: 1,000,000 points over 1000 stations, $(wc -c <"$work/million.txt") bytes"

# 1. The same points, and how many the floor's double arithmetic writes otherwise.
"$station" --report "$work/report" <"$work/million.txt" >"$work/station.out"
"$floor" "$work/floor.report" <"$work/million.txt" >"$work/floor.out"
written=$(wc -l <"$work/station.out")
[ "$written" -eq "$(wc -l <"$work/floor.out")" ] || { echo "the two programs write different numbers of points" >&2; exit 1; }
differ=$(paste -d '\n' "$work/station.out" "$work/floor.out" | paste - - | awk -F '\t' '$1 != $2' | wc -l)
echo "points written: $written by each; the floor's digits differ on $differ of them"

# 2. Wall time and user time, the order alternating from round to round; hyperfine's CSV has the
# command, then the mean, its deviation, the median, the user and the system time.
a="$with_input $work/million.txt $work/station.out $station --report $work/report"
b="$with_input $work/million.txt $work/floor.out $floor $work/floor.report"
rounds=2
for ((r = 0; r < rounds; r++)); do
  if ((r % 2 == 0)); then set -- "$a" "$b"; else set -- "$b" "$a"; fi
  hyperfine -N --warmup 1 --runs "$runs" --style none --output null --export-csv "$work/times.$r.csv" "$@" >/dev/null
done
cat "$work"/times.*.csv | awk -F, -v n="$rounds" -v runs="$runs" '
  $1 ~ /station_floor/ { fm += $2; fu += $5 } $1 ~ /polar-station/ { sm += $2; su += $5 }
  END {
    sm /= n; su /= n; fm /= n; fu /= n
    printf "wall time, 1,000,000 points (hyperfine, %d rounds of %d runs): polar-station %.3f s (user %.3f s), %.2f million points/s; floor %.3f s (user %.3f s), %.2f million points/s; ratio %.2f\n",
      n, runs, sm, su, 1 / sm, fm, fu, 1 / fm, sm / fm }'

# 3. Peak resident memory, a million points and ten million, the points into a pipe.
rss() {
  /usr/bin/time -v -o "$work/time.txt" "$station" --report "$work/report" "$1" | wc -c >/dev/null
  awk -F': ' '/Maximum resident set size/ { m = $2 } /Elapsed \(wall clock\)/ { e = $2 }
    END { printf "%s kB in %s", m, e }' "$work/time.txt"
}
echo "peak resident memory of polar-station: 1,000,000 points $(rss "$work/million.txt")"
rm -f "$work/station.out" "$work/floor.out"
"$gen" 10000000 >"$work/ten_million.txt"
echo "peak resident memory of polar-station: 10,000,000 points $(rss "$work/ten_million.txt")"
rm -f "$work/ten_million.txt"

# 4. The software path.
cmp <("$station" --report "$work/report" "$work/hundred_thousand.txt") \
  <("$soft" --report "$work/report" "$work/hundred_thousand.txt") >/dev/null ||
  echo "the software path writes other digits than the hardware path"
hyperfine -N --runs 3 --style none --output null --export-csv "$work/soft.csv" \
  "$with_input $work/million.txt $work/soft.out $soft --report $work/report" >/dev/null
awk -F, 'NR == 2 { printf "software path, 1,000,000 points (hyperfine, 3 runs): %.2f s, %.0f points/s\n", $2, 1e6 / $2 }' \
  "$work/soft.csv"

# 5. Instructions per point, and the ten functions that execute most of them (their own
# instructions, without their callees'). Callgrind's x87 has double precision only: the digits may
# differ under it, the counts hardly.
profile() {
  local name=$1 points=$2 input=$3
  shift 3
  valgrind --tool=callgrind --callgrind-out-file="$work/cg.$name" "$@" <"$input" >"$work/$name.out" 2>"$work/$name.log"
  local total
  total=$(sed -n 's/.*Collected : \([0-9]*\).*/\1/p' "$work/$name.log")
  awk -v t="$total" -v n="$name" -v p="$points" \
    'BEGIN { printf "%s: %.0f instructions for %d points, %.0f a point\n", n, t, p, t / p }'
  callgrind_annotate --inclusive=no "$work/cg.$name" 2>/dev/null |
    awk '/^ *[0-9,]+ \(/ && ++k <= 10 { sub(/^ +/, ""); sub(/ \[[^]]*\]$/, ""); print "    " substr($0, 1, 140) }'
}
profile polar-station 100000 "$work/hundred_thousand.txt" "$station" --report "$work/report"
# The computation and the writing of the points with what they call; the reading is the rest.
echo "  with their callees:"
callgrind_annotate --inclusive=yes "$work/cg.polar-station" 2>/dev/null |
  grep -E '(PolarPoint|WritePointText|NumberScanner::Feed|NumberScanner::Finish)\(|:sincosl' |
  sed -E 's/^ +//; s/ \[[^]]*\]$//; s/^/    /'

profile floor 100000 "$work/hundred_thousand.txt" "$floor" "$work/floor.report"
profile software-path 10000 "$work/ten_thousand.txt" "$soft" --report "$work/report"

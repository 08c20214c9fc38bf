#!/usr/bin/env bash
# Whole runs of the release binary against the floor for this job (bench/floor.c: read the eleven
# lines, write the same 613 bytes, statically linked): instructions per run under callgrind, which
# is repeatable on a noisy machine, and wall time over interleaved hyperfine rounds.
# Usage: bench/whole_run.sh [rounds]     (run from anywhere; builds with the release preset, into
# build/release/)
# hyperfine runs both without a shell, through bench/with_input.c, which costs both the same.
#
# Standard output goes to a regular file, as when a surveyor redirects a run: polar then holds its
# output and writes it at its two flushes. /dev/null would not do: it is a character device, which
# polar treats as a terminal and writes to line by line. That path is measured separately, by
# instructions, with output to /dev/null.
set -euo pipefail
cd "$(dirname "$0")/.."
rounds=${1:-5}
scripts/deps valgrind hyperfine libbenchmark-dev

cmake --preset release >/dev/null
cmake --build --preset release --target polar polar_floor with_input >/dev/null
polar=build/release/polar
floor=build/release/bench/polar_floor
with_input=build/release/bench/with_input
input=$(mktemp)
output=$(mktemp)
trap 'rm -f "$input" "$input".csv "$output"' EXIT
printf '1000\n1000\n1100\n1100\n0\n900\n1100\n100\n50\n100\n\n' >"$input"

cmp <("$polar" <"$input") <("$floor" <"$input") || { echo "the two programs write different bytes" >&2; exit 1; }

# instructions PROGRAM OUT: callgrind's count for one run with standard output on OUT.
instructions() {
  valgrind --tool=callgrind --callgrind-out-file=/dev/null "$1" <"$input" 2>&1 >"$2" |
    sed -n 's/.*Collected : \([0-9]*\).*/\1/p'
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
ip=$(instructions "$polar" "$output")
if_=$(instructions "$floor" "$output")
echo "instructions per run, output to a file: polar $ip, floor $if_, ratio $(ratio "$ip" "$if_")"
ip=$(instructions "$polar" /dev/null)
if_=$(instructions "$floor" /dev/null)
echo "instructions per run, output to a terminal (/dev/null): polar $ip, floor $if_, ratio $(ratio "$ip" "$if_")"

# Alternate the order from round to round, so that neither program always runs on a warmer machine.
sum_polar=0
sum_floor=0
for ((r = 0; r < rounds; r++)); do
  if ((r % 2 == 0)); then first=$polar second=$floor; else first=$floor second=$polar; fi
  hyperfine -N --warmup 50 --runs 500 --style none --output null --export-csv "$input".csv \
    "$with_input $input $output $first" "$with_input $input $output $second" >/dev/null
  means=$(awk -F, 'NR > 1 { print $2 }' "$input".csv)
  m1=$(sed -n 1p <<<"$means")
  m2=$(sed -n 2p <<<"$means")
  if ((r % 2 == 0)); then p=$m1 f=$m2; else p=$m2 f=$m1; fi
  sum_polar=$(awk -v s="$sum_polar" -v x="$p" 'BEGIN { print s + x }')
  sum_floor=$(awk -v s="$sum_floor" -v x="$f" 'BEGIN { print s + x }')
done
awk -v p="$sum_polar" -v f="$sum_floor" -v n="$rounds" 'BEGIN {
  printf "wall time per run, output to a file: polar %.1f us, floor %.1f us, ratio %.2f\n", p / n * 1e6, f / n * 1e6, p / f }'

#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# SPDX-FileCopyrightText: The zep developers

# A fuzzing campaign: each target of tests/fuzz runs under libFuzzer for its
# share of the time, starting from its committed corpus, and the campaign
# ends with one line per target: executions, coverage (libFuzzer's cov:
# edges and ft: features) and what it found (out-of-memory, time-out and
# crash counts; any finding stops that target and is kept as a file).
#   tests/fuzz/campaign.sh BUILD_DIR SECONDS [TARGET...]
#     FUZZ_JOBS=N     processes per target (default: 4, or fewer cores)
#     FUZZ_MERGE=1    add the inputs that reached new coverage to
#                     tests/fuzz/corpus/ (only those, as libFuzzer's merge picks)
# New inputs collect in BUILD_DIR/fuzz/corpus/TARGET, findings in
# BUILD_DIR/fuzz/findings/TARGET, each target's log in BUILD_DIR/fuzz/TARGET.log.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:?usage: $0 BUILD_DIR SECONDS [TARGET...]}" && pwd)
seconds=${2:?usage: $0 BUILD_DIR SECONDS [TARGET...]}
shift 2
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for program in "$build"/fuzz_*; do targets+=("$(basename "$program" | sed 's/^fuzz_//')"); done
fi
cores=$(nproc)
jobs=${FUZZ_JOBS:-$(( cores < 4 ? cores : 4 ))}
share=$(( seconds / ${#targets[@]} ))
[ "$share" -ge 1 ] || share=1
# A single allocation beyond this is a finding: no input may make zep take
# memory out of proportion to it. Each input must finish in the time-out.
malloc_limit_mb=512
timeout_s=30

echo "Fuzzing ${#targets[@]} targets for ${share} s each with $jobs processes"
summary=()
status=0
for target in "${targets[@]}"; do
  program="$build/fuzz_$target"
  [ -x "$program" ] || { echo "no fuzz target $program" >&2; exit 2; }
  work="$build/fuzz/corpus/$target"
  findings="$build/fuzz/findings/$target"
  log="$build/fuzz/$target.log"
  mkdir -p "$work" "$findings"
  set +e
  "$program" -fork="$jobs" -max_total_time="$share" -timeout="$timeout_s" \
    -malloc_limit_mb="$malloc_limit_mb" -ignore_ooms=0 -ignore_timeouts=0 -ignore_crashes=0 \
    -artifact_prefix="$findings/" "$work" "$here/corpus/$target" > "$log" 2>&1
  result=$?
  set -e
  # The fork mode's last progress line: "#EXECS: cov: C ft: F corp: N ... oom/timeout/crash: O/T/X".
  last=$(grep -E '^#[0-9]+: cov:' "$log" | tail -1 || true)
  executions=$(sed -nE 's/^#([0-9]+):.*/\1/p' <<< "$last")
  coverage=$(sed -nE 's/.* cov: ([0-9]+) ft: ([0-9]+) corp: ([0-9]+).*/cov \1  ft \2  corpus \3/p' <<< "$last")
  found=$(sed -nE 's/.*oom\/timeout\/crash: ([0-9]+\/[0-9]+\/[0-9]+).*/\1/p' <<< "$last")
  if [ "$result" -ne 0 ]; then
    status=1
    found="${found:-?} FINDING (exit $result, see $log and $findings)"
  fi
  summary+=("$(printf '%-14s %12s executions  %-36s oom/timeout/crash %s' \
    "$target" "${executions:-0}" "${coverage:-no coverage line}" "${found:-0/0/0}")")
  echo "${summary[-1]}"
  if [ "${FUZZ_MERGE:-0}" = 1 ] && [ "$result" -eq 0 ]; then
    "$program" -merge=1 "$here/corpus/$target" "$work" >> "$log" 2>&1
  fi
done

echo
echo "Campaign of ${seconds} s over ${#targets[@]} targets, $jobs processes each:"
printf '%s\n' "${summary[@]}"
total=0
for line in "${summary[@]}"; do total=$(( total + $(awk '{print $2}' <<< "$line") )); done
echo "In all: $total executions"
exit "$status"

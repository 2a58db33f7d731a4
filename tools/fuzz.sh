#!/usr/bin/env bash
# Builds the fuzzing configuration (clang, libFuzzer, AddressSanitizer, UBSan)
# in build-fuzz/ and runs every target of tests/fuzz/ on all cores.
#
# usage: tools/fuzz.sh [seconds-per-target] [target...]    (default 300 seconds)
#        tools/fuzz.sh --ci [seconds-per-target]           (default 20 seconds)
#
# FUZZ_JOBS=N sets how many fuzzing processes a target runs at once (default:
# every core); FUZZ_JOBS=1 leaves the other cores free for other work.
#
# Each target first replays its seed corpus (made by the build) and its
# regression inputs (tests/fuzz/regressions/<target>/), then fuzzes for the
# given time from those and its own growing corpus (build-fuzz/fuzz-corpus/).
# Every input that crashes, hangs or runs out of memory is copied into the
# regression folder, to be fixed and kept for ever. The closing table gives
# per target: executions, coverage (edges), corpus size and what failed.
#
# --ci: a fresh corpus each time, and the run fails on the first failure.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

ci=0
if [[ "${1:-}" == "--ci" ]]; then
  ci=1
  shift
fi
seconds=${1:-$((ci ? 20 : 300))}
jobs=${FUZZ_JOBS:-$(nproc)}
[[ "$jobs" =~ ^[1-9][0-9]*$ ]] || { echo "FUZZ_JOBS must be a positive number" >&2; exit 2; }
[[ "$seconds" =~ ^[0-9]+$ ]] || { echo "usage: tools/fuzz.sh [--ci] [seconds-per-target] [target...]" >&2; exit 2; }
(($#)) && shift
wanted=("$@")

bash tools/deps.sh
build=$root/build-fuzz
cmake -S . -B "$build" -G Ninja -DOSTREL_FUZZ=ON -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build "$build" --target ostrel_fuzz -j"$(nproc)"

targets=()
for source in tests/fuzz/*_fuzz.cpp; do
  [[ -e "$source" ]] || continue
  name=$(basename "$source" _fuzz.cpp)
  if ((${#wanted[@]})) && [[ ! " ${wanted[*]} " == *" $name "* ]]; then continue; fi
  targets+=("$name")
done
((${#targets[@]})) || { echo "no fuzz targets" >&2; exit 2; }

# Per input: 5 s and 2 GiB at most, and no single allocation over 512 MiB
# (inputs are a few KiB: a reader asking for more believed a header).
limits=(-timeout=5 -rss_limit_mb=2048 -malloc_limit_mb=512)
export ASAN_OPTIONS="abort_on_error=1:detect_leaks=1:strict_string_checks=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
# Leaks inside system libraries (listed with their reasons) are not ours to fix.
export LSAN_OPTIONS="suppressions=$root/tools/lsan.supp:print_suppressions=0"

# The replayed inputs of a target: its seeds and regression files.
known_inputs() {
  local name=$1
  find "$build/fuzz-seeds/$name" "$root/tests/fuzz/regressions/$name" -type f 2>/dev/null | sort
}

rows=()
failed=0
for name in "${targets[@]}"; do
  exe=$build/tests/fuzz/${name}_fuzz
  work=$build/fuzz-work/$name
  crashes=$build/fuzz-crashes/$name
  corpus=$build/fuzz-corpus/$name
  log=$build/fuzz-logs/$name.log
  rm -rf "$work" "$crashes"
  mkdir -p "$work" "$crashes" "$build/fuzz-logs" "tests/fuzz/regressions/$name"
  ((ci)) && rm -rf "$corpus"
  mkdir -p "$corpus"
  dict=()
  [[ -f "tests/fuzz/$name.dict" ]] && dict=(-dict="$root/tests/fuzz/$name.dict")

  # Known inputs, each run once. The targets run in a folder of their own
  # (some make files in their working directory).
  mapfile -t inputs < <(known_inputs "$name")
  if ((${#inputs[@]})); then
    if ! (cd "$work" && "$exe" "${limits[@]}" "${inputs[@]}") >"$log" 2>&1; then
      echo "== $name: a known input fails:"
      grep -E "^Running:|ERROR|SUMMARY|check failed" "$log" | tail -n 20
      rows+=("$(printf '%-18s %8s %12s %9s %7s %7s %8s %5s' "$name" - - - - REPLAY - -)")
      failed=$((failed + 1))
      continue
    fi
  fi

  # The timed run, on FUZZ_JOBS cores. Outside CI it carries on past failures to
  # count them.
  keep_going=(-ignore_crashes=1 -ignore_timeouts=1 -ignore_ooms=1)
  ((ci)) && keep_going=()
  dirs=("$corpus")
  for d in "$build/fuzz-seeds/$name" "$root/tests/fuzz/regressions/$name"; do [[ -d "$d" ]] && dirs+=("$d"); done
  status=0
  (cd "$work" && "$exe" -fork="$jobs" -max_total_time="$seconds" "${limits[@]}" "${keep_going[@]}" \
    "${dict[@]}" -artifact_prefix="$crashes/" "${dirs[@]}") >>"$log" 2>&1 || status=$?

  # The last progress line: "#runs: cov: C ft: F corp: N exec/s E oom/timeout/crash: O/T/C time: Ss ...".
  stats=$(grep -E '^#[0-9]+: cov: ' "$log" | tail -n 1 || true)
  runs=$(sed -E 's/^#([0-9]+):.*/\1/' <<<"$stats")
  cov=$(sed -E 's/.* cov: ([0-9]+) .*/\1/' <<<"$stats")
  corp=$(sed -E 's/.* corp: ([0-9]+) .*/\1/' <<<"$stats")
  secs=$(sed -E 's/.* time: ([0-9]+)s.*/\1/' <<<"$stats")
  fails=$(sed -E 's#.*oom/timeout/crash: ([0-9]+)/([0-9]+)/([0-9]+).*#\3 \2 \1#' <<<"$stats")
  read -r n_crash n_timeout n_oom <<<"${fails:-0 0 0}"

  # Everything found joins the regression inputs.
  found=0
  for artifact in "$crashes"/*; do
    [[ -f "$artifact" ]] || continue
    cp "$artifact" "tests/fuzz/regressions/$name/"
    echo "== $name: new failing input tests/fuzz/regressions/$name/$(basename "$artifact")"
    found=$((found + 1))
  done
  if ((status != 0 || found > 0)); then
    failed=$((failed + 1))
    ((n_crash + n_timeout + n_oom)) || n_crash=$found
    # The workers' reports are not kept: the first failing input is run again.
    first=$(find "$crashes" -type f | sort | head -n 1)
    if [[ -n "$first" ]]; then
      echo "== $name: failed; the report for $(basename "$first"):"
      (cd "$work" && "$exe" "${limits[@]}" "$first" 2>&1 | grep -v '^INFO: ' | head -n 60) || true
    else
      echo "== $name: failed (status $status); see $log"
    fi
  fi
  rows+=("$(printf '%-18s %8s %12s %9s %7s %7s %8s %5s' "$name" "${secs:--}" "${runs:--}" "${cov:--}" \
    "${corp:--}" "$n_crash" "$n_timeout" "$n_oom")")
done

echo
printf '%-18s %8s %12s %9s %7s %7s %8s %5s\n' target seconds executions coverage corpus crashes timeouts ooms
printf '%s\n' "${rows[@]}"
echo "fuzz: $((${#targets[@]} - failed)) passed, $failed failed"
((failed == 0))

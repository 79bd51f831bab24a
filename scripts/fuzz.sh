#!/usr/bin/env bash
# Runs the libFuzzer targets: scripts/fuzz.sh [SECONDS] [TARGET...]
#   SECONDS   run time per target (default 60); the targets run one after the other
#   TARGET    transfer_replies, monitor_decoding, address_list, parameter_file, settings_file,
#             comm_log, json_output, scan_reply (default: all)
# Builds build/fuzz with clang first. Each target starts from the seeds in fuzz/corpus/TARGET
# and from what earlier runs found (build/fuzz/corpus/TARGET); an input that breaks a
# property is kept under build/fuzz/findings/RUN/TARGET. Prints executions and this run's
# findings per target; the exit status is 1 when anything was found.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
[ $# -gt 0 ] && shift
targets=("$@")
[ ${#targets[@]} -eq 0 ] &&
    targets=(transfer_replies monitor_decoding address_list parameter_file settings_file comm_log
             json_output scan_reply)

build=build/fuzz
if [ ! -f "$build/build.ninja" ]; then
    cmake -S . -B "$build" -G Ninja -DKAV_FUZZ=ON -DCMAKE_CXX_COMPILER=clang++ \
        -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$build" --target $(printf 'fuzz_%s ' "${targets[@]}")

run=$(date +%Y%m%d-%H%M%S)
found=0
printf '%-18s %10s %12s %9s %9s\n' target seconds executions corpus findings
for t in "${targets[@]}"; do
    corpus="$build/corpus/$t"
    findings="$build/findings/$run/$t"
    mkdir -p "$corpus" "$findings"
    log="$build/fuzz_$t.log"
    # New inputs go to the work corpus; the seeds in the repository are only read.
    ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
        "$build/fuzz/fuzz_$t" "$corpus" "fuzz/corpus/$t" -max_total_time="$seconds" \
        -timeout=10 -print_final_stats=1 -artifact_prefix="$findings/" >"$log" 2>&1 || true
    executions=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
    count=$(find "$findings" -type f | wc -l)
    printf '%-18s %10s %12s %9s %9s\n' "$t" "$seconds" "${executions:-?}" \
        "$(find "$corpus" -type f | wc -l)" "$count"
    if [ "$count" -gt 0 ] || [ -z "$executions" ]; then
        found=1
        echo "  see $log and $findings/" >&2
    else
        rmdir "$findings"
    fi
done
rmdir "$build/findings/$run" 2>/dev/null || true
exit $found

#!/usr/bin/env bash
# Whole-process decoding time per frame: tuvrak-export --tlm against gr_satellites (gr-satellites'
# KISS input with a hexdump of every frame) on the same generated log of AX.25 UI telemetry frames.
# Start-up is subtracted: each program also runs on a log of a few frames, and the time per frame
# is the difference over the difference in frames. Best of several runs, wall clock and CPU.
#
#   bench/compare_gr_satellites.sh [BUILD_DIR]    (default: build-release; FRAMES=200000)
#
# BUILD_DIR needs the targets tuvrak-export and write_night_log (a Release build).
set -euo pipefail

build=${1:-build-release}
frames=${FRAMES:-200000}
tinyFrames=100
export=$build/bin/tuvrak-export
generator=$build/bench/write_night_log

if ! command -v gr_satellites > /dev/null; then
    echo "gr_satellites is not installed (apt-get install gr-satellites gnuradio): no comparison made."
    exit 0
fi
for program in "$export" "$generator"; do
    if [[ ! -x $program ]]; then
        echo "$program is missing: cmake --build $build --target tuvrak-export write_night_log" >&2
        exit 1
    fi
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$generator" "$frames" "$work/big.kss"
"$generator" "$tinyFrames" "$work/tiny.kss"

# Prints "wall cpu" in seconds of one run of the command, its output discarded.
timeRun() {
    local TIMEFORMAT='%R %U %S' times
    times=$({ time "$@" > /dev/null 2>&1; } 2>&1)
    awk '{ printf "%.4f %.4f\n", $1, $2 + $3 }' <<< "$times"
}

# Prints the best wall and the best CPU time over the given number of runs.
bestOf() {
    local runs=$1
    shift
    for ((run = 0; run < runs; ++run)); do
        timeRun "$@"
    done | awk 'NR == 1 || $1 < wall { wall = $1 } NR == 1 || $2 < cpu { cpu = $2 } END { print wall, cpu }'
}

runTuvrak() { "$export" --tlm "$1"; }
runGr() { env -u PYTHONUNBUFFERED GR_SATELLITES_SUBMIT_TLM=0 gr_satellites AO-27 --kiss_in "$1" --samp_rate 48000 --hexdump; }

read -r tuvrakBigWall tuvrakBigCpu < <(bestOf 7 runTuvrak "$work/big.kss")
read -r tuvrakTinyWall tuvrakTinyCpu < <(bestOf 7 runTuvrak "$work/tiny.kss")
read -r grBigWall grBigCpu < <(bestOf 3 runGr "$work/big.kss")
read -r grTinyWall grTinyCpu < <(bestOf 3 runGr "$work/tiny.kss")

awk -v n="$((frames - tinyFrames))" -v frames="$frames" \
    -v tbw="$tuvrakBigWall" -v ttw="$tuvrakTinyWall" -v tbc="$tuvrakBigCpu" -v ttc="$tuvrakTinyCpu" \
    -v gbw="$grBigWall" -v gtw="$grTinyWall" -v gbc="$grBigCpu" -v gtc="$grTinyCpu" 'BEGIN {
    tw = (tbw - ttw) / n * 1e6; tc = (tbc - ttc) / n * 1e6
    gw = (gbw - gtw) / n * 1e6; gc = (gbc - gtc) / n * 1e6
    printf "%d AX.25 UI frames, start-up subtracted (best runs: tuvrak-export %.3f s and %.3f s, gr_satellites %.2f s and %.2f s wall)\n", frames, tbw, ttw, gbw, gtw
    printf "%-16s %14s %14s\n", "", "wall us/frame", "CPU us/frame"
    printf "%-16s %14.3f %14.3f\n", "tuvrak-export", tw, tc
    printf "%-16s %14.3f %14.3f\n", "gr_satellites", gw, gc
    if (tw > 0 && tc > 0)
        printf "%-16s %13.0fx %13.0fx\n", "faster by", gw / tw, gc / tc
    else
        print "the time per frame of tuvrak-export is below the clock resolution: use more FRAMES"
}'

#!/bin/sh
# The dashboard over a large archive, in Debian's Chromium: the first painted chart after navigation,
# a zoom step to repainted panes, a live submission to the page showing it. Five runs.
#   bench/web_dashboard_bench.sh BUILD-DIR [FRAMES]      (FRAMES: 10000000 unless given)
# The archive is made once and kept (BENCH_ARCHIVE, default BUILD-DIR/bench/web-dashboard-FRAMES.sqlite).
set -eu
build=$(cd "$1" && pwd) frames=${2:-10000000}
here=$(cd "$(dirname "$0")" && pwd)
archive=${BENCH_ARCHIVE:-$build/bench/web-dashboard-$frames.sqlite}
work=$(mktemp -d)
pid=
trap '[ -z "$pid" ] || kill "$pid" 2>/dev/null || true; rm -rf "$work"' EXIT
if [ ! -f "$archive" ]; then
    echo "making an archive of $frames frames: $archive"
    "$build/bench/write_night_log" "$frames" "$work/night.kss" 10
    "$build/bin/tuvrak-export" --archive "$archive" --import "$work/night.kss" --station bench
    rm -f "$work/night.kss"
fi
. "$here/../tests/web/start_server.sh"
start_server "$build/bin/tuvrak-server" "$archive" "$work"
echo "page files, gzip -9:"
total=0
for file in "$build"/web/dist/*; do
    size=$(gzip -9c "$file" | wc -c)
    total=$((total + size))
    echo "  $(basename "$file"): $(wc -c < "$file") bytes, $size compressed"
done
echo "  all: $total bytes compressed"
WEB_FOLDER="$here/../web" SAMPLE_LOG="$here/../data/samples/north/2015-08-19_0948.kss" \
    node "$here/web_dashboard_bench.mjs" "$address"

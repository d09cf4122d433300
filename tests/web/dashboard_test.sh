#!/bin/sh
# The dashboard in Debian's Chromium, headless: the real tuvrak-server on a free loopback port over
# an archive of the two stations' sample passes, the page driven by dashboard_test.mjs.
#   dashboard_test.sh TUVRAK-SERVER TUVRAK-EXPORT SAMPLES WEB-FOLDER
# SCREENSHOT=path.png also saves the History view there.
set -eu
server=$1 export=$2 samples=$3 web=$4
work=$(mktemp -d)
# The test restarts the server on its port; whichever runs last is named in $work/pid.
trap '[ ! -f "$work/pid" ] || kill "$(cat "$work/pid")" 2>/dev/null || true; rm -rf "$work"' EXIT
"$export" --archive "$work/archive.sqlite" --import "$samples"/north/*.kss --station north > /dev/null
"$export" --archive "$work/archive.sqlite" --import "$samples"/south/*.kss --station south > /dev/null
. "$(dirname "$0")/start_server.sh"
start_server "$server" "$work/archive.sqlite" "$work"
echo "$pid" > "$work/pid"
status=0
SERVER="$server" SERVER_ARCHIVE="$work/archive.sqlite" SERVER_WORK="$work" WEB_FOLDER="$web" SAMPLE_LOG=$(ls "$samples"/north/*.kss | head -n 1) node "$(dirname "$0")/dashboard_test.mjs" "$address" || status=$?
[ $status -eq 0 ] || cat "$work/server.log"
exit $status

#!/bin/sh
# gr-satellites, fed a KISS log with --kiss_in, submits each frame by SiDS to the server its satellite
# file names; the archive then holds the log's frames under the callsign of gr-satellites' config.
# gr-satellites also submits to a public database: everything runs in a network namespace of its own
# with only loopback, so no frame ever leaves the machine.
#   gr_satellites_submits.sh TUVRAK-SERVER TUVRAK-EXPORT LOG
set -eu
if [ "${1:-}" != "--inside" ]; then
    if ! unshare -n true 2>/dev/null; then
        echo "unshare -n is not permitted here: skipped"
        exit 77
    fi
    exec unshare -n "$0" --inside "$@"
fi
shift
server=$1 export=$2 log=$3
ip link set lo up
work=$(mktemp -d)
trap 'kill "$pid" 2>/dev/null || true; rm -rf "$work"' EXIT
mkdir -p "$work/home/.gr_satellites"
cat > "$work/home/.gr_satellites/config.ini" <<CONF
[Groundstation]
callsign = OK1TVR
latitude = 50.1
longitude = -14.4
submit_tlm = yes
CONF
cat > "$work/tuvrak-1.yml" <<YML
name: Tuvrak-1
norad: 99999
data:
  &tlm Telemetry:
    unknown
transmitters:
  1k2 AFSK downlink:
    frequency: 437.5e+6
    modulation: AFSK
    baudrate: 1200
    af_carrier: 1700
    deviation: 500
    framing: AX.25
    data:
    - *tlm
telemetry_servers:
  - SIDS http://127.0.0.1:8080/api/telemetry/
YML
# The namespace is the test's own: its port 8080 is free. conf.ini's NORAD_ID is the file's.
mkdir -p "$work/config/tuvrak-decoder"
echo "NORAD_ID=99999" > "$work/config/tuvrak-decoder/conf.ini"
XDG_CONFIG_HOME="$work/config" "$server" --archive "$work/archive.sqlite" --listen 127.0.0.1:8080 2> "$work/server.log" &
pid=$!
tries=0
until curl -sf http://127.0.0.1:8080/health > /dev/null; do
    tries=$((tries + 1))
    [ $tries -lt 300 ] || { cat "$work/server.log"; exit 1; }
    sleep 0.1
done
# Debian's gr_satellites asks for a sample rate even when it only reads KISS.
HOME="$work/home" timeout 300 gr_satellites "$work/tuvrak-1.yml" --samp_rate 48e3 --kiss_in "$log" > "$work/gr.log" 2>&1 \
    || { cat "$work/gr.log"; exit 1; }
# What importing the log finds is what gr-satellites must have brought.
expected=$("$export" --archive "$work/expected.sqlite" --import "$log" --station OK1TVR | sed -n 's/.*: \([0-9]*\) frames archived.*/\1/p')
metrics=$(curl -sf http://127.0.0.1:8080/metrics)
stations=$(curl -sf http://127.0.0.1:8080/api/stations)
kill -TERM "$pid"
wait "$pid"
status=0
echo "$metrics" | grep -qx "tuvrak_receptions_archived_total{station=\"OK1TVR\"} $expected" \
    || { echo "expected $expected receptions of OK1TVR:"; echo "$metrics" | grep OK1TVR; status=1; }
case "$stations" in
    '[{'*'"latitude":50.1,"longitude":-14.4,"name":"OK1TVR"'*'}]') ;;
    *) echo "stations: $stations"; status=1 ;;
esac
[ "$(echo "$stations" | grep -o '"name"' | wc -l)" -eq 1 ] || { echo "stations: $stations"; status=1; }
[ "$expected" -gt 0 ] || { echo "the log holds no frames"; status=1; }
[ $status -eq 0 ] && echo "gr-satellites submitted $expected frames; all archived under OK1TVR"
exit $status

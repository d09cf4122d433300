# Sourced: start_server SERVER ARCHIVE WORK starts the real tuvrak-server on a free loopback port
# with a conf.ini of its own (no rate limit) and sets pid and address ("http://127.0.0.1:PORT").
start_server() {
    mkdir -p "$3/config/tuvrak-decoder"
    printf 'SERVER_RATE=0\n' > "$3/config/tuvrak-decoder/conf.ini"
    XDG_CONFIG_HOME="$3/config" "$1" --archive "$2" --listen 127.0.0.1:0 2> "$3/server.log" &
    pid=$!
    tries=0
    until address=$(sed -n 's/.*listening on \(http:[^,]*\),.*/\1/p' "$3/server.log") && [ -n "$address" ]; do
        tries=$((tries + 1))
        kill -0 "$pid" 2>/dev/null && [ $tries -lt 600 ] || { cat "$3/server.log"; return 1; }
        sleep 0.1
    done
}

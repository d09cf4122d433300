#!/bin/sh
# Under pg_virtualenv: two stations' logs go into a SQLite file in one order and into PostgreSQL
# in the other; both archives export the same bytes, list the same passes, and a second import
# adds nothing. Arguments: tuvrak-export, write_night_log.
set -eu
export_tool=$1
night_log=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
"$night_log" 2000 a.kss 1
"$night_log" 3000 b.kss 1
server="postgresql://$PGUSER@$PGHOST:$PGPORT/postgres"
range="--from 2015-08-19T09:00:00Z --to 2015-08-19T20:00:00Z"

"$export_tool" --archive file.sqlite --import a.kss --station OK1TVR > import.txt
"$export_tool" --archive file.sqlite --import b.kss --station DL2ABC >> import.txt
"$export_tool" --archive "$server" --import b.kss --station DL2ABC >> import.txt
"$export_tool" --archive "$server" --import a.kss --station OK1TVR >> import.txt
"$export_tool" --archive "$server" --import a.kss --station OK1TVR >> import.txt
# b.kss begins with a.kss's frames: the station that imports second adds them as receptions only.
printf '%s\n' "a.kss: 2000 frames archived, 0 already there" \
    "b.kss: 3000 frames archived, 0 already there, 2000 of them already archived from other stations" \
    "b.kss: 3000 frames archived, 0 already there" \
    "a.kss: 2000 frames archived, 0 already there, 2000 of them already archived from other stations" \
    "a.kss: 0 frames archived, 2000 already there" > expected.txt
diff expected.txt import.txt

"$export_tool" --archive file.sqlite --export file.csv $range
"$export_tool" --archive "$server" --export server.csv $range
cmp file.csv server.csv
test "$(wc -l < file.csv)" -eq 3001
grep -q ';DL2ABC OK1TVR;' file.csv
"$export_tool" --archive file.sqlite --passes > file-passes.txt
"$export_tool" --archive "$server" --passes > server-passes.txt
cmp file-passes.txt server-passes.txt
test "$(wc -l < file-passes.txt)" -eq 3
echo "archives agree"

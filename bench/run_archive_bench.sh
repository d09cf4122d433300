#!/bin/sh
# Runs an archive benchmark with a throwaway PostgreSQL 15 server for its PostgreSQL cases:
#   bench/run_archive_bench.sh build/bench/archive_bench --benchmark_repetitions=5
#   bench/run_archive_bench.sh build/bench/archive_commands_bench --benchmark_repetitions=5
exec pg_virtualenv -t -v 15 sh -c 'TUVRAK_BENCH_POSTGRES="postgresql://$PGUSER@$PGHOST:$PGPORT" exec "$@"' sh "$@"

#!/bin/sh
# Runs the archive benchmark with a throwaway PostgreSQL 15 server for its PostgreSQL case:
#   bench/run_archive_bench.sh build/bench/archive_bench --benchmark_repetitions=5
exec pg_virtualenv -t -v 15 sh -c 'TUVRAK_BENCH_POSTGRES="postgresql://$PGUSER@$PGHOST:$PGPORT" exec "$@"' sh "$@"

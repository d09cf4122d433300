#!/bin/sh
# Runs a test program against the throwaway PostgreSQL cluster that pg_virtualenv started for it;
# libpq takes the password from PGPASSWORD, as a station's would from ~/.pgpass.
set -e
export TUVRAK_TEST_POSTGRES="postgresql://$PGUSER@$PGHOST:$PGPORT"
exec "$@"

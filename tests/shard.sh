#!/bin/sh
# shard.sh PROGRAM K N: runs the K-th of N shares of a QtTest program's test functions (every
# N-th function of its list, from the K-th); a share that gets no function passes. The
# program's initTestCase and cleanupTestCase run in every share.
set -eu
program=$1
k=$2
n=$3
list=$("$program" -functions)
all=$(printf '%s\n' "$list" | sed -n 's/()$//p')
if [ -z "$all" ]; then
    echo "shard.sh: $program lists no test functions" >&2
    exit 1
fi
mine=$(printf '%s\n' "$all" | awk -v k="$k" -v n="$n" 'NR % n == k % n')
[ -n "$mine" ] || exit 0
# shellcheck disable=SC2086 # one argument per function name
exec "$program" $mine

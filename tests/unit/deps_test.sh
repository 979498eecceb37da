#!/usr/bin/env bash
# scripts/deps while another program holds apt's lock (DEPS_LOCKS names a lock file of the
# test's, held with flock): it says it waits, and runs apt-get once the lock is free; when
# the lock stays held past DEPS_LOCK_WAIT, it ends with status 1 and one line naming the
# lock and its holder, without running apt-get. With no lock held, apt-get runs at once.
# Each apt-get call is told to wait for dpkg's lock for the time left.
# dpkg-query is replaced by one that reports a package missing, apt-get by one that logs
# its calls: nothing is installed.
set -euo pipefail
top=$(cd "${SOURCE_DIR:-$(dirname "$0")/../..}" && pwd)
work=$(mktemp -d)
holder=
cleanup() {
    [ -n "$holder" ] && kill "$holder" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

mkdir "$work/bin"
cat >"$work/bin/dpkg-query" <<'EOF'
#!/bin/sh
case "$*" in *" cmake") echo "unknown ok not-installed" ;; *) echo "install ok installed" ;; esac
EOF
cat >"$work/bin/apt-get" <<'EOF'
#!/bin/sh
echo "apt-get $*" >>"$CALLS"
EOF
printf '#!/bin/sh\nexec "$@"\n' >"$work/bin/sudo"
chmod +x "$work/bin/"*
export PATH="$work/bin:$PATH" CALLS="$work/calls" DEPS_LOCKS="$work/no-such-lock $work/lock"
: >"$work/lock"

# hold: the lock held by a process of its own until release is written to.
hold() {
    rm -f "$work/held" "$work/release"
    mkfifo "$work/release"
    flock "$work/lock" sh -c 'echo held >"$1"; read -r _ <"$2"' sh "$work/held" "$work/release" &
    holder=$!
    until [ -e "$work/held" ]; do sleep 0.05; done
}
release() { echo >"$work/release"; wait "$holder" || true; holder=; }

# every_call_waits WHAT: apt-get ran, the update and the install, and each call is told to
# wait for dpkg's lock a while: a lock taken right after the look would fail it at once.
every_call_waits() {
    local unwaiting
    grep -q ' update' "$CALLS" && grep -q ' install ' "$CALLS" || fail "$1: not both apt-get update and install: $(cat "$CALLS")"
    unwaiting=$(grep -v -- '-o DPkg::Lock::Timeout=[1-9][0-9]* ' "$CALLS" || true)
    [ -z "$unwaiting" ] || fail "$1: apt-get is not told to wait for dpkg's lock: $unwaiting"
}

# 1. No lock held: apt-get at once.
: >"$CALLS"
"$top/scripts/deps" >"$work/out" 2>"$work/err" || fail "free: status $?: $(cat "$work/err")"
grep -q 'install .* cmake$' "$CALLS" || fail "free: apt-get did not install the missing package: $(cat "$CALLS")"
grep -q 'busy' "$work/out" "$work/err" && fail "free: it said apt is busy"
every_call_waits free
echo "ok: no lock held: apt-get ran at once"

# 2. The lock held past the bound.
hold
: >"$CALLS"
status=0
DEPS_LOCK_WAIT=2 "$top/scripts/deps" >"$work/out" 2>"$work/err" || status=$?
[ "$status" -eq 1 ] || fail "held: status $status, expected 1"
[ "$(wc -l <"$work/err")" -eq 1 ] && grep -q "^scripts/deps: apt is still busy after 2 s: $work/lock (process [0-9]*) is held; run scripts/deps again when it is done\$" "$work/err" ||
    fail "held: stderr: $(cat "$work/err")"
grep -q "^scripts/deps: apt is busy: $work/lock (process [0-9]*) is held; waiting for it, up to 2 s\$" "$work/out" ||
    fail "held: it did not say it waits: $(cat "$work/out")"
[ ! -s "$CALLS" ] || fail "held: apt-get ran while the lock was held: $(cat "$CALLS")"
release
echo "ok: held past the bound: $(cat "$work/err")"

# 3. The lock released while it waits: apt-get runs then.
hold
: >"$CALLS"
DEPS_LOCK_WAIT=300 "$top/scripts/deps" >"$work/out" 2>"$work/err" &
deps=$!
for _ in $(seq 600); do grep -q 'waiting for it' "$work/out" && break; sleep 0.1; done
grep -q 'waiting for it' "$work/out" || fail "released: it never said it waits: $(cat "$work/out" "$work/err")"
[ ! -s "$CALLS" ] || fail "released: apt-get ran before the lock was free"
release
status=0
wait "$deps" || status=$?
[ "$status" -eq 0 ] || fail "released: status $status: $(cat "$work/err")"
grep -q '^scripts/deps: apt is free after [0-9]* s$' "$work/out" || fail "released: it did not say the wait ended: $(cat "$work/out")"
grep -q 'install .* cmake$' "$CALLS" || fail "released: apt-get did not install: $(cat "$CALLS")"
every_call_waits released
echo "ok: released while it waited: $(grep 'free after' "$work/out"), then apt-get ran"

[ "$failures" -eq 0 ] || { echo "$failures case(s) failed"; exit 1; }

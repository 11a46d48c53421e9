#!/usr/bin/env bash
# Runs the key tests (sigclass_devices_tests, its path the first argument) where no pseudo-terminal
# can be opened: in a mount namespace with /dev/ptmx replaced by /dev/null. The terminal case must
# skip, not fail. Status 77 (skipped) where no such namespace can be made (not root, and user
# namespaces not allowed).
set -uo pipefail
tests="$1"
probe='mount --bind /dev/null /dev/ptmx'
if ! unshare -m sh -c "$probe" 2>/dev/null && ! unshare -r -m sh -c "$probe" 2>/dev/null; then
  echo "no mount namespace can be made here: skipped"
  exit 77
fi
as=(-m)
unshare -m sh -c "$probe" 2>/dev/null || as=(-r -m)
out="$(unshare "${as[@]}" sh -c "$probe && mount --bind /dev/null /dev/pts/ptmx 2>/dev/null; exec \"\$0\" --gtest_filter='KeyHit.*'" "$tests" 2>&1)"
rc=$?
echo "$out"
[ "$rc" -eq 0 ] || { echo "FAIL: the key tests failed without a pseudo-terminal (status $rc)"; exit 1; }
grep -q '^\[  SKIPPED \] KeyHit.EscapeOnTheTerminalIsCodeOne' <<<"$out" || { echo "FAIL: the terminal case did not skip"; exit 1; }

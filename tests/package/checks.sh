# Shared by the package tests: named checks, a closing "N passed, N failed" line, and the exit
# status ctest reads (77 = skipped).
passed=0
failed=0

# check NAME COMMAND...: runs the command; its output is shown only when it fails.
check() {
  local name=$1 out
  shift
  if out=$("$@" 2>&1); then
    echo "PASS: $name"
    passed=$((passed + 1))
  else
    echo "FAIL: $name"
    [ -n "$out" ] && echo "$out" | sed 's/^/  /'
    failed=$((failed + 1))
  fi
}

skip() {
  echo "SKIP: $*"
  exit 77
}

finish() {
  echo "$passed passed, $failed failed"
  [ "$failed" -eq 0 ]
}

# fails COMMAND...: succeeds when the command fails (for check).
fails() {
  ! "$@"
}

# Sourced by the test scripts: a test whose tools are missing skips (77),
# except under CI=true, where that is a failure.
skip() {
  if [ "${CI:-}" = "true" ]; then
    echo "FAIL: $*"
    exit 1
  fi
  echo "SKIP: $*"
  exit 77
}

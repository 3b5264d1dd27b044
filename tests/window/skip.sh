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

# Skips unless every tool named is on the PATH; the last argument names
# the package groups that bring them.
require_tools() {
  local groups=${*: -1} tool
  for tool in "${@:1:$#-1}"; do
    command -v "$tool" >/dev/null || skip "$tool is not installed (scripts/install-deps.sh $groups)"
  done
}

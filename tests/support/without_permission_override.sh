#!/bin/sh
# Runs a command without the capabilities that let root ignore file
# permissions, so that a read-only file or folder is read-only for it too.
# Anyone else runs it as they are.
if [ "$(id -u)" -eq 0 ]; then
  exec setpriv --bounding-set -dac_override,-dac_read_search,-fowner -- "$@"
fi
exec "$@"

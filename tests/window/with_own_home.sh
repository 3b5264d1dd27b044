#!/bin/sh
# Runs a test program with a HOME of its own, made for the run and removed
# after it: the servers it starts (PulseAudio keeps its cookie and
# configuration there) must work where the caller's HOME is /nonexistent, as
# on a buildd, and must never touch a desktop user's. Exits with the
# program's status.
home=$(mktemp -d) || exit 1
trap 'rm -rf "$home"' EXIT
HOME=$home "$@"

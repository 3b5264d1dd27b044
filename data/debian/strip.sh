#!/bin/sh
# Strips as Debian's own packaging does: no symbols beyond those needed, and
# no .comment or .note sections (compiler notes no one reads at run time).
exec strip --remove-section=.comment --remove-section=.note --strip-unneeded "$@"

# Sourced by the scripts and tests whose packages or checks differ by
# release: the Debian release this runs on, from /etc/os-release.
#   debian_codename   bookworm, trixie, ...; the version when no codename
#                     is given; empty when neither is
#   debian_major      12, 13, ...; empty when unknown (unstable, testing)
debian_codename() { (. /etc/os-release && echo "${VERSION_CODENAME:-${VERSION_ID:-}}"); }
debian_major() { (. /etc/os-release && v=${VERSION_ID:-} && echo "${v%%.*}"); }

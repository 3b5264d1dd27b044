# Sourced by the autopkgtests (POSIX sh): what they read of the installed
# package, and the design table's aim points, which they take from
# design_point built from the source.

# The package's upstream version: its version without epoch and revision.
installed_upstream_version() {
  v=$(dpkg-query -W -f='${Version}' suujinomori)
  v=${v#*:}
  echo "${v%-*}"
}

# The sound output module where the package put it.
installed_sound_module() {
  dpkg -L suujinomori | grep '/sound-output\.so$'
}

# Builds tools/design_point into FOLDER/design_point (it needs only the
# design table's source).
build_design_point() {
  g++ -std=c++20 -O2 -I. -o "$1/design_point" tools/design_point.cpp engine/layout_table.cpp
}

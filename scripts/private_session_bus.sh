# Sourced by the accessibility test and the screen-reader tool: a private
# D-Bus session bus in a work folder, with no service folders, so that
# nothing is started on demand and every server on it is the caller's own.
#   start_private_session_bus WORK   listens in $XDG_RUNTIME_DIR, exports
#                                    DBUS_SESSION_BUS_ADDRESS, appends the
#                                    daemon's pid to the caller's pids array;
#                                    1 (with the bus's log) when it did not start
# Sourced after scripts/private_servers.sh, whose stop_pids ends the daemon.

start_private_session_bus() {
  cat >"$1/session.conf" <<CONF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:dir=$XDG_RUNTIME_DIR</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
CONF
  dbus-daemon --config-file="$1/session.conf" --nofork --nopidfile --print-address=3 \
    3>"$1/bus.address" 2>"$1/bus.log" &
  pids+=($!)
  local i
  for ((i = 0; i < 50; i++)); do
    [ -s "$1/bus.address" ] && break
    sleep 0.1
  done
  if ! [ -s "$1/bus.address" ]; then
    cat "$1/bus.log" >&2
    return 1
  fi
  DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$1/bus.address")
  export DBUS_SESSION_BUS_ADDRESS
}

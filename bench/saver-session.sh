# Sourced by the host benchmarks: an Xvfb of the size given in $screen (WIDTHxHEIGHT) on a free
# display, settings of their own with a temperature cached just now for a manual place, and
# every web service pointed at a port that refuses. Everything goes when the script ends.
build=${VESK_BUILD_DIR:-build}
session=$(mktemp -d)
xvfb_pid=
end_session() {
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; wait "$xvfb_pid" 2>/dev/null || true; fi
  rm -rf "$session"
}
trap end_session EXIT

Xvfb -displayfd 3 -screen 0 "${screen}x24" -nolisten tcp 3>"$session/display" 2>"$session/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$session/display" ] && break; sleep 0.1; done
export DISPLAY=":$(tr -d '[:space:]' <"$session/display")"
export XDG_CONFIG_HOME="$session/config"
for service in VESK_MET_NORWAY_URL VESK_NWS_URL VESK_NOMINATIM_URL VESK_IP_LOCATION_URL VESK_WEBSITE_URL; do
  export "$service=https://127.0.0.1:9"
done
unset DBUS_SESSION_BUS_ADDRESS

write() { "$build/bin/vesk" defaults write "$@"; }
write manualLatitude -float 59.91
write manualLongitude -float 10.75
write autoUnit -bool NO
write useFahrenheit -bool NO
write cachedLatitude -float 59.91
write cachedLongitude -float 10.75
write cachedTempRaw -float 21.6
write cachedTempIsFahrenheit -bool NO
write cachedTempIsFeelsLike -bool NO
write cachedTempTime -float "$(date +%s)"

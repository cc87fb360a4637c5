#!/usr/bin/env bash
# The banner's cost, measured in one run: builds what it needs, prints a table and writes it to
# build/bench/results.md, with the calls per tick by name in build/bench/calls.md. See
# bench/README.md for what is measured and how.
#
#   bash bench/run.sh
#
# Settings (environment):
#   BENCH_SECONDS (12)   the measured window of each CPU run
#   BENCH_WARMUP (3)     seconds of scrolling before it (the screen's changes are read in it)
#   BENCH_ROUNDS (2)     how often the floors and the banner are measured one after the other
#   BENCH_CAPTURES (400) captures of the strip per text for the frame-integrity check
#   BENCH_STARTS (3)     start-ups of the floor and of the banner, alternately
#   BENCH_MINUTE (60)    seconds between the two readings of memory and GDI objects
#   BENCH_COUNT_SECONDS (2) the window over which calls and wineserver requests are counted
set -euo pipefail

REPO="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
OUT="$REPO/build/bench"
WIN="$REPO/build/windows-x64"
NATIVE="$REPO/build/native"
MEASURE_S="${BENCH_SECONDS:-12}"
WARMUP_S="${BENCH_WARMUP:-3}"
ROUNDS="${BENCH_ROUNDS:-2}"
CAPTURES="${BENCH_CAPTURES:-400}"
STARTS="${BENCH_STARTS:-3}"
MINUTE_S="${BENCH_MINUTE:-60}"
COUNT_S="${BENCH_COUNT_SECONDS:-2}"
T_START=$SECONDS

# The copy method of the floor that the banner is measured against: the cheapest of the copy
# floors (bench/README.md; the table says if another one measured cheaper in a run).
FLOOR_COPY=owndc

# The programs of the CPU rounds: label, then the floor's arguments or "banner".
PROGRAMS=(
  "floor none"
  "invalidate invalidate"
  "redraw redraw"
  "getdc getdc"
  "owndc owndc"
  "scroll scroll"
  "move $FLOOR_COPY move"
  "default banner"
)
TEXTS=(1000 100000) # further banner texts, set after "default" in the same run

export WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
export LANG=C.UTF-8 LC_ALL=C.UTF-8

log() { printf '[%s] %s\n' "$(date +%T)" "$*" >&2; }
die() {
  printf 'FAIL: %s\n' "$*" >&2
  exit 1
}

# ---- processes started here, all ended on exit ----
XVFB_PID=""
SERVER_PID=""
MINUTE_PID=""
declare -a STARTED=()

cleanup() {
  local rc=$?
  local pid
  if [[ -n "$MINUTE_PID" ]]; then
    kill "$MINUTE_PID" 2>/dev/null || true
    wait "$MINUTE_PID" 2>/dev/null || true
  fi
  for pid in "${STARTED[@]}"; do
    kill -KILL "$pid" 2>/dev/null || true
  done
  if [[ -n "${WINEPREFIX:-}" && -d "${WINEPREFIX:-}" ]]; then
    wineserver -k 2>/dev/null || true
  fi
  if [[ -d "$OUT/prefix-minute" ]]; then
    WINEPREFIX="$OUT/prefix-minute" wineserver -k 2>/dev/null || true
  fi
  if [[ -n "$SERVER_PID" ]]; then
    kill "$SERVER_PID" 2>/dev/null || true
  fi
  for pid in "${STARTED[@]}" $SERVER_PID; do
    { wait "$pid"; } 2>/dev/null || true
  done
  if [[ -n "$XVFB_PID" ]]; then
    kill "$XVFB_PID" 2>/dev/null || true
    wait "$XVFB_PID" 2>/dev/null || true
  fi
  exit "$rc"
}
trap cleanup EXIT

# ---- what the run needs: the project's one install list, and the Wine helpers of the tests ----
bash "$REPO/tools/install-deps.sh"
# shellcheck source=tools/wine-env.sh
source "$REPO/tools/wine-env.sh"

# Every Windows program runs under the 64-bit loader itself, and without address-space
# randomisation (see we_norand in tools/wine-env.sh): with wine32 installed, `wine` runs a 64-bit
# program through start.exe in a process of its own, so the pid of `wine ... &` would not be the
# program's; setarch execs the loader, so the pid stays the program's.
if [[ -x /usr/lib/wine/wine64 ]]; then
  WINE64=(setarch -R /usr/lib/wine/wine64)
else
  WINE64=(setarch -R "$(command -v wine64 || command -v wine)")
fi

mkdir -p "$OUT"
log "building (native and windows-x64)"
(cd "$REPO" && cmake --preset native >"$OUT/build-native.log" 2>&1 &&
  cmake --build --preset native --target ledbanner_bench bench_xcapture >>"$OUT/build-native.log" 2>&1) ||
  die "native build failed (see $OUT/build-native.log)"
(cd "$REPO" && cmake --preset windows-x64 >"$OUT/build-windows.log" 2>&1 &&
  cmake --build --preset windows-x64 --target ledbanner bench_floor bench_probe bench_banner \
    bench_steps \
    >>"$OUT/build-windows.log" 2>&1) || die "windows build failed (see $OUT/build-windows.log)"
BANNER_EXE="$WIN/ledbanner.exe"
COUNTING_EXE="$WIN/bench_banner.exe"
FLOOR_EXE="$WIN/bench_floor.exe"
PROBE_EXE="$WIN/bench_probe.exe"
STEPS_EXE="$WIN/bench_steps.exe"
XCAPTURE="$NATIVE/bench_xcapture"

# ---- the native benchmarks first, while nothing else runs ----
log "native benchmarks (Google Benchmark, in-memory window manager)"
"$NATIVE/ledbanner_bench" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
  --benchmark_min_time=0.2 --benchmark_out="$OUT/native.json" --benchmark_out_format=json \
  >"$OUT/native.txt" 2>&1 || die "ledbanner_bench failed (see $OUT/native.txt)"

# ---- X servers and Wine prefixes of our own ----
# The X server of the measured programs (tools/wine-env.sh's, which exports DISPLAY).
we_xvfb_start "$OUT/xvfb"
# shellcheck disable=SC2031 # set by we_xvfb_start in this shell
XVFB_PID=$WE_XVFB_PID
log "Xvfb pid $XVFB_PID on $DISPLAY"

# The template prefix of the end-to-end tests (tools/wine-env.sh: crash dialog off, unmanaged
# windows, 96 dpi, the banner's font "黑体" mapped to WenQuanYi Zen Hei), made anew when the Wine
# packages change.
TEMPLATE="$(we_template_prefix)" || die "no template prefix"
export WINEPREFIX="$OUT/prefix"
rm -rf "$WINEPREFIX"
cp -a "$TEMPLATE" "$WINEPREFIX"

# start_server [ARG...] : one wineserver for the prefix, in the foreground so that its pid is
# known; its standard error goes to $SERVER_LOG.
SERVER_LOG="$OUT/wineserver.log"
start_server() {
  wineserver -f -p "$@" 2>"$SERVER_LOG" &
  SERVER_PID=$!
  sleep 0.5
  # The prefix's services start now, before anything is measured.
  "${WINE64[@]}" "$PROBE_EXE" wait NoSuchClass 0 >/dev/null 2>&1 || true
}
stop_server() {
  wineserver -k 2>/dev/null || true
  wait "$SERVER_PID" 2>/dev/null || true
  SERVER_PID=""
}
start_server

# ---- helpers ----
cpu_of() { # utime+stime of a process, in clock ticks
  local stat
  stat="$(<"/proc/$1/stat")"
  stat="${stat##*) }"
  # shellcheck disable=SC2086
  set -- $stat
  printf '%s\n' $((${12} + ${13}))
}

rss_of() { # resident memory of a process, in KiB
  sed -n 's/^VmRSS:[[:space:]]*\([0-9]*\) kB/\1/p' "/proc/$1/status"
}

# The other processes of our prefix (services, explorer, ...): their pids, then their CPU summed.
REST_PIDS=()
find_rest() {
  REST_PIDS=()
  local p
  for p in /proc/[0-9]*; do
    p="${p#/proc/}"
    [[ "$p" == "$1" || "$p" == "$SERVER_PID" ]] && continue
    if tr '\0' '\n' 2>/dev/null <"/proc/$p/environ" | grep -qx "WINEPREFIX=$WINEPREFIX"; then
      REST_PIDS+=("$p")
    fi
  done 2>/dev/null
}
rest_cpu() {
  local total=0 p
  for p in "${REST_PIDS[@]}"; do
    [[ -r "/proc/$p/stat" ]] && total=$((total + $(cpu_of "$p")))
  done
  printf '%s\n' "$total"
}

probe() { WINEDEBUG=-all "${WINE64[@]}" "$PROBE_EXE" "$@" 2>>"$OUT/probe.err"; }

wait_line() { # FILE PATTERN SECONDS
  local i
  for ((i = 0; i < $3 * 100; i++)); do
    grep -q "$2" "$1" 2>/dev/null && return 0
    sleep 0.01
  done
  return 1
}

# The window's place: centred on the 1920x1080 screen, 439x129. Its strip is the top 80 rows
# (439 of the strip's 440 columns are on the screen); the screen's changes are read in row 40,
# through the text and the floors' moving bands.
WIN_X=740
WIN_Y=475
WIN_W=439
STRIP_H=80
RATE_ROW=$((WIN_Y + 40))

RESULTS="$OUT/raw.tsv"
printf 'round\tlabel\tprog\tserver\trest\txserver\twall\tticks\trate\tscreen\n' >"$RESULTS"

# measure ROUND LABEL KIND PID : reads how often the screen changes for 2 s of the warm-up, then
# measures one window of MEASURE_S seconds.
measure() {
  local round="$1" label="$2" kind="$3" pid="$4"
  local track="$OUT/track-$label-$round.txt"
  sleep "$((WARMUP_S > 2 ? WARMUP_S - 2 : 0))"
  local screen
  screen="$("$XCAPTURE" rate "$WIN_X" "$RATE_ROW" "$WIN_W" 2 | sed -n 's/.*changes=\([0-9.]*\).*/\1/p')"
  : >"$track"
  find_rest "$pid"
  probe track "$kind" "$MEASURE_S" >"$track" &
  local ppid=$!
  STARTED+=("$ppid")
  wait_line "$track" '^begin' 30 || die "the probe did not start tracking ($track)"
  local c0 s0 r0 x0 t0 c1 s1 r1 x1 t1
  c0="$(cpu_of "$pid")"
  s0="$(cpu_of "$SERVER_PID")"
  x0="$(cpu_of "$XVFB_PID")"
  r0="$(rest_cpu)"
  t0="$EPOCHREALTIME"
  sleep "$((MEASURE_S - 1))"
  wait_line "$track" '^end' 30 || die "the probe did not end ($track)"
  c1="$(cpu_of "$pid")"
  s1="$(cpu_of "$SERVER_PID")"
  x1="$(cpu_of "$XVFB_PID")"
  t1="$EPOCHREALTIME"
  r1="$(rest_cpu)"
  wait "$ppid" || die "the probe failed ($track)"
  local ticks rate
  ticks="$(sed -n 's/^ticks=\([0-9]*\) .*/\1/p' "$track")"
  rate="$(sed -n 's/.* rate=\([0-9.]*\) .*/\1/p' "$track")"
  printf '%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\n' "$round" "$label" $((c1 - c0)) $((s1 - s0)) \
    $((r1 - r0)) $((x1 - x0)) "$(awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.3f", b - a }')" "$ticks" \
    "$rate" "$screen" >>"$RESULTS"
  log "  $label: program $((c1 - c0)) ticks, wineserver $((s1 - s0)), rest $((r1 - r0)), X server $((x1 - x0)); $ticks timer ticks ($rate/s), screen $screen changes/s"
}

# start_program NAME EXE CLASS [ARG...] : starts a Windows program (standard output to
# $OUT/NAME.out, standard error to $OUT/NAME.err), with WINEDEBUG=$PROGRAM_DEBUG when that is
# set, waits for its window; sets PROGRAM_PID.
PROGRAM_DEBUG=""
start_program() {
  local name="$1" exe="$2" class="$3"
  shift 3
  WINEDEBUG="${PROGRAM_DEBUG:-$WINEDEBUG}" "${WINE64[@]}" "$exe" "$@" >"$OUT/$name.out" 2>"$OUT/$name.err" &
  PROGRAM_PID=$!
  STARTED+=("$PROGRAM_PID")
  probe wait "$class" 20000 >/dev/null || die "no $class window ($name)"
  local comm
  comm="$(basename "$exe" .exe)"
  [[ "$(cat "/proc/$PROGRAM_PID/comm")" == "${comm:0:15}"* ]] || die "pid $PROGRAM_PID is not $comm"
}

stop_program() { # CLASS PID
  probe close "$1" >/dev/null || true
  local i
  for ((i = 0; i < 200; i++)); do
    kill -0 "$2" 2>/dev/null || break
    sleep 0.05
  done
  kill -KILL "$2" 2>/dev/null || true
  { wait "$2"; } 2>/dev/null || true
}

FLOOR_CLASS=LEDBanner.BenchFloor
BANNER_CLASS=LEDBanner.Window

# ---- GDI objects: the count of the process's handle table, checked on the probe itself ----
probe gdi self >"$OUT/gdi-self.txt" || die "the GDI handle count does not see 100 new brushes ($(cat "$OUT/gdi-self.txt"))"

# ---- the cost of each step of a tick, on its own ----
# Three times: bench/report.py takes each step's median.
log "the cost of each step of a tick (bench_steps, 3 times)"
: >"$OUT/steps.txt"
for _ in 1 2 3; do
  "${WINE64[@]}" "$STEPS_EXE" 0.3 "$SERVER_PID" >>"$OUT/steps.txt" 2>>"$OUT/steps.err" ||
    die "bench_steps failed (see $OUT/steps.err)"
done

# ---- start-up: process start to the first whole frame on the screen, floor and banner ----
log "start-up: $STARTS times the floor program ($FLOOR_COPY move), then the banner"
printf 'run\tlabel\tseconds\n' >"$OUT/startup.tsv"
for ((run = 1; run <= STARTS; run++)); do
  for label in move banner; do
    "$XCAPTURE" first "$WIN_X" "$WIN_Y" "$WIN_W" "$STRIP_H" 20000 >"$OUT/first-$label-$run.txt" &
    xpid=$!
    sleep 0.2 # polling the black screen already
    t0="$EPOCHREALTIME"
    if [[ "$label" == move ]]; then
      "${WINE64[@]}" "$FLOOR_EXE" "$FLOOR_COPY" move >/dev/null 2>&1 &
      class=$FLOOR_CLASS
    else
      "${WINE64[@]}" "$BANNER_EXE" >/dev/null 2>&1 &
      class=$BANNER_CLASS
    fi
    pid=$!
    STARTED+=("$pid")
    wait "$xpid" || die "no first frame of $label ($(cat "$OUT/first-$label-$run.txt"))"
    t1="$(sed -n 's/^t=//p' "$OUT/first-$label-$run.txt")"
    printf '%s\t%s\t%s\n' "$run" "$label" "$(awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.3f", b - a }')" \
      >>"$OUT/startup.tsv"
    stop_program "$class" "$pid"
  done
done

# ---- CPU of scrolling: the floors, then the banner, one after the other, ROUNDS times ----
for ((round = 1; round <= ROUNDS; round++)); do
  for entry in "${PROGRAMS[@]}"; do
    read -r label args <<<"$entry"
    if [[ "$args" == banner ]]; then
      log "round $round: banner"
      start_program "banner" "$BANNER_EXE" "$BANNER_CLASS"
      measure "$round" default banner "$PROGRAM_PID"
      for bytes in "${TEXTS[@]}"; do
        probe settext "$bytes" 20000 >/dev/null || die "could not set $bytes bytes of text"
        measure "$round" "$bytes" banner "$PROGRAM_PID"
      done
      if ((round < ROUNDS)); then
        stop_program "$BANNER_CLASS" "$PROGRAM_PID"
      fi
    else
      log "round $round: floor program, $label"
      # shellcheck disable=SC2086
      start_program "floor-$label" "$FLOOR_EXE" "$FLOOR_CLASS" $args
      measure "$round" "$label" floor "$PROGRAM_PID"
      stop_program "$FLOOR_CLASS" "$PROGRAM_PID"
    fi
  done
done
BANNER_PID=$PROGRAM_PID

# ---- memory and GDI objects over a minute, floor and banner side by side, in the background:
# an X server, a prefix and a wineserver of their own, so nothing else here sees them ----
minute_phase() {
  local xpid server floor banner
  # A subshell: its own X server leaves the measured programs' DISPLAY and Xvfb alone.
  we_xvfb_start "$OUT/xvfb-minute"
  # shellcheck disable=SC2031 # set by we_xvfb_start in this shell
  xpid=$WE_XVFB_PID
  export WINEPREFIX="$OUT/prefix-minute"
  rm -rf "$WINEPREFIX"
  cp -a "$TEMPLATE" "$WINEPREFIX"
  wineserver -f -p 2>/dev/null &
  server=$!
  # shellcheck disable=SC2317
  end_minute() {
    local pid
    for pid in "${floor:-}" "${banner:-}"; do
      [[ -z "$pid" ]] || kill -KILL "$pid" 2>/dev/null || true
    done
    wineserver -k 2>/dev/null || true
    kill "$xpid" 2>/dev/null || true
    for pid in "${floor:-}" "${banner:-}" "$server" "$xpid"; do
      [[ -z "$pid" ]] || { wait "$pid"; } 2>/dev/null || true
    done
  }
  trap end_minute EXIT
  trap 'exit 143' TERM
  "${WINE64[@]}" "$FLOOR_EXE" "$FLOOR_COPY" move >/dev/null 2>&1 &
  floor=$!
  probe wait "$FLOOR_CLASS" 20000 >/dev/null || return 1
  "${WINE64[@]}" "$BANNER_EXE" >/dev/null 2>&1 &
  banner=$!
  probe wait "$BANNER_CLASS" 20000 >/dev/null || return 1
  sleep 1
  printf 'label\tseconds\tgdi\trss_kib\ttypes\n'
  local t label pid class line
  for t in 0 "$MINUTE_S"; do
    ((t == 0)) || sleep "$MINUTE_S"
    for label in move banner; do
      [[ "$label" == move ]] && pid=$floor class=$FLOOR_CLASS || pid=$banner class=$BANNER_CLASS
      line="$(probe gdi "$class")"
      printf '%s\t%s\t%s\t%s\t%s\n' "$label" "$t" "$(sed -n 's/^gdi=\([0-9]*\).*/\1/p' <<<"$line")" \
        "$(rss_of "$pid")" "$(sed -n 's/.*types=//p' <<<"$line")"
    done
  done
  probe close "$FLOOR_CLASS" >/dev/null || true
  probe close "$BANNER_CLASS" >/dev/null || true
}
log "memory and GDI objects: floor and banner for ${MINUTE_S} s, in the background"
minute_phase >"$OUT/minute.tsv" 2>"$OUT/minute.err" &
MINUTE_PID=$!

# ---- frame integrity: captures of the strip while it scrolls (the banner is still running) ----
log "frame integrity: $CAPTURES captures with 100000 bytes, then with the default text"
mkdir -p "$OUT/frames-100000" "$OUT/frames-default"
"$XCAPTURE" "$CAPTURES" "$WIN_X" "$WIN_Y" "$WIN_W" "$STRIP_H" "$OUT/frames-100000" 7 >"$OUT/frames-100000.txt"
stop_program "$BANNER_CLASS" "$BANNER_PID"
start_program "banner" "$BANNER_EXE" "$BANNER_CLASS"
sleep 1
"$XCAPTURE" "$CAPTURES" "$WIN_X" "$WIN_Y" "$WIN_W" "$STRIP_H" "$OUT/frames-default" 11 >"$OUT/frames-default.txt"
stop_program "$BANNER_CLASS" "$PROGRAM_PID"

# ---- what a tick asks of the system: marks around windows of COUNT_S seconds ----
# count_run NAME EXE CLASS MARK [ARG...] : starts the program, posts marks MARK and MARK+1
# around COUNT_S seconds of scrolling (for the banner also around each further text: MARK+2..),
# stops it.
count_run() {
  local name="$1" exe="$2" class="$3" mark="$4"
  shift 4
  start_program "$name" "$exe" "$class" "$@"
  sleep 1
  probe mark "$class" "$mark" || die "no mark for $name"
  sleep "$COUNT_S"
  probe mark "$class" $((mark + 1)) || die "no mark for $name"
  if [[ "$class" == "$BANNER_CLASS" ]]; then
    local bytes
    for bytes in "${TEXTS[@]}"; do
      mark=$((mark + 2))
      probe settext "$bytes" 20000 >/dev/null || die "could not set $bytes bytes of text"
      sleep 1
      probe mark "$class" "$mark" || die "no mark for $name"
      sleep "$COUNT_S"
      probe mark "$class" $((mark + 1)) || die "no mark for $name"
    done
  fi
  sleep 0.2
  stop_program "$class" "$PROGRAM_PID"
}
# Marks: 10*i + 1 and + 2 for the i-th floor, 81.. for the banner (bench/report.py reads them).
count_all() { # NAME_PREFIX BANNER_EXE
  local i=1 entry label args
  for entry in "${PROGRAMS[@]}"; do
    read -r label args <<<"$entry"
    if [[ "$args" == banner ]]; then
      count_run "$1-banner" "$2" "$BANNER_CLASS" 81
    else
      # shellcheck disable=SC2086
      count_run "$1-$label" "$FLOOR_EXE" "$FLOOR_CLASS" $((10 * i + 1)) $args
    fi
    i=$((i + 1))
  done
}

# Wineserver requests: a wineserver that traces every request (its standard error), and the
# counting build of the banner, which prints its own counts (calls by name, allocations) at the
# marks.
log "wineserver requests per tick (traced wineserver) and the counting banner's own counts"
stop_server
SERVER_LOG="$OUT/server-trace.log"
start_server -d1
count_all server "$COUNTING_EXE"
cp "$OUT/server-banner.out" "$OUT/counting-banner.txt"
stop_server
SERVER_LOG="$OUT/wineserver.log"

# Calls into user32, gdi32, kernel32 and msvcrt from the program itself: Wine's relay trace of
# the program (its calls returning into the .exe are counted by bench/report.py).
log "calls per tick (Wine's relay trace)"
start_server
WINEDEBUG=-all "${WINE64[@]}" reg add 'HKCU\Software\Wine\Debug' /v RelayFromInclude /t REG_SZ \
  /d 'bench_floor;ledbanner' /f >/dev/null 2>&1
# Wine leaves a few functions out of the trace by default (TlsGetValue, SetLastError, the
# critical sections) and writes that list back when the value is empty: a list naming no real
# function, so that the program's own calls of them count too.
WINEDEBUG=-all "${WINE64[@]}" reg add 'HKCU\Software\Wine\Debug' /v RelayExclude /t REG_SZ \
  /d 'none.none' /f >/dev/null 2>&1
relay_filter() { # keeps the calls that return into an .exe (image base 0x140000000) and the
  # window procedures' calls
  grep -E '^[0-9a-f]+:Call (window proc|[A-Za-z0-9_]+\.[A-Za-z0-9_]+\(.*\) ret=0*14[0-9a-f]{7}$)' >"$1" || true
}
PROGRAM_DEBUG=+relay
count_all relay "$BANNER_EXE"
PROGRAM_DEBUG=""
for f in "$OUT"/relay-*.err; do
  relay_filter "${f%.err}.log" <"$f"
  rm -f "$f"
done
stop_server

log "waiting for the minute of memory and GDI objects"
wait "$MINUTE_PID" || die "the minute of memory and GDI objects failed (see $OUT/minute.err)"
MINUTE_PID=""

# ---- the table ----
python3 "$REPO/bench/report.py" "$OUT" "$((SECONDS - T_START))" "$FLOOR_COPY" | tee "$OUT/results.md"
# The prefixes of this run (1.3 GB each); the template stays for the next run.
rm -rf "$OUT/prefix" "$OUT/prefix-minute"

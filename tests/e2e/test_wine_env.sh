#!/usr/bin/env bash
# tools/wine-env.sh's template prefix: kept while the installed Wine stays the same, made again
# when Wine's version or its packages change (a prefix made before wine32 was installed starts
# nothing afterwards), and no Xvfb that it started outlives a template that could not be made;
# the caller's own Xvfb survives a template being made.
#
#   test_wine_env.sh [OUTROOT]
#
# Wine itself is a stand-in here (wine, wineboot, wineserver and dpkg-query first on the PATH);
# Xvfb is the real one.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
repo="$(cd "$here/../.." && pwd)"
out="${1:-$repo/build/windows-x64/e2e}/wine_env"
rm -rf "$out"
mkdir -p "$out/bin"
passed=0
failed=0

check() {
  if [[ "$2" == "$3" ]]; then
    passed=$((passed + 1))
    printf 'ok - %s (%s)\n' "$1" "$2"
  else
    failed=$((failed + 1))
    printf 'not ok - %s: got %s, expected %s\n' "$1" "$2" "$3"
  fi
}

# The stand-ins read what they report from files in $out, and count the prefixes they made.
cat >"$out/bin/wine" <<EOF
#!/bin/sh
case "\$1" in
--version) cat "$out/wine-version" ;;
regedit) echo '"WenQuanYi Zen Hei"' >>"\$WINEPREFIX/system.reg" ;;
esac
EOF
cat >"$out/bin/wineboot" <<EOF
#!/bin/sh
[ -e "$out/wineboot-fails" ] && exit 1
mkdir -p "\$WINEPREFIX" && : >"\$WINEPREFIX/system.reg" && echo boot >>"$out/boots"
EOF
cat >"$out/bin/dpkg-query" <<EOF
#!/bin/sh
cat "$out/wine-packages"
EOF
printf '#!/bin/sh\nexit 0\n' >"$out/bin/wineserver"
chmod +x "$out/bin/"*
echo 'wine-8.0 (Debian 8.0~repack-4)' >"$out/wine-version"
printf 'ii  wine:amd64 8.0~repack-4\nii  wine64:amd64 8.0~repack-4\n' >"$out/wine-packages"
: >"$out/boots"

# Each call runs in a shell of its own, as a test script would, without a display unless asked;
# the mark in its environment finds every process that it left behind.
mark="ledbanner-wine-env-$$-$RANDOM"
# A time-out: a process left holding the template's lock would make the next call wait forever.
template() {
  timeout 60 env -u DISPLAY PATH="$out/bin:$PATH" WE_TEMPLATE="$out/template" LEDBANNER_TEST_MARK="$mark" \
    bash -c 'source "$1/tools/wine-env.sh" && '"${1:-we_template_prefix}" _ "$repo" >/dev/null \
    2>>"$out/calls.log"
}
boots() {
  grep -c boot "$out/boots" || true
}
# left_behind : pids of processes with the mark (our own shells have ended by then).
left_behind() {
  local proc
  for proc in /proc/[0-9]*; do
    if grep -qxF "LEDBANNER_TEST_MARK=$mark" < <(tr '\0' '\n' 2>/dev/null <"$proc/environ"); then
      printf '%s ' "${proc##*/}"
    fi
  done
}

# Whatever a broken wine-env.sh left behind is stopped at the end, by its id.
stop_left_behind() {
  local pid
  for pid in $(left_behind); do
    kill "$pid" 2>/dev/null || true
  done
}
trap stop_left_behind EXIT

template && rc=0 || rc=$?
check "a first template is made" "$rc $(boots)" "0 1"
template && rc=0 || rc=$?
check "the same Wine keeps it" "$rc $(boots)" "0 1"

printf 'ii  wine32:i386 8.0~repack-4\n' >>"$out/wine-packages"
template && rc=0 || rc=$?
check "wine32 installed afterwards makes it again" "$rc $(boots)" "0 2"

echo 'wine-8.0.1 (Debian 8.0.1~repack-1)' >"$out/wine-version"
template && rc=0 || rc=$?
check "another Wine version makes it again" "$rc $(boots)" "0 3"

echo 'wine-9.0' >"$out/wine-version"
: >"$out/wineboot-fails"
template && rc=0 || rc=$?
check "a template that cannot be made is an error" "$rc" "1"
check "no process of the failed attempt is left (its Xvfb stopped)" "$(left_behind)" ""
check "the failed attempt left no stamp" "$(test -e "$out/template/.ledbanner-template" && echo yes ||
  echo no)" "no"
rm "$out/wineboot-fails"

# With the caller's own Xvfb (as a test has one): the template is made and that Xvfb lives on.
echo 'wine-9.0.1' >"$out/wine-version"
# shellcheck disable=SC2016 # expanded by the inner shell
template 'we_xvfb_start "$WE_TEMPLATE.x" && we_template_prefix && xdpyinfo >/dev/null &&
  we_xvfb_stop' && rc=0 || rc=$?
check "made beside the caller's Xvfb, which still answers afterwards" "$rc $(boots)" "0 4"
check "no process is left at the end" "$(left_behind)" ""

printf '%d passed, %d failed\n' "$passed" "$failed"
if ((failed > 0)); then
  printf 'what the calls said: %s\n' "$out/calls.log"
  exit 1
fi

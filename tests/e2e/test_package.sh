#!/usr/bin/env bash
# The download: an archive made by cpack holds exactly ledbanner.exe and README.txt, under the
# name of the project's version; the .exe is stripped, imports no DLL beyond Windows' own,
# carries that version in its VERSIONINFO resource and its manifest, and (taken out of the archive) shows its window under Wine and ends
# with exit code 0 on Esc.
#
#   test_package.sh ZIP BUILD_DIR [OUTROOT]
#
# BUILD_DIR is the Windows build the archive came from: its CMake files give the version and the
# architecture, and its probe.exe and desktop_shell.exe drive the window and Esc tests.
set -euo pipefail

zip="$(realpath "$1")"
build="$(realpath "$2")"
outroot="${3:-$build/e2e}"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
passed=0
failed=0

pass() {
  passed=$((passed + 1))
  printf 'ok - %s\n' "$*"
}
fail() {
  failed=$((failed + 1))
  printf 'not ok - %s\n' "$*"
}
check() {
  if [[ "$2" == "$3" ]]; then
    pass "$1 ($2)"
  else
    fail "$1: got '$2', expected '$3'"
  fi
}
cache() {
  sed -n "s/^$1:[A-Z]*=//p" "$build/CMakeCache.txt"
}

version="$(cache CMAKE_PROJECT_VERSION)"
IFS=. read -r major minor patch <<<"$version"
processor="$(sed -n 's/^set(CMAKE_SYSTEM_PROCESSOR "\(.*\)")$/\1/p' \
  "$build"/CMakeFiles/*/CMakeSystem.cmake | head -n 1)"
if [[ "$processor" == x86_64 ]]; then
  arch=win64 triple=x86_64-w64-mingw32
else
  arch=win32 triple=i686-w64-mingw32
fi
[[ -n "$version" && -f "$zip" ]] || {
  printf 'not ok - no version in %s or no archive %s\n0 passed, 1 failed\n' "$build" "$zip"
  exit 1
}

out="$outroot/package_$arch"
rm -rf "$out"
mkdir -p "$out/unpacked"
check "archive name" "$(basename "$zip")" "ledbanner-$version-$arch.zip"
(cd "$out/unpacked" && cmake -E tar xf "$zip")
check "archive contents" "$(cd "$out/unpacked" && find . -type f | sort | paste -sd' ')" \
  "./README.txt ./ledbanner.exe"
exe="$out/unpacked/ledbanner.exe"
readme="$out/unpacked/README.txt"

sections="$("$triple-objdump" -h "$exe" | awk '$2 ~ /^\./ { print $2 }' | paste -sd' ')"
check "sections of the .exe carry no debug information" "$(grep -o '\.debug[^ ]*' <<<"$sections" |
  paste -sd' ')" ""
check "no symbol table left (stripped)" "$("$triple-nm" "$exe" 2>&1 | grep -cv 'no symbols')" "0"
printf 'ledbanner.exe from %s: %s bytes, sections %s\n' "$(basename "$zip")" "$(stat -c %s "$exe")" \
  "$sections"

# The C++ run-time is linked in: the .exe needs no DLL beyond Windows' own.
imports="$("$triple-objdump" -p "$exe" | sed -n 's/^[[:space:]]*DLL Name: //p' | sort -f |
  paste -sd' ')"
printf 'DLLs it imports: %s\n' "$imports"
foreign=""
for dll in $imports; do
  case "${dll,,}" in
  kernel32.dll | user32.dll | gdi32.dll | msvcrt.dll | advapi32.dll | shell32.dll | comctl32.dll) ;;
  *) foreign+="$dll " ;;
  esac
done
check "no DLL imported beyond Windows' own" "$foreign" ""

resources="$("$triple-windres" -i "$exe" -O rc)"
check "VERSIONINFO FILEVERSION" "$(grep -m 1 -o 'FILEVERSION .*' <<<"$resources")" \
  "FILEVERSION $major, $minor, $patch, 0"
check "VERSIONINFO PRODUCTVERSION" "$(grep -m 1 -o 'PRODUCTVERSION .*' <<<"$resources")" \
  "PRODUCTVERSION $major, $minor, $patch, 0"
check "VERSIONINFO FileVersion text" "$(grep -m 1 -o '"FileVersion", "[^"]*"' <<<"$resources")" \
  "\"FileVersion\", \"$version\""
check "manifest assembly version" \
  "$(grep -m 1 -o 'name=""LedBanner"" version=""[^"]*""' <<<"$resources")" \
  "name=\"\"LedBanner\"\" version=\"\"$version.0\"\""

check "README.txt names the version" "$(head -n 1 "$readme" | tr -d '\r')" "LED Banner $version"
check "README.txt has Windows line ends on every line" "$(grep -vc $'\r$' "$readme" || true)" "0"
for words in F1 F2 F3 Esc "No installation"; do
  if grep -q -- "$words" "$readme"; then
    pass "README.txt tells of $words"
  else
    fail "README.txt does not tell of $words"
  fi
done

# The .exe out of the archive, run as a user would run it: the window and Esc tests against it.
for script in test_window.sh test_esc.sh; do
  if bash "$here/$script" "$exe" "$build/probe.exe" "$build/desktop_shell.exe" "$out" \
    >"$out/${script%.sh}.log" 2>&1; then
    pass "$script passes with the archive's ledbanner.exe ($(tail -n 1 "$out/${script%.sh}.log"))"
  else
    fail "$script fails with the archive's ledbanner.exe; its output:"
    sed 's/^/    /' "$out/${script%.sh}.log"
  fi
done

printf '%d passed, %d failed\n' "$passed" "$failed"
((failed == 0 && passed > 0))

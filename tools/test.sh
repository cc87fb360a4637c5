#!/usr/bin/env bash
# Builds everything and runs every test: the unit tests against the in-memory window manager
# (also under the sanitizers, and fuzzed), the Windows program of both architectures with GCC and
# the 64-bit one with Clang, the end-to-end tests of each under Wine in Xvfb, and the download
# archives. Prints how long each step took.
set -euo pipefail
cd "$(dirname "$0")/.."

steps=()
current=""
started=$SECONDS

# step NAME CMD... : runs CMD as one timed step.
step() {
  current="$1"
  shift
  printf '\n==> %s\n' "$current"
  local t0=$SECONDS
  "$@"
  steps+=("$(printf '%5d s  %s' $((SECONDS - t0)) "$current")")
}

summary() {
  local rc=$?
  printf '\nSteps:\n'
  if ((${#steps[@]} > 0)); then
    printf '  %s\n' "${steps[@]}"
  fi
  if ((rc != 0)); then
    printf '  FAILED  %s (exit %d)\n' "$current" "$rc"
  fi
  printf '%5d s  in all\n' $((SECONDS - started))
}
trap summary EXIT

sanitized_unit_tests() {
  cmake --preset native-sanitize >/dev/null
  cmake --build --preset native-sanitize
  ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --preset native-sanitize
}

# windows PRESET : builds the preset's programs and runs its end-to-end tests.
windows() {
  cmake --preset "$1" >/dev/null
  cmake --build --preset "$1"
  ctest --preset "$1"
}

# Both archives; each one's .exe is checked, and the window and Esc tests run against it.
packages() {
  rm -rf build/windows-x64/package build/windows-x86/package
  cpack --preset windows-x64
  cpack --preset windows-x86
  ls -l build/windows-x64/package/*.zip build/windows-x86/package/*.zip
  bash tests/e2e/test_package.sh build/windows-x64/package/ledbanner-*-win64.zip build/windows-x64
  bash tests/e2e/test_package.sh build/windows-x86/package/ledbanner-*-win32.zip build/windows-x86
}

step "install what is missing" bash tools/install-deps.sh
step "unit tests" cmake --workflow --preset native
# Leak checks on; the same unit tests with AddressSanitizer and UndefinedBehaviorSanitizer.
step "unit tests with sanitizers" sanitized_unit_tests
# Fuzz the stream of events for a bounded time (libFuzzer, ASan+UBSan; fails on a finding).
step "fuzzing" bash tests/fuzz/run.sh 45
step "windows-x64: build, end-to-end tests" windows windows-x64
step "windows-x86: build, end-to-end tests" windows windows-x86
step "windows-x64-clang: build, window and hotkey tests" windows windows-x64-clang
step "archives" packages

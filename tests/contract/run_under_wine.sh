#!/usr/bin/env bash
# The contract against the Win32 backend: runs the contract program under Wine in a private Xvfb
# and reports each of its checks.
#   run_under_wine.sh CONTRACT_EXE PROBE_EXE SHELL_EXE OUTROOT
set -euo pipefail
contract="$1"
shift
# shellcheck source-path=SCRIPTDIR source=../e2e/lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/../e2e/lib.sh"
[[ -f "$contract" ]] || {
  echo "not ok - missing $contract"
  exit 1
}
e2e_init contract "$contract" "$@"

we_run contract "$E2E_DIR" "$contract"
code="$(we_wait_exit contract 90)" || e2e_abort "the contract program did not end within 90 s"
checks=0
while IFS= read -r line; do
  line="${line%$'\r'}" # a Windows program's lines end in CR LF
  case "$line" in
    "ok - "*) e2e_pass "${line#ok - }" ;;
    "not ok - "*) e2e_fail "${line#not ok - }" ;;
    "#"*)
      printf '%s\n' "$line"
      continue
      ;;
    *) continue ;;
  esac
  checks=$((checks + 1))
done <"$E2E_DIR/contract.out"
# It must have run to its end, run something, and said so in its exit code.
expected_code=$((E2E_FAILED > 0 ? 1 : 0))
tr -d '\r' <"$E2E_DIR/contract.out" | grep -qE '^[0-9]+ passed, [0-9]+ failed$' ||
  e2e_fail "the contract program stopped before its summary (exit code $code)"
((checks > 0)) || e2e_fail "the contract program ran no check"
[[ "$code" == "$expected_code" ]] || e2e_fail "the contract program's exit code is $code"
e2e_finish

#!/usr/bin/env bash
# The contract against the Win32 backend: runs the contract program under Wine in a private Xvfb
# and reports each of its checks.
#   run_under_wine.sh CONTRACT_EXE PROBE_EXE SHELL_EXE OUTROOT
set -euo pipefail
contract="$1"
shift
# shellcheck source-path=SCRIPTDIR source=../e2e/lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/../e2e/lib.sh"
[[ -f "$contract" ]] || { echo "not ok - missing $contract"; exit 1; }
e2e_init contract "$contract" "$@"

we_run contract "$E2E_DIR" "$contract"
code="$(we_wait_exit contract 90)" || e2e_abort "the contract program did not end within 90 s"
while IFS= read -r line; do
  case "$line" in
    "ok - "*) e2e_pass "${line#ok - }" ;;
    "not ok - "*) e2e_fail "${line#not ok - }" ;;
    "#"*) printf '%s\n' "$line" ;;
  esac
done <"$E2E_DIR/contract.out"
check "the contract program's exit code" "$code" "$((E2E_FAILED > 0 ? 1 : 0))"
e2e_finish

#!/usr/bin/env bash
# Runs the README's two commands where nothing else is installed: a minimal Debian 12 root
# (debootstrap --variant=minbase), the committed HEAD cloned into it, then with chroot
# `bash tools/test.sh` and, unless --test-only, `bash tools/run.sh`, which must write
# out/banner.png and out/banner.gif. Uncommitted changes are not part of the check. CI runs this.
#
#   bash tools/check-fresh.sh [--test-only]        (as root)
#
# The root comes from the machine's own apt sources (their bookworm entries) and apt settings
# (Acquire::Check-Valid-Until and Acquire::Check-Date), read at run time. The pristine root is
# kept as a tarball in LEDBANNER_FRESH_CACHE (default /var/cache/ledbanner-fresh), so later runs
# unpack it in seconds; each run makes its root in LEDBANNER_FRESH_WORK (default
# /var/tmp/ledbanner-fresh). The run lives in mount and PID namespaces of its own, so the mounts
# and every process started in the root end with it, and the root is removed on every way out:
# success, failure, Ctrl+C, and the time-out LEDBANNER_FRESH_TIMEOUT (seconds, default 1800, the
# whole check). After a failure the end-to-end tests' logs are kept in LEDBANNER_FRESH_WORK.
set -euo pipefail

suite=bookworm
variant=minbase
# Bump when the way the pristine root is made changes: its tarball is then made anew.
root_recipe=1

# --- Inside the namespaces: mount what Xvfb and Wine need, run the commands, unmount. --------
if [[ "${1:-}" == --inside ]]; then
  root="$2"
  test_only="$3"
  mounted=()
  # shellcheck disable=SC2317 # a trap
  inside_cleanup() {
    local rc=$? proc pid i
    set +e
    # Every process left in this PID namespace, by its id (its /proc is the root's); then wait
    # until they are gone, since a mount that one of them still uses cannot be unmounted.
    for ((i = 0; i < 50; i++)); do
      local others=0 stat
      for proc in "$root"/proc/[0-9]*; do
        pid="${proc##*/}"
        stat="$(cat "$proc/stat" 2>/dev/null)" || continue
        # A zombie is dead already (and reaped by this, the namespace's first process).
        [[ "$pid" != "$$" && "${stat##*) }" != Z* ]] || continue
        kill -KILL "$pid" 2>/dev/null && others=1
      done
      ((others)) || break
      sleep 0.1
    done
    for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do
      umount "${mounted[i]}" 2>/dev/null || umount -l "${mounted[i]}"
    done
    exit "$rc"
  }
  trap inside_cleanup EXIT
  trap 'exit 143' TERM INT
  mount_at() {
    local target="$1"
    shift
    mount "$@" "$target"
    mounted+=("$target")
  }
  mount_at "$root/proc" -t proc proc
  mount_at "$root/sys" -t sysfs sysfs
  mount_at "$root/dev" --bind /dev
  mount_at "$root/dev/pts" --bind /dev/pts
  mount_at "$root/dev/shm" -t tmpfs -o mode=1777,nosuid,nodev shm
  mount_at "$root/tmp" -t tmpfs -o mode=1777,nosuid,nodev tmp

  # As a person logged in as root on a fresh machine: nothing of the caller's environment.
  in_root() {
    chroot "$root" /usr/bin/env -i HOME=/root LANG=C.UTF-8 TERM=dumb \
      PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
      bash -c "cd /src/ledbanner && $1"
  }
  t0=$SECONDS
  in_root 'bash tools/test.sh'
  echo "fresh: bash tools/test.sh passed in $((SECONDS - t0)) s"
  if [[ "$test_only" == 0 ]]; then
    t0=$SECONDS
    rm -rf "$root/src/ledbanner/out"
    in_root 'bash tools/run.sh'
    # The screenshot is of the whole window; the animation has frames.
    png="$(in_root 'identify -format "%m %wx%h" out/banner.png')"
    gif="$(in_root 'identify -format "%m\n" out/banner.gif | grep -c GIF')"
    echo "fresh: out/banner.png: $png; out/banner.gif: $gif frames"
    [[ "$png" == "PNG 439x129" ]] || {
      echo "fresh: out/banner.png is not a 439x129 PNG" >&2
      exit 1
    }
    ((gif > 1)) || {
      echo "fresh: out/banner.gif has no frames to show" >&2
      exit 1
    }
    echo "fresh: bash tools/run.sh passed in $((SECONDS - t0)) s"
  fi
  exit 0
fi

# --- Outside: the pristine root, a copy of it for this run, and the clean-up. ----------------
test_only=0
for arg in "$@"; do
  case "$arg" in
  --test-only) test_only=1 ;;
  *)
    echo "usage: $0 [--test-only]" >&2
    exit 2
    ;;
  esac
done
((EUID == 0)) || {
  echo "check-fresh.sh: run as root (it makes and mounts a Debian root)" >&2
  exit 1
}

repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cache="${LEDBANNER_FRESH_CACHE:-/var/cache/ledbanner-fresh}"
work="${LEDBANNER_FRESH_WORK:-/var/tmp/ledbanner-fresh}"
limit="${LEDBANNER_FRESH_TIMEOUT:-1800}"
started=$SECONDS
deadline=$((started + limit))
phases=()
phase_name=""
phase_t0=$SECONDS

phase() {
  phase_end
  phase_name="$1"
  phase_t0=$SECONDS
  printf '\n=== fresh: %s\n' "$phase_name"
}
phase_end() {
  if [[ -n "$phase_name" ]]; then
    phases+=("$(printf '%5d s  %s' $((SECONDS - phase_t0)) "$phase_name")")
    phase_name=""
  fi
}

# Host tools of this script itself (the root's packages come from the project's own list).
for tool in debootstrap:debootstrap unshare:util-linux git:git; do
  if ! command -v "${tool%%:*}" >/dev/null; then
    echo "check-fresh.sh: installing ${tool##*:}"
    DEBIAN_FRONTEND=noninteractive apt-get update -qq
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${tool##*:}" >/dev/null
  fi
done

# The machine's apt entries for the suite, in deb822 form, and the mirror of the suite itself.
host_sources() {
  local f
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [[ -f "$f" ]] || continue
    # One-line form: deb [options] URI SUITE COMPONENT...
    sed -E 's/#.*//' "$f" | awk -v suite="$suite" '
      $1 == "deb" {
        opts = ""; i = 2
        if ($2 ~ /^\[/) { while ($i !~ /\]$/) { opts = opts " " $i; i++ } opts = opts " " $i; i++ }
        if ($(i + 1) !~ ("^" suite "(-|$)")) next
        comps = ""; for (j = i + 2; j <= NF; j++) comps = comps " " $j
        signed = ""
        if (match(opts, /signed-by=[^] ]+/)) signed = substr(opts, RSTART + 10, RLENGTH - 10)
        printf "Types: deb\nURIs: %s\nSuites: %s\nComponents:%s\n", $i, $(i + 1), comps
        if (signed != "") printf "Signed-By: %s\n", signed
        printf "\n"
      }'
  done
  for f in /etc/apt/sources.list.d/*.sources; do
    [[ -f "$f" ]] || continue
    # deb822 form: the stanzas of type deb with a suite of ours, not disabled.
    awk -v suite="$suite" '
      function flush() {
        if (text != "" && deb && ours && !off) printf "%s\n", text
        text = ""; deb = 0; ours = 0; off = 0
      }
      /^[ \t]*#/ { next }
      /^[ \t]*$/ { flush(); next }
      {
        text = text $0 "\n"
        if (tolower($1) == "types:") for (i = 2; i <= NF; i++) if ($i == "deb") deb = 1
        if (tolower($1) == "suites:") for (i = 2; i <= NF; i++) if ($i ~ ("^" suite "(-|$)")) ours = 1
        if (tolower($1) == "enabled:" && tolower($2) == "no") off = 1
      }
      END { flush() }' "$f"
  done
}
sources="$(host_sources)"
mirror="$(awk -v suite="$suite" '
  tolower($1) == "uris:" { uri = $2 }
  tolower($1) == "suites:" { for (i = 2; i <= NF; i++) if ($i == suite) s = 1 }
  /^$/ { if (s && uri != "") { print uri; exit } s = 0; uri = "" }' <<<"$sources"$'\n')"
[[ -n "$mirror" ]] || {
  echo "check-fresh.sh: the machine's apt sources have no '$suite' entry to make the root from" >&2
  exit 1
}
apt_settings="$(apt-config dump | grep -E '^Acquire::Check-(Valid-Until|Date) ' || true)"

commit="$(git -C "$repo" rev-parse HEAD)"
if [[ -n "$(git -C "$repo" status --porcelain --untracked-files=no)" ]]; then
  echo "check-fresh.sh: uncommitted changes are left out; checking commit $commit"
fi

# --- The pristine root, made once per recipe, suite and mirror. -----------------------------
mkdir -p "$cache" "$work"
key="$(printf '%s\n' "$root_recipe" "$suite" "$variant" "$mirror" | sha256sum | cut -c1-12)"
tarball="$cache/$suite-$variant-$key.tar"
phase "pristine root ($tarball)"
(
  flock 9
  if [[ ! -f "$tarball" ]]; then
    echo "making it: debootstrap --variant=$variant $suite from $mirror"
    tmp="$cache/make.$$"
    # This subshell's own clean-up, for a failed or interrupted debootstrap.
    trap 'rm -rf --one-file-system "$tmp" "$tarball.part"' EXIT
    debootstrap --variant="$variant" "$suite" "$tmp" "$mirror" >"$cache/debootstrap.log" 2>&1 || {
      tail -n 20 "$cache/debootstrap.log" >&2
      echo "check-fresh.sh: debootstrap failed (see $cache/debootstrap.log)" >&2
      exit 1
    }
    tar -C "$tmp" --numeric-owner -cf "$tarball.part" .
    mv "$tarball.part" "$tarball"
  fi
) 9>"$cache/lock"
ls -l "$tarball"

# --- This run's root, and its removal on every way out. ----------------------------------------
# run DIR : pid of the check that owns it. A run killed outright leaves its folder behind; the
# next run removes it (its namespaces, and so its mounts and processes, ended with it).
remove_run_dir() {
  local dir="$1" mnt
  # Never through a mount: whatever is still mounted below it is unmounted first, deepest first.
  awk -v dir="$dir/" 'index($5, dir) == 1 { print $5 }' /proc/self/mountinfo | sort -r |
    while read -r mnt; do
      umount "$mnt" 2>/dev/null || umount -l "$mnt"
    done
  rm -rf --one-file-system "$dir"
}
for old in "$work"/run.*; do
  [[ -d "$old" ]] || continue
  pid="$(cat "$old/pid" 2>/dev/null || true)"
  if [[ -z "$pid" ]] || ! kill -0 "$pid" 2>/dev/null; then
    phase "removing $old, left by an earlier run"
    remove_run_dir "$old"
  fi
done
phase_end

run_dir="$(mktemp -d "$work/run.XXXXXX")"
echo $$ >"$run_dir/pid"
root="$run_dir/root"
inside_pid=""

# shellcheck disable=SC2317 # a trap
cleanup() {
  local rc=$?
  trap - EXIT INT TERM
  # Every step of the clean-up is tried, whatever an earlier one did.
  set +e
  phase_end
  local t0=$SECONDS
  if [[ -n "$inside_pid" ]] && kill -0 "$inside_pid" 2>/dev/null; then
    # timeout passes the signal on to unshare, which kills the namespace's first process, and
    # with it every process in the namespace.
    kill -TERM "$inside_pid" 2>/dev/null || true
    wait "$inside_pid" 2>/dev/null || true
  fi
  local left=() proc link
  for proc in /proc/[0-9]*; do
    link="$(readlink "$proc/root" 2>/dev/null || true)"
    if [[ "$link" == "$root" || "$link" == "$root/"* ]]; then
      left+=("${proc##*/}")
    fi
  done
  if ((${#left[@]} > 0)); then
    echo "check-fresh.sh: killing processes left in the root: ${left[*]}" >&2
    kill -KILL "${left[@]}" 2>/dev/null || true
  fi
  if ((rc != 0)) && compgen -G "$root/src/ledbanner/build/*/e2e" >/dev/null; then
    # The end-to-end tests' logs and screenshots outlive the root (their Wine prefixes do not).
    local logs
    logs="$work/logs.$(date +%Y%m%d-%H%M%S)"
    mkdir -p "$logs"
    (cd "$root/src/ledbanner/build" && tar --exclude='*/prefix' -cf - ./*/e2e) | tar -C "$logs" -xf -
    echo "check-fresh.sh: the end-to-end tests' logs are kept in $logs"
  fi
  remove_run_dir "$run_dir"
  local mounts
  mounts="$(awk -v dir="$run_dir" 'index($5, dir) == 1' /proc/self/mountinfo | wc -l)"
  if [[ -e "$run_dir" || "$mounts" != 0 ]]; then
    echo "check-fresh.sh: could not remove $run_dir ($mounts mounts left)" >&2
    ((rc != 0)) || rc=1
  fi
  phases+=("$(printf '%5d s  %s' $((SECONDS - t0)) "clean-up (root removed, no mount left)")")
  printf '\nfresh check phases:\n'
  printf '  %s\n' "${phases[@]}"
  printf '%7d s  in all; ' $((SECONDS - started))
  if ((rc == 0)); then
    echo "passed"
  elif ((rc == 124)); then
    echo "FAILED: timed out after $limit s"
  else
    echo "FAILED (exit $rc)"
  fi
  exit "$rc"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

phase "root for this run ($root)"
mkdir -p "$root"
tar -C "$root" --numeric-owner -xf "$tarball"
cp /etc/resolv.conf "$root/etc/resolv.conf"
rm -f "$root/etc/apt/sources.list"
printf '%s\n' "$sources" >"$root/etc/apt/sources.list.d/$suite.sources"
# A keyring that an entry names and the root lacks comes from the machine.
awk 'tolower($1) == "signed-by:" { print $2 }' <<<"$sources" | sort -u | while read -r keyring; do
  if [[ "$keyring" == /* && -f "$keyring" && ! -e "$root$keyring" ]]; then
    mkdir -p "$(dirname "$root$keyring")"
    cp "$keyring" "$root$keyring"
  fi
done
if [[ -n "$apt_settings" ]]; then
  printf '%s\n' "$apt_settings" >"$root/etc/apt/apt.conf.d/50machine-checks"
fi
echo "apt sources:"
sed 's/^/  /' "$root/etc/apt/sources.list.d/$suite.sources"
echo "apt settings:"
printf '  %s\n' "${apt_settings:-(none)}"
mkdir -p "$root/src"
git clone --quiet --no-hardlinks "$repo" "$root/src/ledbanner"
git -C "$root/src/ledbanner" checkout --quiet --detach "$commit"
echo "commit: $(git -C "$root/src/ledbanner" log -1 --format='%h %s')"

if ((test_only)); then
  phase "bash tools/test.sh in the root"
else
  phase "bash tools/test.sh, then bash tools/run.sh, in the root"
fi
remaining=$((deadline - SECONDS))
((remaining > 0)) || exit 124
timeout --kill-after=30 "$remaining" \
  unshare --mount --pid --fork --kill-child --propagation private -- \
  bash "${BASH_SOURCE[0]}" --inside "$root" "$test_only" &
inside_pid=$!
rc=0
wait "$inside_pid" || rc=$?
inside_pid=""
exit "$rc"

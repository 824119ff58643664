# shellcheck shell=bash disable=SC2154 # cache and scripts are the caller's
# Sourced by scripts/debian13/*: where the Debian 13 root lives, how it is
# made, and how a command runs in it.

suite=trixie

# The cache folder that holds the roots (VELBO_DEBIAN13_ROOT).
debian13_cache() { echo "${VELBO_DEBIAN13_ROOT:-$(velbo_cache debian13-root)}"; }

# machine_source main|security: the first URI that this machine's apt takes
# its own release's packages (or security updates) from, read from its
# sources (deb822 files and one-line entries alike).
machine_source() {
  local codename wanted
  codename=$(. /etc/os-release && echo "$VERSION_CODENAME")
  case $1 in
  main) wanted=$codename ;;
  security) wanted=$codename-security ;;
  esac
  {
    # deb822: a stanza's URIs when its Suites name the wanted one
    awk -v wanted="$wanted" '
      /^[ \t]*$/ { if (types ~ /(^| )deb( |$)/ && (" " suites " ") ~ (" " wanted " ")) print uri
                   types = suites = uri = ""; next }
      /^Types:/ { types = $0; sub(/^Types:[ \t]*/, "", types) }
      /^URIs:/ { uri = $2 }
      /^Suites:/ { suites = $0; sub(/^Suites:[ \t]*/, "", suites) }
      END { if (types ~ /(^| )deb( |$)/ && (" " suites " ") ~ (" " wanted " ")) print uri }
    ' /etc/apt/sources.list.d/*.sources 2>/dev/null
    # one-line: deb [options] URI SUITE COMPONENTS...
    cat /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null |
      sed -E -n 's/^deb[ \t]+(\[[^]]*\][ \t]+)?([^ \t]+)[ \t]+([^ \t]+).*/\2 \3/p' |
      awk -v wanted="$wanted" '$2 == wanted { print $1 }' || true
  } | head -n 1
}

# make_base DIR: a minimal Debian 13 in DIR, its apt reading the same
# package source as this machine's (with security updates, where this
# machine has them), in deb822 form as Debian 13 writes it.
make_base() {
  local dir=$1 main security
  main=$(machine_source main)
  security=$(machine_source security)
  if [ -z "$main" ]; then
    echo "this machine's apt sources name no package source for its own release"
    return 1
  fi
  rm -rf "$dir"
  debootstrap --variant=minbase --cache-dir="$cache/archives" \
    --keyring=/usr/share/keyrings/debian-archive-keyring.gpg "$suite" "$dir" "$main"
  rm -f "$dir/etc/apt/sources.list"
  {
    printf 'Types: deb\nURIs: %s\nSuites: %s %s-updates\nComponents: main\n' "$main" "$suite" "$suite"
    printf 'Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg\n'
    if [ -n "$security" ]; then
      printf '\nTypes: deb\nURIs: %s\nSuites: %s-security\nComponents: main\n' "$security" "$suite"
      printf 'Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg\n'
    fi
  } >"$dir/etc/apt/sources.list.d/debian.sources"
}

# make_root BASE ROOT: a copy of BASE in ROOT with git, which a clone of
# velbo comes with, and what velbo's scripts/install-deps installs (the copy
# of it that this checkout holds).
make_root() {
  rm -rf "$2"
  cp -a "$1" "$2"
  rm -f "$2/.complete" "$2/.inputs"
  mkdir -p "$2/tmp/velbo-deps/lib"
  cp "$scripts/install-deps" "$2/tmp/velbo-deps/"
  cp "$scripts/lib/common.sh" "$2/tmp/velbo-deps/lib/"
  in_root "$2" /tmp/velbo-deps/install-deps git
  rm -rf "$2/tmp/velbo-deps"
}

# in_root ROOT COMMAND...: runs COMMAND in ROOT (chroot), with the kernel's
# file systems and /dev mounted there, a clean environment and apt's
# downloads in the shared cache. Everything mounted is unmounted again, and
# what the command left running there is ended, however it ends.
in_root() {
  local root=$1
  shift
  (
    mounted=()
    # shellcheck disable=SC2317 # run by the trap
    leave_root() {
      local pid
      # processes still running in the root (an X server, say) keep its
      # mounts busy: these are the command's own
      for pid in /proc/[0-9]*; do
        if [ "$(readlink "$pid/root" 2>/dev/null)" = "$root" ]; then
          kill -9 "${pid#/proc/}" 2>/dev/null || true
        fi
      done
      local i
      for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do
        umount "${mounted[i]}" 2>/dev/null || umount --lazy "${mounted[i]}" || true
      done
    }
    trap leave_root EXIT
    mount_in() {
      mkdir -p "$root$2"
      mount "${@:3}" "$1" "$root$2"
      mounted+=("$root$2")
      # nothing mounted below it shows outside the root, on hosts whose
      # mounts propagate
      mount --make-private "$root$2"
    }
    mount_in proc /proc -t proc
    mount_in /sys /sys --bind
    mount_in /dev /dev --bind
    mount_in /dev/pts /dev/pts --bind
    mount_in /dev/shm /dev/shm --bind
    mount_in "$cache/archives" /var/cache/apt/archives --bind
    cp /etc/resolv.conf "$root/etc/resolv.conf"
    chroot "$root" /usr/bin/env -i HOME=/root TERM="${TERM:-dumb}" LANG=C.UTF-8 \
      PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
      ${PROCESSORS:+PROCESSORS="$PROCESSORS"} ${CI:+CI="$CI"} "$@"
  )
}

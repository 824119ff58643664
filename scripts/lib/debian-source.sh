# shellcheck shell=bash disable=SC2154 # apt_dir and source_root are the caller's
# Sourced by the scripts that use Debian's own source packages
# (scripts/lean-opencv and scripts/windows/sdk build libraries from them,
# scripts/windows/sources ships them): apt with private state, and the
# fetched and unpacked sources.
#
# The caller sets, before using these functions:
#   apt_dir      the private apt state (lists, downloads, a deb-src copy of
#                this machine's sources); the system's apt is left alone
#   source_root  where the unpacked source trees go (for unpack_source)

# apt_private apt-get|apt-cache ARGS...: apt with a private list of deb-src
# entries made from this machine's own sources, and private state: the
# system's apt configuration is not touched.
apt_private() {
  local command=$1
  shift
  "$command" \
    -o Dir::Etc::SourceList="$apt_dir/sources.sources" \
    -o Dir::Etc::SourceParts="$apt_dir/parts" \
    -o Dir::State::Lists="$apt_dir/lists" \
    -o Dir::Cache="$apt_dir/cache" \
    -o APT::Sandbox::User=root \
    "$@"
}

update_source_lists() {
  mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial" "$apt_dir/parts"
  # deb822 files (Debian 12's default) become one file of deb-src stanzas;
  # one-line entries, where there are any, a second file beside it.
  local out=$apt_dir/sources.sources
  : >"$out"
  local f
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -e "$f" ] || continue
    sed -E 's/^Types:.*/Types: deb-src/' "$f" >>"$out"
    echo >>"$out"
  done
  # (a machine with deb822 files alone may have no one-line file at all)
  { cat /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null || true; } |
    sed -n 's/^deb /deb-src /p' >"$apt_dir/parts/one-line.list"
  apt_private apt-get -q update
}

# The newest version of a source package that the private lists know; fails,
# saying so, when they know none.
source_version() {
  local version
  version=$(apt_private apt-cache showsrc "$1" | awk '/^Version:/ { print $2 }' | sort -V | tail -n 1)
  if [ -z "$version" ]; then
    echo "no $1 source package in this machine's apt sources" >&2
    return 1
  fi
  echo "$version"
}

# download_source PACKAGE VERSION FOLDER: the source package's .dsc and the
# files it names, in FOLDER; apt-get keeps those that are there already and
# match the .dsc's sums.
download_source() {
  (cd "$3" && apt_private apt-get -q source --download-only "$1=$2")
}

# unpack_source PACKAGE VERSION: leaves the unpacked tree (Debian's patches
# applied) in $source_root/PACKAGE-VERSION and prints that path.
unpack_source() {
  local pkg=$1 version=$2
  # without the epoch: make cannot take a colon in a path
  local dir=$source_root/$pkg-${version#*:}
  if [ ! -f "$dir/.unpacked" ]; then
    rm -rf "$dir" "$source_root/download-$pkg"
    mkdir -p "$source_root/download-$pkg"
    # (in a command substitution bash does not stop at a failing line)
    if ! download_source "$pkg" "$version" "$source_root/download-$pkg" >&2 ||
      ! (cd "$source_root/download-$pkg" && dpkg-source -x --no-check ./*.dsc "$dir" >&2); then
      echo "could not fetch and unpack $pkg $version" >&2
      return 1
    fi
    # dpkg-source leaves copies of the original tarballs beside the tree
    rm -rf "$source_root/download-$pkg" "$source_root/${pkg}_"*.orig*.tar.*
    touch "$dir/.unpacked"
  fi
  echo "$dir"
}

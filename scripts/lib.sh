# Sourced by the bootstrap scripts: fetching Debian source packages into the cache. Needs
# scripts/env.sh (sourced here) and a `say` function for progress.
#
# shellcheck source=env.sh
source "$(dirname "${BASH_SOURCE[0]}")/env.sh"

# The machine's configured Debian mirrors, one per line, without trailing slashes: the main
# archive (…/debian) and the security archive (…/debian-security).
debian_mirrors() {
  { grep -rhoE '^URIs:.*' /etc/apt/sources.list.d/*.sources 2>/dev/null | sed 's/^URIs:[[:space:]]*//' | tr ' ' '\n'
    grep -hoE '^deb[[:space:]]+(\[[^]]*\][[:space:]]+)?[^[:space:]]+' /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null | awk '{print $NF}'
  } | sed 's:/*$::' | sort -u || true
}

# Writes a deb-src list for RELEASE ("newer" or "machine", see fetch_source_tarball) to FILE.
write_source_list() {
  local release=$1 file=$2 mirrors main_uris security_uris
  mirrors=$(debian_mirrors)
  main_uris=$(grep -E '/debian$' <<< "$mirrors" | tr '\n' ' ' || true)
  security_uris=$(grep -E '/debian-security$' <<< "$mirrors" | tr '\n' ' ' || true)
  [ -n "$main_uris" ] || { say "no Debian mirror found in the apt configuration"; return 1; }
  local entry='Types: deb-src\nURIs: %s\nSuites: %s\nComponents: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n'
  case $release in
    newer)
      # shellcheck disable=SC2059
      printf "$entry" "$main_uris" "trixie sid" > "$file" ;;
    machine)
      local codename; codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
      [ -n "$codename" ] || { say "cannot tell the machine's Debian release"; return 1; }
      # shellcheck disable=SC2059
      { printf "$entry" "$main_uris" "$codename $codename-updates"
        [ -z "$security_uris" ] || { echo; printf "$entry" "$security_uris" "$codename-security"; }
      } > "$file" ;;
    *) say "unknown release '$release'"; return 1 ;;
  esac
}

# The cached orig tarball of PACKAGE at VERSION ("" for any version, the newest wins); prints
# nothing when there is none.
cached_source_tarball() {
  local package=$1 version=$2 upstream=${2#*:} ext found=
  upstream=${upstream%-*}
  for ext in xz gz bz2; do
    if [ -n "$version" ]; then
      found=$(ls "$GLIMWICK_SOURCE_CACHE/${package}_${upstream}.orig.tar.$ext" 2>/dev/null || true)
    else
      found=$(ls "$GLIMWICK_SOURCE_CACHE/${package}"_*.orig.tar."$ext" 2>/dev/null | sort -V | tail -n 1 || true)
    fi
    [ -z "$found" ] || { printf '%s\n' "$found"; return 0; }
  done
}

# fetch_source_tarball RELEASE PACKAGE [VERSION...]
#
# Makes sure the orig tarball of Debian source package PACKAGE is in $GLIMWICK_SOURCE_CACHE
# ($GLIMWICK_CACHE/src) and prints its path on stdout (nothing else goes to stdout).
#  - RELEASE "newer": Debian's trixie and sid, for what the machine's release lacks (SDL3,
#    Dear ImGui). RELEASE "machine": the machine's own release with its -updates and -security
#    suites, for sources that must match the machine's packages (FFmpeg).
#  - VERSIONs are tried best first; "" (or no VERSION at all) takes whichever version the
#    release has. A tarball already cached for any of them is used without asking a mirror,
#    so a ready machine needs no network; otherwise the first version that resolves is fetched.
#  - apt-get runs on a private source list built from the machine's own configured mirrors
#    and private package lists: the system's apt configuration is never touched.
#  - Progress goes to stderr; returns non-zero when nothing could be fetched.
fetch_source_tarball() {
  local release=$1 package=$2; shift 2
  local versions=("$@") version found
  [ ${#versions[@]} -gt 0 ] || versions=("")
  for version in "${versions[@]}"; do
    found=$(cached_source_tarball "$package" "$version")
    [ -z "$found" ] || { printf '%s\n' "$found"; return 0; }
  done

  local work; work=$(mktemp -d)
  trap 'rm -rf "$work"; trap - RETURN' RETURN
  mkdir -p "$work/parts" "$work/lists/partial" "$GLIMWICK_SOURCE_CACHE"
  write_source_list "$release" "$work/parts/glimwick-src.sources" || return 1
  local opts=(-o "Dir::Etc::SourceList=/dev/null" -o "Dir::Etc::SourceParts=$work/parts"
              -o "Dir::State::Lists=$work/lists" -o "APT::Sandbox::User=root" -qq)
  apt-get "${opts[@]}" update >&2
  for version in "${versions[@]}"; do
    # A pinned version can leave the mirror after an update: the next one is tried then.
    if (cd "$GLIMWICK_SOURCE_CACHE" && apt-get "${opts[@]}" source --download-only "$package${version:+=$version}" >&2); then
      found=$(cached_source_tarball "$package" "$version")
      [ -z "$found" ] || { printf '%s\n' "$found"; return 0; }
    fi
    say "$package${version:+ $version} is not on the mirror"
  done
  return 1
}

# record_source ORIG_TARBALL DIR [VERSION]
#
# Writes what a build took from the Debian source package of ORIG_TARBALL (an orig tarball
# fetch_source_tarball gave) into DIR, for the package's notices (cmake/notices.cmake):
# `copyright`, the source package's own debian/copyright, and `source.txt`, its name and
# version as `apt-get source NAME=VERSION` takes them. VERSION picks the package's revision
# when more than one of that upstream version is cached; else the newest is named.
record_source() {
  local tarball=$1 dir=$2 version=${3:-} base package upstream dsc debian_tarball
  base=$(basename "$tarball")
  package=${base%%_*}
  upstream=${base#*_}
  upstream=${upstream%.orig.tar.*}
  # A version whose upstream part is not the tarball's (a fetch that fell back to another)
  # names nothing here.
  if [[ -n $version && ${version#*:} == "$upstream"-* ]]; then
    dsc="$GLIMWICK_SOURCE_CACHE/${package}_${version#*:}.dsc"
  else
    dsc=$(ls "$GLIMWICK_SOURCE_CACHE/${package}_${upstream}"-*.dsc 2> /dev/null | sort -V | tail -n 1 || true)
  fi
  [ -f "$dsc" ] || { say "no description (.dsc) of $base in $GLIMWICK_SOURCE_CACHE"; return 1; }
  version=$(sed -n 's/^Version: *//p' "$dsc")
  debian_tarball=$(ls "$GLIMWICK_SOURCE_CACHE/${package}_${version#*:}".debian.tar.* 2> /dev/null | head -n 1 || true)
  [ -n "$debian_tarball" ] || { say "no Debian part of $package $version in $GLIMWICK_SOURCE_CACHE"; return 1; }
  mkdir -p "$dir"
  tar -xOf "$debian_tarball" debian/copyright > "$dir/copyright.tmp"
  [ -s "$dir/copyright.tmp" ] || { say "$debian_tarball holds no debian/copyright"; return 1; }
  mv "$dir/copyright.tmp" "$dir/copyright"
  printf 'package=%s\nversion=%s\norig=%s\n' "$package" "$version" "$base" > "$dir/source.txt"
}

#!/usr/bin/env bash
# Makes the Debian package with CPack and checks it: its name, version and the runtime libraries it
# depends on, contents that are exactly the installed tree under /usr, and programs that start.
# Usage: debian_package.sh <build folder> <installed prefix> <version>; BINDIR and CPACK come in the
# environment.
set -euo pipefail
build=$1 prefix=$2 version=$3
: "${BINDIR:?}" "${CPACK:?}"

fail() { echo "FAIL: $*" >&2; exit 1; }

rm -rf "$build/package"
"$CPACK" --config "$build/CPackConfig.cmake" -G DEB >"$build/cpack.log" 2>&1 ||
  { cat "$build/cpack.log"; fail "cpack failed"; }
debs=("$build"/package/*.deb)
if [ ${#debs[@]} -ne 1 ] || [ ! -f "${debs[0]}" ]; then fail "expected one package in $build/package"; fi
deb=${debs[0]}

[ "$(dpkg-deb --field "$deb" Package)" = glyphtools ] || fail "the package is not named glyphtools"
[ "$(dpkg-deb --field "$deb" Version)" = "$version" ] || fail "the package's version is not $version"
depends=$(dpkg-deb --field "$deb" Depends)
names=$(tr ',' '\n' <<<"$depends" | awk '{ print $1 }')
for library in libpng16-16 libjpeg62-turbo libgif7 libimagequant0 libstdc++6 libc6; do
  grep -qFx "$library" <<<"$names" || fail "the package does not depend on $library: $depends"
done

if [ -n "${PYTHONDIR:-}" ]; then
  recommends=$(dpkg-deb --field "$deb" Recommends)
  [[ $recommends == *python3-numpy* && $recommends == *"python3 (<<"* ]] ||
    fail "the package with the Python module does not recommend python3 and python3-numpy: $recommends"
fi

outside=$(dpkg-deb --contents "$deb" | awk '{ print $6 }' | grep -vE '^\./(usr/.*)?$') || true
[ -z "$outside" ] || fail "the package puts files outside /usr: $outside"
packaged=$(dpkg-deb --contents "$deb" | awk '$1 !~ /^d/ { print $6 }' | sed 's|^\./usr/||' | sort)
installed=$(cd "$prefix" && find . ! -type d | sed 's|^\./||' | sort)
[ "$packaged" = "$installed" ] || fail "the package holds other files than the installed tree:
$(diff <(echo "$installed") <(echo "$packaged"))"

# The packaged programs start, finding pixora in the package: unpacked anywhere, they print their usage.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
dpkg-deb -x "$deb" "$work"
for program in glyphpack glyphunpack; do
  status=0
  output=$(env -u LD_LIBRARY_PATH "$work/usr/$BINDIR/$program" 2>&1) || status=$?
  if [ $status -ne 1 ] || [[ $output != "Usage: $program "* ]]; then
    fail "the packaged $program does not start: $output"
  fi
done
output=$(env -u LD_LIBRARY_PATH "$work/usr/$BINDIR/gamedata" --help 2>&1) ||
  fail "the packaged gamedata does not start: $output"
echo "$(basename "$deb"): depends on $depends; $(wc -l <<<"$packaged") files, the installed tree"

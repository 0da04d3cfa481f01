#!/usr/bin/env bash
# Installs the build tree into a fresh prefix and checks what is there: nothing but the programs, the two
# libraries, the public headers, the CMake package, the pkg-config file, the manual pages and the README;
# no path of the source or build tree in any installed file; pixora's SONAME; and the installed programs
# running from the prefix on the sample font and its grid picture.
# Usage: install_tree.sh <build folder> <prefix> <source folder>; the GNU folders and CMAKE come in the
# environment.
set -euo pipefail
build=$1 prefix=$2 source=$3
: "${BINDIR:?}" "${LIBDIR:?}" "${INCLUDEDIR:?}" "${MANDIR:?}" "${DOCDIR:?}" "${CMAKE:?}"

fail() { echo "FAIL: $*" >&2; exit 1; }

rm -rf "$prefix"
"$CMAKE" --install "$build" --prefix "$prefix" >/dev/null
cd "$prefix"

# Every installed file is one of these: nothing of the tests, the benchmarks or the fuzz targets. The Python
# module and its stubs are there when the build has the module (PYTHONDIR is then set).
allowed=(
  "$BINDIR/glyphpack" "$BINDIR/glyphunpack" "$BINDIR/gamedata"
  "$LIBDIR/libgamedata.a" "$LIBDIR/libpixora.so" "$LIBDIR/libpixora.so.1" "$LIBDIR/libpixora.so.1.*"
  "$LIBDIR/cmake/glyphtools/glyphtoolsConfig.cmake" "$LIBDIR/cmake/glyphtools/glyphtoolsConfigVersion.cmake"
  "$LIBDIR/cmake/glyphtools/glyphtoolsTargets.cmake" "$LIBDIR/cmake/glyphtools/glyphtoolsTargets-*.cmake"
  "$LIBDIR/pkgconfig/glyphtools.pc"
  "$INCLUDEDIR/glyphtools/*/*.h"
  "$MANDIR/man1/glyphpack.1" "$MANDIR/man1/glyphunpack.1" "$MANDIR/man1/gamedata.1"
  "$DOCDIR/README.md"
)
if [ -n "${PYTHONDIR:-}" ]; then
  allowed+=("$PYTHONDIR/glyphtools.cpython-*.so" "$PYTHONDIR/glyphtools.pyi")
fi
count=0
while IFS= read -r file; do
  known=no
  for pattern in "${allowed[@]}"; do
    # shellcheck disable=SC2053 # the pattern is meant to match as a glob
    if [[ $file == $pattern ]]; then known=yes; break; fi
  done
  [ $known = yes ] || fail "installed, but not part of the installed tree: $file"
  count=$((count + 1))
done < <(find . ! -type d | sed 's|^\./||' | sort)
# ... and each of them is there.
for pattern in "${allowed[@]}"; do
  compgen -G "$pattern" >/dev/null || fail "not installed: $pattern"
done
for subsystem in files images fonts font_exchange segments tilesets spritesets maps editor_maps sheet_formats; do
  compgen -G "$INCLUDEDIR/glyphtools/$subsystem/*.h" >/dev/null ||
    fail "no headers in $INCLUDEDIR/glyphtools/$subsystem"
done

# The installed tree does not depend on where it was built: no text file names the source or build tree
# (debug information in a binary may), and the programs look for pixora relative to themselves only.
for tree in "$source" "$build"; do
  if leaks=$(grep -rlIF "$tree" .); then fail "installed files name $tree: $leaks"; fi
done
for program in glyphpack glyphunpack gamedata; do
  runpath=$(readelf -d "$BINDIR/$program" | sed -n 's/.*(RUNPATH).*\[\(.*\)\]$/\1/p')
  [ "$runpath" = "\$ORIGIN/../$LIBDIR" ] || fail "$program has the run path '$runpath'"
done

if [ -n "${PYTHONDIR:-}" ]; then
  module=$(compgen -G "$PYTHONDIR/glyphtools.cpython-*.so")
  runpath=$(readelf -d "$module" | sed -n 's/.*(RUNPATH).*\[\(.*\)\]$/\1/p')
  [ "$runpath" = "\$ORIGIN/$(realpath -m --relative-to="/$PYTHONDIR" "/$LIBDIR")" ] ||
    fail "the Python module has the run path '$runpath'"
fi

# Taken whole before the search, as grep -q would leave readelf writing into a closed pipe.
dynamic=$(readelf -d "$LIBDIR/libpixora.so.1")
grep -qF 'Library soname: [libpixora.so.1]' <<<"$dynamic" ||
  fail "libpixora.so.1 has no SONAME libpixora.so.1"
[ "$(readlink "$LIBDIR/libpixora.so")" = libpixora.so.1 ] ||
  fail "libpixora.so does not link to libpixora.so.1"

# The installed programs find their library from where they are, with no help from the environment.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$source/samples/hexfont.ohf" "$work/"
cd "$work"
run() {
  local expected=$1 program=$2 output
  shift 2
  output=$(env -u LD_LIBRARY_PATH "$prefix/$BINDIR/$program" "$@" 2>&1) || fail "$program $* failed: $output"
  [ "$output" = "$expected" ] || fail "$program $*: expected '$expected', got '$output'"
}
run "hexfont.ohf (ohf) converted to grid.png (png)" glyphunpack hexfont.ohf grid.png
run "grid.png (png) converted to again.ohf (ohf)" glyphpack grid.png again.ohf
cmp <(tail -c +8 hexfont.ohf) <(tail -c +8 again.ohf) ||
  fail "the glyphs changed in the installed programs' round trip"
run "" gamedata convert grid.png grid.rts --tile 9x9 --keep-duplicates
run "grid.rts: tileset (.rts)
  tiles: 289 of 9x9" gamedata info grid.rts
run "" gamedata render grid.rts sheet.png --columns 17
# The installed module imports from the prefix alone and reads what the installed programs wrote.
if [ -n "${PYTHONDIR:-}" ]; then
  output=$(env -u LD_LIBRARY_PATH PYTHONPATH="$prefix/$PYTHONDIR" "${PYTHON:?}" -c '
import glyphtools
print(glyphtools.__file__.startswith("'"$prefix/$PYTHONDIR"'/"), len(glyphtools.Tileset.from_file("grid.rts")))
' 2>&1) || fail "the installed Python module does not load: $output"
  [ "$output" = "True 289" ] || fail "the installed Python module: expected 'True 289', got '$output'"
fi
echo "installed tree: $count files, programs run from the prefix"

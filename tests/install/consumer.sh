#!/usr/bin/env bash
# Builds the consumer project against a copy of the installed tree put somewhere else, with find_package or
# with pkg-config and make, warnings as errors; runs it on a font written here and compares what it prints.
# Usage: consumer.sh find_package|pkg_config <prefix> <consumer sources> <C++ compiler> <version>;
# LIBDIR and CMAKE come in the environment.
set -euo pipefail
method=$1 prefix=$2 sources=$3 cxx=$4 version=$5
: "${LIBDIR:?}" "${CMAKE:?}"

fail() { echo "FAIL: $*" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# A copy elsewhere: the installed tree must work wherever it is put, and nothing of this source tree is
# within reach of the consumer.
cp -a "$prefix" "$work/prefix"
cp -a "$sources" "$work/consumer"
cd "$work"
warnings="-Wall -Wextra -Wpedantic -Werror"

case $method in
  find_package)
    "$CMAKE" -S consumer -B build -DCMAKE_PREFIX_PATH="$work/prefix" -DCMAKE_CXX_COMPILER="$cxx" \
      -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS="$warnings" >configure.log 2>&1 ||
      { cat configure.log; fail "the consumer does not configure"; }
    found=$(sed -n 's/^glyphtools_DIR:PATH=//p' build/CMakeCache.txt)
    [ "$found" = "$work/prefix/$LIBDIR/cmake/glyphtools" ] ||
      fail "find_package found the package in '$found'"
    "$CMAKE" --build build >build.log 2>&1 || { cat build.log; fail "the consumer does not build"; }
    program=build/consumer
    ;;
  pkg_config)
    export PKG_CONFIG_PATH=$work/prefix/$LIBDIR/pkgconfig
    pkg-config --validate glyphtools || fail "pkg-config refuses glyphtools.pc"
    [ "$(pkg-config --modversion glyphtools)" = "$version" ] || fail "pkg-config gives another version"
    make -C consumer CXX="$cxx" CXXFLAGS="-O2 $warnings" >build.log 2>&1 ||
      { cat build.log; fail "the consumer does not build"; }
    program=consumer/consumer
    # Installed outside the loader's folders, pixora is found through the library path.
    export LD_LIBRARY_PATH=$work/prefix/$LIBDIR
    ;;
  *) fail "unknown method $method" ;;
esac
# ldd's output is taken whole before it is searched: grep -q leaves at the first match, and ldd, which
# prints a line at a time, would end on the closed pipe; pipefail then fails the check on a line that was
# there, now and then, when the machine is busy.
libraries=$(ldd "$program")
grep -qF "libpixora.so.1 => $work/prefix/$LIBDIR/libpixora.so.1" <<<"$libraries" ||
  fail "the consumer does not load pixora from the installed tree: $libraries"

# Two characters in .rfn version 2: 2x1 (opaque red, half-transparent green) and 1x2 (opaque blue, white).
zeros() { head -c "$1" /dev/zero; }
{
  printf '.rfn\x02\x00\x02\x00'
  zeros 248
  printf '\x02\x00\x01\x00'
  zeros 28
  printf '\xff\x00\x00\xff\x00\xff\x00\x80'
  printf '\x01\x00\x02\x00'
  zeros 28
  printf '\x00\x00\xff\xff\xff\xff\xff\xff'
} >two.rfn

expected='2 characters, picture 3x2
ff0000ff 00ff0080 0000ffff
00000000 00000000 ffffffff'
output=$("$program" two.rfn picture.png 2>&1) || fail "the consumer failed: $output"
[ "$output" = "$expected" ] || fail "the consumer printed:
$output
instead of:
$expected"
signature=$(head -c 8 picture.png | od -An -tx1 | tr -d ' ')
[ "$signature" = 89504e470d0a1a0a ] || fail "picture.png is no PNG file"
echo "consumer built with $method: loads the font, saves and reads the picture"

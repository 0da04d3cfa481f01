#!/usr/bin/env bash
# Whole runs of glyphpack, glyphunpack and gamedata info, installed from the build folder into a temporary
# prefix as a user would run them, beside a plain C program that reads the same input file and replaces a
# file of the size the program writes as durably as the programs do (copy_reference: a new file, flushed to
# the disk, renamed over the old one, the folder flushed), or prints what gamedata prints (print_reference):
# the median and mean wall time of a run in microseconds over many runs, the commands taking turns. (The
# programs of the build folder itself search a longer run path.)
# Usage: bench/program_start.sh <build folder> [runs] [folder to run in]
# The folder defaults to a new one under the temporary folder. On a disk-backed folder the two flushes of
# each replacement take most of a run, for the programs and the reference alike: a folder in memory
# (/dev/shm) shows the rest.
set -euo pipefail
build=$(cd "$1" && pwd)
runs=${2:-300}
work=${3:-}
source=$(cd "$(dirname "$0")/.." && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cmake --install "$build" --prefix "$scratch/prefix" >/dev/null
bindir=$(sed -n 's/^CMAKE_INSTALL_BINDIR:PATH=//p' "$build/CMakeCache.txt")
pack=$scratch/prefix/$bindir/glyphpack unpack=$scratch/prefix/$bindir/glyphunpack
gamedata=$scratch/prefix/$bindir/gamedata
if [ -z "$work" ]; then
  work=$scratch/work
  mkdir "$work"
fi
cd "$work"
reference=$build/bench/copy_reference printer=$build/bench/print_reference timer=$build/bench/process_timer
"$unpack" "$source/samples/hexfont.ohf" grid.png >/dev/null
"$pack" grid.png font.ohf >/dev/null
png_bytes=$(stat -c %s grid.png)
# A small file for info: the sample sheet's tiles as a tileset.
"$gamedata" convert "$source/samples/hexfont_tiles.png" tiles.rts >/dev/null
info=$("$gamedata" info tiles.rts)
echo "runs: $runs in $work; the grid picture is $png_bytes bytes"
echo "   median      mean  (microseconds)"
"$timer" "$runs" \
  -- "$pack" grid.png out.ohf \
  -- "$reference" grid.png ref.ohf 2055 \
  -- "$unpack" font.ohf out.png \
  -- "$reference" font.ohf ref.png "$png_bytes" \
  -- "$gamedata" info tiles.rts \
  -- "$printer" tiles.rts "$info" | sed -e "s|$scratch/prefix/||" -e "s|$build/||"
echo "Loader statistics of one run of each program:"
for run in "$pack grid.png out.ohf" "$unpack font.ohf out.png" "$gamedata info tiles.rts"; do
  # shellcheck disable=SC2086 # the words of the command
  LD_DEBUG=statistics $run 2>&1 >/dev/null | grep -E 'total startup time|number of relocations:' |
    sed "s|^ *[0-9]*: *|  $(basename "${run%% *}"): |"
done
echo "Libraries loaded at start (the codec opens those of a picture's format when it meets one):"
for program in "$pack" "$unpack" "$gamedata"; do
  echo "  $(basename "$program"): $(ldd "$program" | awk '{ print $1 }' | grep -v 'linux-vdso' | tr '\n' ' ')"
done

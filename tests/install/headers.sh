#!/usr/bin/env bash
# Each installed public header compiles on its own (it includes what it uses), twice in a row (its include
# guard holds), without a warning; and none of them reaches, directly or through another, a header of
# libpng, libjpeg, giflib, stb or the codec.
# Usage: headers.sh <prefix> <C++ compiler>; INCLUDEDIR comes in the environment.
set -euo pipefail
prefix=$1 cxx=$2
: "${INCLUDEDIR:?}"

fail() { echo "FAIL: $*" >&2; exit 1; }

include=$prefix/$INCLUDEDIR/glyphtools
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

mapfile -t headers < <(cd "$include" && find . -name '*.h' | sed 's|^\./||' | sort)
[ ${#headers[@]} -gt 0 ] || fail "no headers under $include"
foreign='(^|/)(png|pngconf|pnglibconf|jpeglib|jconfig|jmorecfg|jerror|gif_lib|stb_[a-z_]*|pixora)\.h$'
for header in "${headers[@]}"; do
  source=$work/${header//\//_}.cpp
  printf '#include "%s"\n#include "%s"\n' "$header" "$header" > "$source"
  "$cxx" -std=c++20 -fsyntax-only -Wall -Wextra -Wpedantic -Werror -I "$include" -MD -MF "$source.d" \
    -c "$source" || fail "$header does not compile on its own"
  if reached=$(sed 's/[\\:]/ /g' "$source.d" | tr ' ' '\n' | grep -E "$foreign"); then
    fail "$header includes $reached"
  fi
done
echo "${#headers[@]} headers compile on their own and include no codec header"

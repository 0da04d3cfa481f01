#!/usr/bin/env bash
# The installed manual pages render without a warning and within 80 columns, and each lists every message
# of its program from the README's table, followed by its exit status (0 for success, 1 otherwise).
# Usage: man_pages.sh <prefix> <README>; MANDIR comes in the environment.
set -euo pipefail
prefix=$1 readme=$2
: "${MANDIR:?}"
# man's sandbox cannot start in some containers; it guards nothing when a page of this tree is rendered.
export MAN_DISABLE_SECCOMP=1

fail() { echo "FAIL: $*" >&2; exit 1; }

for program in glyphpack glyphunpack; do
  page=$prefix/$MANDIR/man1/$program.1
  [ -f "$page" ] || fail "$page is not installed"
  warnings=$(MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "$program.1 renders with warnings:
$warnings"
  wide=$(LC_ALL=C MANWIDTH=80 man -l "$page" | awk 'length > 80')
  [ -z "$wide" ] || fail "$program.1 has lines wider than 80 columns:
$wide"

  # One paragraph a line, as plain text, so that a message and its paragraph are found whole.
  plain=$(LC_ALL=C MANWIDTH=1000 man -l "$page" | sed 's/^ *//')
  # Rows of the table: | program | `message` | when |, the names in angle brackets set in italics here.
  messages=0
  while IFS='|' read -r _ _ message when _; do
    message=$(sed -E 's/^[^`]*`([^`]*)`.*/\1/; s/<([a-z]+)>/\1/g' <<<"$message")
    when=$(sed -E 's/^ +| +$//g' <<<"$when")
    status=1
    [ "$when" = success ] && status=0
    following=$(grep -Fx -A1 -- "$message" <<<"$plain" | sed -n 2p) || true
    [ -n "$following" ] || fail "$program.1 does not list the message '$message'"
    grep -qF "Exit status $status." <<<"$following" ||
      fail "$program.1 does not give '$message' exit status $status"
    messages=$((messages + 1))
  done < <(grep -E "^\| $program \| \`" "$readme")
  [ $messages -gt 0 ] || fail "the README has no table of $program's messages"
  echo "$program.1: renders cleanly, lists all $messages messages"
done

# gamedata's page has no table in the README; it renders cleanly too.
page=$prefix/$MANDIR/man1/gamedata.1
[ -f "$page" ] || fail "$page is not installed"
warnings=$(MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
[ -z "$warnings" ] || fail "gamedata.1 renders with warnings:
$warnings"
wide=$(LC_ALL=C MANWIDTH=80 man -l "$page" | awk 'length > 80')
[ -z "$wide" ] || fail "gamedata.1 has lines wider than 80 columns:
$wide"
echo "gamedata.1: renders cleanly"

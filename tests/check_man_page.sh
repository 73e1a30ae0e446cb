#!/bin/sh
# Renders a man page as man(1) shows it and fails on any warning of groff or
# man, when its title line names another version than the suite's, when its
# NAME section names another command than its file, when it refers to a
# page of section 1 that the suite does not have, when its SEE ALSO leaves
# out a page of the suite, and when it lacks the copyright and licence.
#   tests/check_man_page.sh VERSION PAGE
# With --commands, fails for each command that has no page in MANDIR.
#   tests/check_man_page.sh --commands MANDIR COMMAND...
set -u
if [ "$1" = --commands ]; then
  dir=$2 status=0
  shift 2
  for command in "$@"; do
    [ -f "$dir/$command.1" ] || { echo "$command: no man page $dir/$command.1"; status=1; }
  done
  exit $status
fi
version=$1 page=$2
status=0
if command -v man >/dev/null; then
  out=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings=w -E UTF-8 -l "$page" 2>&1 >/dev/null)
  [ -z "$out" ] || { printf 'man -l %s:\n%s\n' "$page" "$out"; status=1; }
fi
out=$(groff -man -ww -z -Tutf8 "$page" 2>&1)
[ -z "$out" ] || { printf 'groff -man -ww %s:\n%s\n' "$page" "$out"; status=1; }
if ! grep -q "^\.TH .* \"boardtools $version\"" "$page"; then
  echo "$page: its .TH line does not name boardtools $version"
  status=1
fi
# The line after .SH NAME starts with the command, its dashes escaped.
name=$(basename "$page" .1)
named=$(sed -n '/^\.SH NAME/{n;p;q;}' "$page" | sed 's/\\-/-/g; s/ .*//')
if [ "$named" != "$name" ]; then
  echo "$page: its NAME section names \"$named\", not $name"
  status=1
fi
# Each reference such as ".BR veskar\-settings (1)" names a page beside it.
for ref in $(sed -n 's/^\.BR \([a-z\\-]*\) (1).*/\1/p' "$page" | sed 's/\\-/-/g'); do
  [ -f "$(dirname "$page")/$ref.1" ] || { echo "$page: refers to $ref(1), which has no page"; status=1; }
done
# The licence is in every page, and SEE ALSO names every other page of the suite.
grep -q '^\.SH COPYRIGHT' "$page" && grep -q 'MIT licence' "$page" ||
  { echo "$page: no COPYRIGHT section naming the MIT licence"; status=1; }
seen=$(sed -n '/^\.SH SEE ALSO/,/^\.SH/s/^\.BR \([a-z\\-]*\) (1).*/\1/p' "$page" | sed 's/\\-/-/g')
for other in "$(dirname "$page")"/*.1; do
  other=$(basename "$other" .1)
  [ "$other" = "$name" ] && continue
  echo "$seen" | grep -qx -- "$other" || { echo "$page: SEE ALSO does not name $other(1)"; status=1; }
done
exit $status

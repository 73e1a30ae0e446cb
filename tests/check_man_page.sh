#!/bin/sh
# Renders a man page as man(1) shows it and fails on any warning of groff or
# man, and when its title line names another version than the suite's.
#   tests/check_man_page.sh VERSION PAGE
set -u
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
exit $status

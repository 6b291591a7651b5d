#!/bin/sh
# Lints the manual page at mandoc's style level: lintpage.sh MANDOC PAGE. Only the messages about
# the manuals that an Xr names are left out: whether they are found depends on what the machine
# has installed (and on whether its mandoc.db is up to date), not on the page.
found=$("$1" -T lint -W style "$2" 2>&1 |
  grep -v -e 'referenced manual not found' -e 'outdated mandoc.db')
[ -z "$found" ] || { printf '%s\n' "$found"; exit 1; }

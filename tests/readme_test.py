#!/usr/bin/env python3
"""README's table of what each script installs names every package that the script installs
through scripts/deps or apt-get, and its first list of packages names none that the script does
not install.
  readme_test.py SOURCE_DIR"""
import re
import sys

source = sys.argv[1]


def installed(script):
    """The packages that a script installs: the words of its scripts/deps and apt-get install
    commands, their lines joined where they continue, flags and variables left out."""
    text = open("%s/%s" % (source, script)).read().replace("\\\n", " ")
    packages = set()
    for line in text.splitlines():
        for command in re.findall(r"(?:scripts/deps|apt-get install)([^;&|)]*)", line):
            packages.update(word for word in command.split()
                            if re.fullmatch(r"[a-z0-9][a-z0-9+.-]*", word))
    return packages


readme = open("%s/README.md" % source).read()
header = "\n| script | installs |\n"
if header not in readme:
    sys.exit("README has no table of what the scripts install")
table = readme.split(header, 1)[1].split("\n\n", 1)[0]
rows = re.findall(r"^\| `([^`]+)` \| (.*) \|$", table, re.M)
failures = 0
checked = 0
for script, cell in rows:
    try:
        packages = installed(script)
    except OSError:  # a row of another table, whose first cell names no script
        continue
    if not packages:
        continue
    checked += 1
    groups = re.findall(r"`([^`]+)`", cell)
    named = {word for group in groups for word in group.split()}
    lists = [group.split() for group in groups if "/" not in group]
    for package in sorted(packages - named):
        print("%s installs %s, which README's table does not name" % (script, package))
        failures += 1
    for package in sorted(set(lists[0]) - packages if lists else set()):
        print("README's table says that %s installs %s, which it does not" % (script, package))
        failures += 1
print("%d scripts checked" % checked)
if checked == 0:
    print("no row of README's table of installs was found")
    failures += 1
sys.exit(1 if failures else 0)

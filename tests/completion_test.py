#!/usr/bin/env python3
"""The shell completions of timetable, sourced in their shells: what each offers for a table of
command lines.

  completion_test.py BASH-COMPLETION FISH-COMPLETION

Exits 77, which CTest counts as skipped, when neither shell is installed; a shell that is missing
skips its own cases with a message."""

import datetime
import shutil
import subprocess
import sys
import unittest

SKIPPED = 77
BASH, FISH = sys.argv[1:3]
del sys.argv[1:3]
if shutil.which("bash") is None and shutil.which("fish") is None:
    print("skipped: neither bash nor fish is installed (scripts/test installs them)")
    sys.exit(SKIPPED)

BATCHES = ["D1", "D2", "D3", "D4"]
FIRST = ["--help", "--version", "--week", "--ics", "--day", "--next"]

# A command line up to the word being completed, and what may be offered there; TODAY stands for
# today's date.
CASES = [
    ("timetable ", FIRST),
    ("timetable --", FIRST),
    ("timetable --w", ["--week"]),
    ("timetable --week ", BATCHES),
    ("timetable --ics ", BATCHES),
    ("timetable --day ", BATCHES),
    ("timetable --next ", BATCHES),
    ("timetable --week D", BATCHES),
    ("timetable --ics D1 ", ["--from", "--weeks"]),
    ("timetable --ics D1 --from ", ["TODAY"]),
    ("timetable --ics D1 --from 2027-01-04 ", ["--weeks"]),
    ("timetable --ics D1 --weeks 3 ", ["--from"]),
    ("timetable --ics D1 --weeks ", []),
    ("timetable --from 2027-01-04 ", ["--ics", "--weeks"]),
    ("timetable --day D2 ", ["--date"]),
    ("timetable --day D2 --date ", ["TODAY"]),
    ("timetable --day D2 --date 2027-01-04 ", []),
    ("timetable --week D1 ", []),
    ("timetable --next D1 ", []),
    ("timetable --help ", []),
    ("timetable --version --", []),
]


def expected(offered):
    """What may be offered, today's date put in."""
    today = datetime.date.today().isoformat()
    return sorted(today if each == "TODAY" else each for each in offered)


def bash(line):
    """What the bash completion puts in COMPREPLY for the line."""
    script = f"""source "$1"
line=$2
read -ra COMP_WORDS <<<"$line"
[[ $line == *' ' ]] && COMP_WORDS+=('')
COMP_CWORD=$((${{#COMP_WORDS[@]}} - 1))
COMP_LINE=$line
COMP_POINT=${{#line}}
_timetable
printf '%s\\n' "${{COMPREPLY[@]}}"
"""
    done = subprocess.run(["bash", "--norc", "-c", script, "bash", BASH, line],
                          capture_output=True, text=True, check=True)
    return sorted(word for word in done.stdout.split("\n") if word)


def fish(line):
    """What fish offers for the line with the fish completion."""
    done = subprocess.run(["fish", "--no-config", "-c", 'source $argv[1]; complete -C $argv[2]',
                           FISH, line], capture_output=True, text=True, check=True)
    return sorted(each.split("\t")[0] for each in done.stdout.split("\n") if each)


class Completion(unittest.TestCase):
    def check(self, shell, complete):
        if shutil.which(shell) is None:
            self.skipTest(f"{shell} is not installed (scripts/test installs it)")
        for line, offered in CASES:
            with self.subTest(line=line):
                self.assertEqual(complete(line), expected(offered))

    def test_bash(self):
        self.check("bash", bash)

    def test_fish(self):
        self.check("fish", fish)


if __name__ == "__main__":
    unittest.main(verbosity=2)

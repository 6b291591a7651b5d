#!/usr/bin/env python3
"""The shell completions of timetable, sourced in their shells: what each offers for a table of
command lines; and each completion, bash's, fish's and zsh's, offers exactly the options that the
program's usage names.

  completion_test.py PROGRAM BASH-COMPLETION FISH-COMPLETION ZSH-COMPLETION

Exits 77, which CTest counts as skipped, when none of the shells is installed; a shell that is
missing skips its own cases with a message."""

import datetime
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

SKIPPED = 77
PROGRAM, BASH, FISH, ZSH = (os.path.abspath(each) for each in sys.argv[1:5])
del sys.argv[1:5]
if all(shutil.which(shell) is None for shell in ("bash", "fish", "zsh")):
    print("skipped: neither bash, fish nor zsh is installed (scripts/test installs them)")
    sys.exit(SKIPPED)
BASHCOMPLETION = "/usr/share/bash-completion/bash_completion"

BATCHES = ["D1", "D2", "D3", "D4"]
FIRST = ["-h", "--help", "-V", "--version", "--week", "--grid", "--ics", "--courses", "--find",
         "--day", "--next", "--json", "--color"]

# A command line up to the word being completed, and what may be offered there; TODAY stands for
# today's date, NOW for the current minute.
CASES = [
    ("timetable ", FIRST),
    ("timetable --", ["--help", "--version", "--week", "--grid", "--ics", "--courses", "--find",
                      "--day", "--next", "--json", "--color"]),
    ("timetable --c", ["--courses", "--color"]),
    ("timetable --cou", ["--courses"]),
    ("timetable --courses ", BATCHES),
    ("timetable --find ", BATCHES),
    ("timetable --courses D1 ", ["--json"]),
    # Where the TEXT goes, --json is offered only once a dash is typed.
    ("timetable --find D1 ", []),
    ("timetable --find D1 -", ["--json"]),
    ("timetable --find D1 --", ["--json"]),
    # After an option that the program refuses, nothing is offered.
    ("timetable --w D2 --", []),
    ("timetable --w D2 ", []),
    ("timetable --bogus ", []),
    ("timetable --grid D2 --x ", []),
    # The text of --find ends the options; --json before it leaves only the text.
    ("timetable --find D1 ma ", []),
    ("timetable --find D1 --json ", []),
    ("timetable --find D1 ma --", []),
    ("timetable --grid ", BATCHES),
    ("timetable --g", ["--grid"]),
    ("timetable --grid D1 ", ["--json", "--color"]),
    ("timetable --gr D1 --j ", ["--color"]),
    ("timetable --json ", ["--grid", "--courses", "--find", "--day", "--next"]),
    ("timetable --json --day D2 ", ["--date", "--days", "--color"]),
    ("timetable --j --ne D2 ", ["--at", "--color"]),
    ("timetable --ics D1 --weeks 3 --from 2027-01-04 ", []),
    ("timetable --day D2 --days ", []),
    ("timetable --day D2 --days 7 ", ["--date", "--json", "--color"]),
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
    ("timetable --day D2 ", ["--date", "--days", "--json", "--color"]),
    ("timetable --day D2 --date ", ["TODAY"]),
    ("timetable --day D2 --date 2027-01-04 ", ["--days", "--json", "--color"]),
    ("timetable --next D1 ", ["--at", "--json", "--color"]),
    ("timetable --next D1 --at 2027-01-04T09:00 ", ["--json", "--color"]),
    ("timetable --week=D1 ", []),
    ("timetable --ics=D1 ", ["--from", "--weeks"]),
    ("timetable --week D1 ", []),
    ("timetable --help ", []),
    ("timetable -h ", []),
    ("timetable --version --", []),
    # A unique beginning of a name is read as the program reads it.
    ("timetable --ne D2 ", ["--at", "--json", "--color"]),
    ("timetable --ne D2 --", ["--at", "--json", "--color"]),
    ("timetable --ne=D2 ", ["--at", "--json", "--color"]),
    ("timetable --d", ["--day"]),
    ("timetable --day D1 --da", ["--date", "--days"]),
    ("timetable --day=D1 --days=2 ", ["--date", "--json", "--color"]),
    # --color takes no next word: its WHEN follows an equals sign.
    ("timetable --color ", ["--grid", "--day", "--next"]),
    ("timetable --grid D1 --color ", ["--json"]),
    ("timetable --grid D1 --color=always ", ["--json"]),
    ("timetable --day D1 --col ", ["--date", "--days", "--json"]),
    ("timetable --hel ", []),
    ("timetable --ics D1 --fr ", ["TODAY"]),
    ("timetable --n D1 --a ", ["NOW"]),
]

# What each shell offers for a batch begun in lower case: bash and zsh offer the batches in that
# case; fish matches without regard to case, and offers them as the completion writes them.
LOWER = ("timetable --ics d", {"bash": ["d1", "d2", "d3", "d4"], "zsh": ["d1", "d2", "d3", "d4"],
                               "fish": BATCHES})

# What the shells offer after an equals sign: fish offers the whole word, bash and zsh its value.
EQUALS = {"bash": BATCHES, "plainbash": BATCHES, "zsh": BATCHES,
          "fish": [f"--week={each}" for each in BATCHES]}
WHENS = ["always", "auto", "never"]
COLOREQUALS = {"bash": WHENS, "plainbash": WHENS, "zsh": WHENS,
               "fish": [f"--color={each}" for each in WHENS]}


def expected(offered):
    """What may be offered, today's date and the current minute put in."""
    now = datetime.datetime.now()
    return sorted(f"{now:%Y-%m-%d}" if each == "TODAY" else f"{now:%Y-%m-%dT%H:%M}"
                  if each == "NOW" else each for each in offered)


def words(line):
    """The words of the line as bash splits them for a completion: at blanks, and with an equals
    sign and a redirection each a word of its own."""
    found = []
    for word in line.split():
        found.extend(part for part in re.split(r"([=>])", word) if part)
    if line.endswith(" ") or line.endswith("="):
        found.append("")
    return found


def bash(line, folder=None, loaded=True):
    """What the bash completion puts in COMPREPLY for the line, with bash-completion loaded or
    not, run in the folder given; a word that it writes on standard error fails the test."""
    script = """[ -n "$1" ] && source "$1"
source "$2"
COMP_LINE=$3
COMP_POINT=${#COMP_LINE}
COMP_WORDS=("${@:4}")
COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
_timetable timetable "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
printf '%s\n' "${COMPREPLY[@]}"
"""
    done = subprocess.run(["bash", "--norc", "-c", script, "bash",
                           BASHCOMPLETION if loaded else "", BASH, line, *words(line)],
                          capture_output=True, text=True, check=True, cwd=folder)
    if done.stderr:
        raise AssertionError("bash wrote: " + done.stderr)
    return sorted(word for word in done.stdout.split("\n") if word)


def plainbash(line):
    """What the bash completion offers for the line without bash-completion."""
    return bash(line, loaded=False)


# A terminal of its own for zsh, through its zpty module: an interactive zsh whose startup file
# loads the completion system with the zsh completion's folder first, and whose compadd writes
# every match it adds to a file; a widget bound to TAB completes and then marks the end of that
# completion's matches, and cancels the line. Every line is typed in turn, followed by a TAB.
ZSHRC = r"""setopt no_beep
fpath=("$TIMETABLE_COMPLETIONS" $fpath)
autoload -Uz compinit && compinit -u -D
compadd() {
  if [[ " $* " == *' -O '* || " $* " == *' -A '* || " $* " == *' -D '* ]]; then
    builtin compadd "$@"
    return
  fi
  local -a hits
  builtin compadd -O hits "$@"
  (( $#hits )) && print -rl -- $hits >> $TIMETABLE_MATCHES
  builtin compadd "$@"
}
capture() { zle complete-word; print -r -- '::done' >> $TIMETABLE_MATCHES; zle send-break }
zle -N capture
bindkey '^I' capture
"""
ZSHDRIVER = r"""zmodload zsh/zpty
zpty z "ZDOTDIR=${(q)TIMETABLE_ZDOTDIR} zsh -i"
local junk
local -i typed=0 tries
for line in "$@"; do
  zpty -w -n z "$line"$'	'
  (( typed++ ))
  for (( tries = 0; tries < 1000; tries++ )); do
    while zpty -rt z junk 2>/dev/null; do :; done
    (( $(grep -c '^::done$' $TIMETABLE_MATCHES) >= typed )) && break
    sleep 0.01
  done
done
zpty -d z
"""


def zshall(lines):
    """What the zsh completion offers for each line, typed in a terminal of zsh's own."""
    with tempfile.TemporaryDirectory() as folder:
        with open(os.path.join(folder, ".zshrc"), "w", encoding="utf-8") as startup:
            startup.write(ZSHRC)
        completions = os.path.join(folder, "completions")
        os.mkdir(completions)
        shutil.copy(ZSH, os.path.join(completions, "_timetable"))
        matches = os.path.join(folder, "matches")
        open(matches, "w", encoding="utf-8").close()
        environment = dict(os.environ, TIMETABLE_ZDOTDIR=folder, TIMETABLE_MATCHES=matches,
                           TIMETABLE_COMPLETIONS=completions)
        subprocess.run(["zsh", "-f", "-c", ZSHDRIVER, "zsh", *lines], env=environment,
                       check=True, timeout=120, stdin=subprocess.DEVNULL)
        with open(matches, encoding="utf-8") as written:
            parts = written.read().split("::done\n")
    if len(parts) != len(lines) + 1:
        raise AssertionError("zsh completed %d lines of %d" % (len(parts) - 1, len(lines)))
    return {line: sorted(set(part.split())) for line, part in zip(lines, parts)}


def fish(line):
    """What fish offers for the line with the fish completion."""
    done = subprocess.run(["fish", "--no-config", "-c", 'source $argv[1]; complete -C $argv[2]',
                           FISH, line], capture_output=True, text=True, check=True)
    return sorted(each.split("\t")[0] for each in done.stdout.split("\n") if each)


class Completion(unittest.TestCase):
    def check(self, shell, complete, name=None):
        if shutil.which(shell) is None:
            self.skipTest(f"{shell} is not installed (scripts/test installs it)")
        name = name or shell
        for line, offered in CASES:
            with self.subTest(line=line):
                self.assertEqual(complete(line), expected(offered))
        with self.subTest(line="timetable --week="):
            self.assertEqual(complete("timetable --week="), EQUALS[name])
        with self.subTest(line="timetable --grid D1 --color="):
            self.assertEqual(complete("timetable --grid D1 --color="), COLOREQUALS[name])
        if name in LOWER[1]:
            with self.subTest(line=LOWER[0]):
                self.assertEqual(complete(LOWER[0]), LOWER[1][name])

    def test_bash(self):
        if not os.path.exists(BASHCOMPLETION):
            self.skipTest("bash-completion is not installed (scripts/test installs it)")
        self.check("bash", bash)

    def test_bash_without_bash_completion(self):
        self.check("bash", plainbash, "plainbash")

    def test_zsh(self):
        if shutil.which("zsh") is None:
            self.skipTest("zsh is not installed (scripts/test installs it)")
        lines = [line for line, _ in CASES] + ["timetable --week=", "timetable --grid D1 --color=",
                                               LOWER[0]]
        offered = zshall(lines)
        self.check("zsh", offered.__getitem__)

    def test_bash_completes_file_names_after_a_redirection(self):
        if shutil.which("bash") is None or not os.path.exists(BASHCOMPLETION):
            self.skipTest("bash or bash-completion is not installed (scripts/test installs them)")
        with tempfile.TemporaryDirectory() as folder:
            for name in ("d2.ics", "d3.ics", "other"):
                open(os.path.join(folder, name), "w", encoding="utf-8").close()
            self.assertEqual(bash("timetable --ics D2 > d", folder), ["d2.ics", "d3.ics"])

    def test_fish(self):
        self.check("fish", fish)


def programoptions():
    """The options that the program's usage names: the table's every row."""
    usage = subprocess.run([PROGRAM, "--help"], capture_output=True, text=True,
                           check=True).stdout.split("\nShows ", 1)[0]
    return set(re.findall(r"(?<![\w-])(--?[A-Za-z][\w-]*)", usage))


def completionoptions(path):
    """The options that a completion file names, its comments left out."""
    with open(path, encoding="utf-8") as completion:
        text = "\n".join(line for line in completion.read().splitlines()
                         if not line.lstrip().startswith("#"))
    return {each for each in re.findall(r"(?<![\w$-])(--?[A-Za-z][\w-]*)", text)
            if each in KNOWN or each.startswith("--")}


# The program's options of one letter; every other word of one dash in the files is an option of
# the shells' own commands.
KNOWN = {"-h", "-V"}


class Agreement(unittest.TestCase):
    """Each completion offers every option of the program's table, and no other."""

    def test_each_completion_names_the_tables_options(self):
        options = programoptions()
        self.assertIn("--week", options)
        self.assertIn("-h", options)
        for path in (BASH, FISH, ZSH):
            with self.subTest(completion=path):
                self.assertEqual(completionoptions(path), options)

    def test_the_zsh_completion_parses(self):
        if shutil.which("zsh") is None:
            self.skipTest("zsh is not installed (scripts/test installs it)")
        subprocess.run(["zsh", "-n", ZSH], check=True)


if __name__ == "__main__":
    unittest.main(verbosity=2)

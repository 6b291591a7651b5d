#!/usr/bin/env python3
"""Every copy of the option table that is written by hand agrees with the program: the manual
page's SYNOPSIS with the usage, its OPTIONS and the README with every option, the help within 80
columns, and the version alike in CMakeLists.txt, debian/changelog, the page and the README.
  documents_test.py PROGRAM SOURCE_DIR"""
import re
import shutil
import subprocess
import sys
import unittest

PROGRAM, SOURCE = sys.argv[1], sys.argv[2]
PAGE = SOURCE + "/doc/timetable.1"
HELPWIDTH = 80


def run(*arguments):
    return subprocess.run([PROGRAM, *arguments], capture_output=True, text=True,
                          check=True).stdout


def usagelines():
    """The usage's forms, one a line, without "usage:" and the indent, a form that goes on past
    the help's width joined to its start again."""
    usage = run("--help").split("\nShows ", 1)[0]
    forms = []
    for line in usage.replace("usage:", "", 1).splitlines():
        if line.strip().startswith("timetable") or not forms:
            forms.append(line.strip())
        else:
            forms[-1] += " " + line.strip()
    return forms


def programoptions():
    """The options that the usage names: the table's every row."""
    return set(re.findall(r"(?<![\w-])(--?[A-Za-z][\w-]*)", "\n".join(usagelines())))


def readsource(name):
    with open(SOURCE + "/" + name, encoding="utf-8") as source:
        return source.read()


def section(page, name):
    """The lines of the page's section of that name, its heading left out."""
    lines = page.splitlines()
    start = lines.index(".Sh " + name) + 1
    end = next((at for at in range(start, len(lines)) if lines[at].startswith(".Sh ")),
               len(lines))
    return lines[start:end]


def normal(line):
    """The line with every word that is no option in capitals: the page writes an operand in
    lower case, as its convention is, and the usage in capitals."""
    return " ".join(word if word.lstrip("[").startswith("-") else word.upper()
                    for word in line.split())


class Page(unittest.TestCase):
    """The manual page writes the options as the program's table has them."""

    maxDiff = None

    def test_the_synopsis_is_the_usage(self):
        if shutil.which("mandoc") is None:
            self.skipTest("mandoc is not installed (scripts/test installs it)")
        shown = subprocess.run(["mandoc", "-T", "ascii", "-O", "width=200", PAGE],
                               capture_output=True, text=True, check=True).stdout
        shown = re.sub(r".\x08", "", shown)
        synopsis = shown.split("\nSYNOPSIS\n", 1)[1].split("\nDESCRIPTION\n", 1)[0]
        forms = [line.strip() for line in synopsis.splitlines() if line.strip()]
        self.assertEqual([normal(form) for form in forms],
                         [normal(form) for form in usagelines()])

    def test_options_has_an_item_for_every_option(self):
        items = [line for line in section(readsource("doc/timetable.1"), "OPTIONS")
                 if line.startswith(".It Fl")]
        named = set()
        for item in items:
            for flag in re.findall(r"Fl (\\-[\w-]+|[A-Za-z])\b", item):
                named.add("-" + flag.replace("\\-", "-"))
        self.assertEqual(named, programoptions())


class Readme(unittest.TestCase):
    """The README names every option."""

    def test_every_option_is_named(self):
        readme = readsource("README.md")
        missing = sorted(each for each in programoptions()
                         if not re.search("`%s[`= ]" % re.escape(each), readme))
        self.assertEqual(missing, [], "options that README.md does not name")


class Help(unittest.TestCase):
    """The help fits a terminal of 80 columns."""

    def test_every_option_but_the_first_lines_has_its_words(self):
        # --help and --version are the usage's first line; every other option is explained in
        # the help's text below the usage.
        text = run("--help").split("\nShows ", 1)[1]
        named = set(re.findall(r"(?<![\w-])(--[A-Za-z][\w-]*)", text))
        missing = sorted(programoptions() - named - {"-h", "-V", "--help", "--version"})
        self.assertEqual(missing, [], "options that the help does not explain")

    def test_every_line_fits(self):
        wide = [line for line in run("--help").splitlines() if len(line) > HELPWIDTH]
        self.assertEqual(wide, [])


class Version(unittest.TestCase):
    """The version that the program answers is the one that every document names."""

    def test_every_copy_is_the_programs(self):
        version = run("--version").split()[-1]
        copies = {
            "CMakeLists.txt": re.findall(r"^project\(timetable VERSION (\S+)",
                                         readsource("CMakeLists.txt"), re.M),
            "debian/changelog": re.findall(r"^timetable \(([^)]+)\)",
                                           readsource("debian/changelog"), re.M)[:1],
            "doc/timetable.1": re.findall(r"^\.Os timetable (\S+)$",
                                          readsource("doc/timetable.1"), re.M),
            "README.md": re.findall(r"timetable_([0-9][^_]*)_", readsource("README.md")),
        }
        for name, found in copies.items():
            with self.subTest(copy=name):
                self.assertTrue(found, "no version in " + name)
                self.assertEqual(set(found), {version})


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)

#!/usr/bin/env python3
"""The answers of --json read by real parsers, Python's json and jq: each is one valid JSON value
on one line, and each of its fields says what the text answer of the same command says.

  json_test.py PROGRAM

jq's own checks are skipped, with a message, where it is not installed."""

import datetime
import json
import os
import shutil
import subprocess
import sys
import unittest

PROGRAM = sys.argv.pop(1) if len(sys.argv) > 1 else "timetable"
ENVIRONMENT = dict(os.environ, TZ="UTC")
BATCHES = ["D1", "D2", "D3", "D4"]
DAYNAMES = ["Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"]

# The commands whose text and JSON answers are compared: each batch's grid, courses and week of
# days, texts to find, and moments for --next, the end of the calendar among them.
COMMANDS = (
    [["--grid", batch] for batch in BATCHES + ["14D11xxxx"]]
    + [["--courses", batch] for batch in BATCHES]
    + [["--find", batch, text] for batch in BATCHES for text in ("ma", "CS 101", "tut", "zz")]
    + [["--day", batch, "--date", start, "--days", "9"] for batch in BATCHES
       for start in ("2027-01-04", "2026-12-31")]
    + [["--day", "D3", "--date", "2027-01-09"], ["--day", "D1", "--date", "9999-12-31"]]
    + [["--next", batch, "--at", at] for batch in BATCHES
       for at in ("2027-01-04T09:50", "2027-01-08T18:00", "2027-01-09T12:00", "9999-12-31T23:59")]
)


def run(arguments):
    """What the program writes for the arguments, checked to end well."""
    done = subprocess.run([PROGRAM, *arguments], capture_output=True, env=ENVIRONMENT, check=True)
    return done.stdout.decode("utf-8")


def withjson(arguments):
    """The arguments with --json put before any operand, where every option is read."""
    operand = 2 if arguments[0] == "--find" else len(arguments)
    return arguments[:operand] + ["--json"] + arguments[operand:]


def lesson(each):
    """A class object as the text answers write it: its times, a tab, its entry."""
    return f"{each['start']}-{each['end']}\t{each['entry']}"


def gridclasses(text):
    """The classes that a grid's text shows, by column: weekday, times and entry."""
    lines = text.splitlines()
    header = lines[0]
    starts = [(header.index(name), name) for name in header.split()]
    found = []
    for line in lines[1:]:
        times = line.split()[0]
        for at, (start, name) in enumerate(starts):
            end = starts[at + 1][0] if at + 1 < len(starts) else len(line)
            cell = line[start:end].strip()
            if cell:
                found.append((name, times, cell))
    return found


def expectedbatch(arguments):
    """The batch's name that the answer must carry: the roll number's batch for a roll number."""
    return "D2" if arguments[1] == "14D11xxxx" else arguments[1]


class Json(unittest.TestCase):
    def test_each_answer_is_one_value_on_one_line_whose_fields_say_the_text(self):
        for arguments in COMMANDS:
            with self.subTest(command=" ".join(arguments)):
                written = run(withjson(arguments))
                self.assertTrue(written.endswith("\n"))
                self.assertNotIn("\n", written[:-1])
                value = json.loads(written)
                self.assertEqual(value["batch"], expectedbatch(arguments))
                self.agrees(arguments, value, run(arguments))

    def agrees(self, arguments, value, text):
        """Checks that the JSON value holds every fact of the text answer, and nothing else."""
        option = arguments[0]
        if option == "--courses":
            self.assertEqual(set(value), {"batch", "courses"})
            self.assertEqual(value["courses"], text.splitlines())
        elif option == "--find":
            self.assertEqual(set(value), {"batch", "classes"})
            lines = [f"{each['weekday']}\t{lesson(each)}" for each in value["classes"]]
            self.assertEqual(lines or ["no classes"], text.splitlines())
        elif option == "--day":
            self.assertEqual(set(value), {"batch", "days"})
            days = []
            for day in value["days"]:
                self.assertEqual(set(day), {"date", "weekday", "classes"})
                date = datetime.date.fromisoformat(day["date"])
                self.assertEqual(day["weekday"], DAYNAMES[date.weekday()])
                self.assertTrue(all(each["weekday"] == day["weekday"] for each in day["classes"]))
                classes = [lesson(each) for each in day["classes"]] or ["no classes"]
                days.append("\n".join([f"{day['weekday']} {day['date']}", *classes]))
            self.assertEqual("\n\n".join(days) + "\n", text)
        elif option == "--next":
            self.assertEqual(set(value), {"batch", "state", "date", "class"})
            if value["state"] is None:
                self.assertEqual((value["date"], value["class"]), (None, None))
                self.assertEqual(text, "no classes in the week\n")
                return
            self.assertIn(value["state"], ("now", "next"))
            each = value["class"]
            self.assertEqual(datetime.date.fromisoformat(value["date"]).weekday(),
                             DAYNAMES.index(each["weekday"]))
            self.assertEqual(f"{value['state']}\t{each['weekday']} {value['date']}\t{lesson(each)}\n",
                             text)
        elif option == "--grid":
            self.assertEqual(set(value), {"batch", "days"})
            self.assertEqual([day["weekday"] for day in value["days"]], DAYNAMES)
            shown = [(each["weekday"], f"{each['start']}-{each['end']}", each["entry"])
                     for day in value["days"] for each in day["classes"]]
            self.assertTrue(all(each["weekday"] == day["weekday"]
                                for day in value["days"] for each in day["classes"]))
            self.assertEqual(sorted(shown), sorted(gridclasses(text)))
        else:
            self.fail(f"no check for {option}")

    def test_a_class_is_the_same_object_in_every_answer(self):
        # Monday 2027-01-04 09:50: D2's PH 117 is under way, and the same class in each answer.
        expected = {"weekday": "Monday", "start": "09:30", "end": "10:30", "entry": "PH 117"}
        day = json.loads(run(["--day", "D2", "--date", "2027-01-04", "--json"]))
        grid = json.loads(run(["--grid", "D2", "--json"]))
        found = json.loads(run(["--find", "D2", "--json", "PH 117"]))
        coming = json.loads(run(["--next", "D2", "--at", "2027-01-04T09:50", "--json"]))
        self.assertEqual(day["days"][0]["classes"][0], expected)
        self.assertEqual(grid["days"][0]["classes"][0], expected)
        self.assertEqual(found["classes"][0], expected)
        self.assertEqual(coming["class"], expected)
        self.assertEqual(list(expected), list(coming["class"]), "the fields in their order")

    @unittest.skipIf(shutil.which("jq") is None, "jq is not installed (scripts/test installs it)")
    def test_jq_reads_each_answer_as_python_does(self):
        for arguments in COMMANDS:
            with self.subTest(command=" ".join(arguments)):
                written = run(withjson(arguments))
                done = subprocess.run(["jq", "-c", "."], input=written, capture_output=True,
                                      text=True, check=True)
                self.assertEqual(json.loads(done.stdout), json.loads(written))
        # What a script asks of it: the entries of D2's classes on a Monday, one a line.
        monday = run(["--day", "D2", "--date", "2027-01-04", "--json"])
        done = subprocess.run(["jq", "-r", ".days[0].classes[].entry"], input=monday,
                              capture_output=True, text=True, check=True)
        self.assertEqual(done.stdout, "PH 117\nPH 117\nPH 117\nMA 105\nCH\n")


if __name__ == "__main__":
    unittest.main(verbosity=2)

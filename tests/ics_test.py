#!/usr/bin/env python3
"""The iCalendar export read by calendar programs that nobody here wrote: Debian's icalendar
parser with dateutil's recurrence rules, and khal, which imports the file into a calendar.

  ics_test.py PROGRAM

Exits 77, which CTest counts as skipped, with a message when a tool cannot be had."""

import datetime
import os
import subprocess
import sys
import tempfile
import unittest

SKIPPED = 77
try:
    import icalendar
    from dateutil import rrule
except ImportError as missing:
    print(f"skipped: {missing.name} is not installed (scripts/test installs python3-icalendar "
          "and python3-dateutil)")
    sys.exit(SKIPPED)

PROGRAM = sys.argv.pop(1) if len(sys.argv) > 1 else "timetable"
VERSION = subprocess.run([PROGRAM, "--version"], capture_output=True, text=True,
                         check=True).stdout.split()[1]

SLOTS = {  # the slots' times, A to H
    "A": ("08:30", "09:30"), "B": ("09:30", "10:30"), "C": ("10:30", "11:30"),
    "D": ("11:30", "12:30"), "E": ("14:00", "15:00"), "F": ("15:00", "16:00"),
    "G": ("16:00", "17:00"), "H": ("17:00", "18:00"),
}
DAYS = ["monday", "tuesday", "wednesday", "thursday", "friday", "saturday", "sunday"]
LABELS = ["Monday", "Tuesday", "Wednesday", "Thurday", "Friday", "Saturday", "Sunday"]  # the rows

# The built-in week of each batch: day, slot and the entry without its blanks.
WEEKS = {
    "D1": {
        "monday": {"B": "CH 117", "C": "CH 117", "D": "CH 117", "F": "MA 105", "G": "CH"},
        "tuesday": {"E": "PH 107", "F": "C S 101", "G": "CH"},
        "wednesday": {"E": "MA TUT", "F": "PH TUT", "G": "CH TUT"},
        "thursday": {"B": "ME 119", "C": "ME 119", "D": "ME 119", "E": "MA 105", "F": "CH",
                     "G": "PH 107"},
        "friday": {"E": "PH 107", "F": "CS 101"},
    },
    "D2": {
        "monday": {"B": "PH 117", "C": "PH 117", "D": "PH 117", "E": "MA 105", "F": "CH"},
        "tuesday": {"E": "PH 107", "F": "BB 101"},
        "wednesday": {"E": "MA TUT", "F": "CH TUT", "G": "PH TUT"},
        "thursday": {"B": "ME 113", "C": "ME 113", "D": "ME 113", "E": "MA 105", "F": "CH"},
        "friday": {"E": "PH 107", "F": "BB 101"},
    },
    "D3": {
        "monday": {"A": "MA 105", "B": "CH", "C": "MA TUT", "D": "PH 107", "E": "CH TUT",
                   "F": "ME 119", "G": "ME 119"},
        "tuesday": {"B": "MA 105", "C": "CH", "D": "PH TUT", "E": "ME 119", "F": "ME 119",
                    "G": "ME 119"},
        "wednesday": {"C": "CS 101", "D": "CS 101", "E": "CH 117", "F": "CH 117",
                      "G": "CH 117"},
        "thursday": {"B": "MA 105", "C": "PH 107", "D": "CH 107"},
        "friday": {"C": "CS 101", "D": "CS 101"},
    },
    "D4": {
        "monday": {"A": "MA 105", "B": "CH", "C": "MA TUT", "D": "PH 107", "F": "CH TUT"},
        "tuesday": {"B": "MA 105", "C": "CH", "D": "PH TUT", "E": "ME 113", "F": "ME 113",
                    "G": "ME 113"},
        "wednesday": {"C": "BB 101", "D": "BB 101", "E": "PH 117", "F": "PH 117",
                      "G": "PH 117"},
        "thursday": {"B": "PH 107", "C": "MA 105", "D": "CH", "E": "BB TUT"},
        "friday": {"D": "BB 101"},
    },
}

# Each batch's course list, as choice 2 of the dialogue writes it.
COURSES = {
    "D1": ["CS 101", "MA 105", "CH 117", "CH 107", "CH 105", "PH 107", "ME 119"],
    "D2": ["BB 101", "MA 105", "CH 117", "CH 107", "CH 105", "PH 107", "ME 113"],
    "D3": ["CS 101", "MA 105", "CH 117", "CH 107", "CH 105", "PH 107", "ME 119"],
    "D4": ["BB 101", "MA 105", "CH 117", "CH 107", "CH 105", "PH 107", "ME 113"],
}

MONDAY = datetime.date(2026, 12, 28)
EPOCH = "1798156800"  # 2026-12-25 00:00:00 UTC, a Friday


def export(*arguments, epoch=EPOCH, zone="UTC"):
    """Runs the program with the arguments, in the time zone (UTC by default), an export's stamp
    the epoch or, with None, the clock; returns its output as bytes. The answers of --day and
    --next come the same way: they read the clock, whatever the epoch."""
    environment = dict(os.environ, TZ=zone)
    environment.pop("SOURCE_DATE_EPOCH", None)
    if epoch is not None:
        environment["SOURCE_DATE_EPOCH"] = epoch
    done = subprocess.run([PROGRAM, *arguments], capture_output=True, env=environment,
                          stdin=subprocess.DEVNULL, check=False)
    assert done.returncode == 0, done.stderr
    return done.stdout


def squeezed(text):
    """The text without its blanks, in lower case, as --find compares texts."""
    return "".join(text.split()).lower()


def expectedweek(batch, monday):
    """The built-in week of the batch as (start, end, text), in the week from that Monday."""
    week = set()
    for offset, day in enumerate(DAYS):
        date = monday + datetime.timedelta(days=offset)
        for slot, text in WEEKS[batch].get(day, {}).items():
            start, end = (datetime.datetime.combine(date, datetime.time.fromisoformat(t))
                          for t in SLOTS[slot])
            week.add((start, end, text))
    return week


def fields(text, name):
    """The values of every content line of the name in the export's bytes, in order."""
    return [line[len(name) + 1:].decode() for line in text.split(b"\r\n")
            if line.startswith(name.encode() + b":")]


def stamp(day, time):
    """A local date and time as the export writes it, the year in four digits."""
    return f"{day.year:04d}{day.month:02d}{day.day:02d}T{time.replace(':', '')}00"


def occurrences(calendar):
    """Every occurrence of every event, its recurrences expanded, as (start, end, text)."""
    found = []
    for event in calendar.walk("VEVENT"):
        start = event.decoded("DTSTART")
        length = event.decoded("DTEND") - start
        rule = rrule.rrulestr(event["RRULE"].to_ical().decode(), dtstart=start)
        found.extend((each, each + length, str(event["SUMMARY"])) for each in rule)
    return found


class Parsed(unittest.TestCase):
    """The file as a real iCalendar parser reads it, its recurrences expanded."""

    def test_the_first_week_is_the_built_in_week_of_each_batch(self):
        for batch in WEEKS:
            with self.subTest(batch=batch):
                calendar = icalendar.Calendar.from_ical(export("--ics", batch, "--from",
                                                               MONDAY.isoformat()))
                self.assertEqual(str(calendar["VERSION"]), "2.0")
                self.assertIn(f"timetable {VERSION}", str(calendar["PRODID"]))
                events = list(calendar.walk("VEVENT"))
                self.assertEqual(len(events), len(expectedweek(batch, MONDAY)))
                for event in events:
                    self.assertIsNone(event.decoded("DTSTART").tzinfo, "a floating time")
                    self.assertIn(batch, str(event["DESCRIPTION"]))
                everything = occurrences(calendar)
                self.assertEqual(len(everything), 15 * len(events), "15 weeks by default")
                firstweek = {each for each in everything
                             if each[0].date() < MONDAY + datetime.timedelta(days=7)}
                self.assertEqual(firstweek, expectedweek(batch, MONDAY))
                last = MONDAY + datetime.timedelta(weeks=14)
                self.assertEqual({each for each in everything if each[0].date() >= last},
                                 expectedweek(batch, last))

    def test_each_weekday_comes_first_on_or_after_the_start_date(self):
        # A Thursday: Thursday's and Friday's classes start that week, Monday's the next.
        calendar = icalendar.Calendar.from_ical(export("--ics", "D1", "--from", "2026-12-31",
                                                       "--weeks", "2"))
        starts = {str(event["UID"]): event.decoded("DTSTART").date()
                  for event in calendar.walk("VEVENT")}
        self.assertEqual(starts["D1-thursday-B-20261231@timetable"], datetime.date(2026, 12, 31))
        self.assertEqual(starts["D1-friday-E-20261231@timetable"], datetime.date(2027, 1, 1))
        self.assertEqual(starts["D1-monday-B-20261231@timetable"], datetime.date(2027, 1, 4))
        self.assertEqual(len(occurrences(calendar)), 2 * len(starts))

    def test_without_a_start_date_the_export_starts_on_the_clocks_day(self):
        # SOURCE_DATE_EPOCH, a build's timestamp, stamps the export and leaves its start today's.
        today = datetime.datetime.now(datetime.timezone.utc).date()
        text = export("--ics", "D2", "--weeks", "1", epoch="315532800")
        calendar = icalendar.Calendar.from_ical(text)
        starts = sorted(event.decoded("DTSTART").date() for event in calendar.walk("VEVENT"))
        # The first class on or after the clock's day (a weekend's is the Monday after); the
        # run may cross midnight, and then its day is the one after.
        def first_class_from(day):
            while DAYS[day.weekday()] not in WEEKS["D2"]:
                day += datetime.timedelta(days=1)
            return day
        self.assertIn(starts[0], {first_class_from(today),
                                  first_class_from(today + datetime.timedelta(days=1))})
        self.assertLess(starts[-1], starts[0] + datetime.timedelta(days=7))
        self.assertEqual(set(fields(text, "DTSTAMP")), {"19800101T000000Z"})

    def test_the_same_command_gives_the_same_bytes_and_stamps_the_epoch(self):
        first = export("--ics", "D3")
        self.assertEqual(first, export("--ics", "D3"))
        calendar = icalendar.Calendar.from_ical(first)
        for event in calendar.walk("VEVENT"):
            self.assertEqual(event.decoded("DTSTAMP"),
                             datetime.datetime(2026, 12, 25, tzinfo=datetime.timezone.utc))
        self.assertNotEqual(first, export("--ics", "D3", epoch="1798243200"))

    def test_each_weekday_starts_on_the_date_that_python_reckons_across_the_years(self):
        # Each start date, and the number of weeks; the last two are the latest starts allowed.
        starts = [("2027-01-15", 2), ("2027-02-20", 2), ("2000-02-29", 2), ("2100-03-01", 2),
                  ("0400-03-01", 2), ("0001-01-01", 2), ("1969-07-20", 2), ("1900-02-28", 2),
                  ("9999-12-25", 1), ("9998-12-26", 53)]
        for start, weeks in starts:
            with self.subTest(start=start):
                first = datetime.date.fromisoformat(start)
                text = export("--ics", "D3", "--from", start, "--weeks", str(weeks))
                expected = []
                for day, slots in WEEKS["D3"].items():
                    date = first + datetime.timedelta(
                        days=(DAYS.index(day) - first.weekday()) % 7)
                    expected.extend(stamp(date, SLOTS[slot][0]) for slot in slots)
                self.assertEqual(sorted(fields(text, "DTSTART")), sorted(expected))
                last = max(datetime.date.fromisoformat(f"{each[:4]}-{each[4:6]}-{each[6:8]}")
                           for each in expected) + datetime.timedelta(weeks=weeks - 1)
                self.assertLessEqual(last, datetime.date(9999, 12, 31))
                calendar = icalendar.Calendar.from_ical(text)
                for event in calendar.walk("VEVENT"):
                    rule = rrule.rrulestr(event["RRULE"].to_ical().decode(),
                                          dtstart=event.decoded("DTSTART"))
                    self.assertEqual(len(list(rule)), weeks, "every occurrence expands")

    def test_the_header_names_the_calendar_and_its_scale(self):
        text = export("--ics", "D4", "--weeks", "1")
        self.assertTrue(text.startswith(b"BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:"))
        self.assertEqual(fields(text, "CALSCALE"), ["GREGORIAN"])
        self.assertEqual(fields(text, "X-WR-CALNAME"), ["Timetable D4"])
        self.assertEqual(set(fields(text, "DESCRIPTION")), {"Batch D4"})

    def test_without_source_date_epoch_the_stamp_and_the_start_are_todays(self):
        # time() reads a coarse clock, which may lag the one Python reads by a few milliseconds.
        before = (datetime.datetime.now(datetime.timezone.utc) -
                  datetime.timedelta(seconds=1)).replace(microsecond=0)
        text = export("--ics", "D1", "--weeks", "1", epoch=None)
        after = datetime.datetime.now(datetime.timezone.utc)
        stamps = {datetime.datetime.strptime(each, "%Y%m%dT%H%M%SZ").replace(
            tzinfo=datetime.timezone.utc) for each in fields(text, "DTSTAMP")}
        self.assertEqual(len(stamps), 1)
        self.assertTrue(before <= stamps.pop() <= after)
        today = before.date()
        days = {datetime.date(int(each[:4]), int(each[4:6]), int(each[6:8]))
                for each in fields(text, "DTSTART")}
        self.assertEqual(len(days), len(WEEKS["D1"]))
        # The run may cross midnight: then its date is the day after.
        self.assertTrue(all(today <= day <= today + datetime.timedelta(days=7) for day in days))

    def test_today_is_the_local_date_of_the_clock(self):
        # At UTC+14 it is always a day later than at UTC-11: the same command gives other files
        # in other time zones, each starting on its own zone's today.
        now = datetime.datetime.now(datetime.timezone.utc)
        for zone, hours in (("<+14>-14", 14), ("<-11>11", -11)):
            with self.subTest(zone=zone):
                today = (now + datetime.timedelta(hours=hours)).date()
                days = sorted(datetime.date(int(each[:4]), int(each[4:6]), int(each[6:8]))
                              for each in fields(export("--ics", "D1", "--weeks", "1",
                                                        zone=zone), "DTSTART"))
                # Each weekday on or after today, within the week from it (or the day after,
                # should the run cross midnight).
                self.assertTrue(today <= days[0], days[0])
                self.assertTrue(days[-1] <= today + datetime.timedelta(days=7), days[-1])
        self.assertNotEqual(export("--ics", "D1", "--weeks", "1", zone="<+14>-14"),
                            export("--ics", "D1", "--weeks", "1", zone="<-11>11"))

    def test_lines_end_in_crlf_within_75_octets_and_uids_are_unique(self):
        for batch in WEEKS:
            text = export("--ics", batch)
            self.assertTrue(text.endswith(b"\r\n"))
            lines = text[:-2].split(b"\r\n")
            self.assertNotIn(b"\n", b"".join(lines), "a line end without its carriage return")
            self.assertLessEqual(max(len(line) for line in lines), 75)
            uids = [line for line in lines if line.startswith(b"UID:")]
            self.assertEqual(len(uids), len(set(uids)))
            term = [line for line in export("--ics", batch, "--from", "2027-03-01").split(b"\r\n")
                    if line.startswith(b"UID:")]
            self.assertEqual(term, [line for line in export("--ics", batch, "--from",
                                                            "2027-03-01").split(b"\r\n")
                                    if line.startswith(b"UID:")], "stable UIDs")
            self.assertFalse(set(term) & set(uids), "another start, other UIDs")


def classesof(batch, day):
    """The classes that --day writes for the batch on the date, as (start, end, text)."""
    lines = export("--day", batch, "--date", day.isoformat()).decode().splitlines()
    assert lines[0] == f"{day:%A} {day.isoformat()}", lines[0]
    if lines[1:] == ["no classes"]:
        return []
    found = []
    for line in lines[1:]:
        times, text = line.split("\t")
        start, end = (datetime.datetime.combine(day, datetime.time.fromisoformat(each.zfill(5)))
                      for each in times.split("-"))
        found.append((start, end, text))
    return found


class Day(unittest.TestCase):
    """--day and --next against the export as dateutil expands it, and --day against --week."""

    def test_each_day_is_that_days_occurrences_of_the_export(self):
        for batch in WEEKS:
            calendar = icalendar.Calendar.from_ical(export("--ics", batch, "--from",
                                                           MONDAY.isoformat(), "--weeks", "2"))
            everything = sorted(occurrences(calendar))
            for offset in range(14):
                day = MONDAY + datetime.timedelta(days=offset)
                with self.subTest(batch=batch, day=day):
                    self.assertEqual(classesof(batch, day),
                                     [each for each in everything if each[0].date() == day])

    def test_each_day_agrees_with_its_row_of_the_week(self):
        for batch in WEEKS:
            rows = export("--week", batch).decode().splitlines()
            header = rows[0]
            for offset, row in enumerate(rows[1:]):
                day = MONDAY + datetime.timedelta(days=offset)
                with self.subTest(batch=batch, day=day):
                    classes = classesof(batch, day)
                    label = LABELS[offset]
                    self.assertTrue(row.startswith(label), row)
                    # The row runs its label and its entries together, blanks and all.
                    self.assertEqual(row[len(label):].replace(" ", ""),
                                     "".join(text for _, _, text in classes).replace(" ", ""))
                    for start, end, _ in classes:
                        self.assertIn(f"{start:%-H:%M}-{end:%-H:%M}", header)

    def test_next_is_the_first_occurrence_not_yet_ended(self):
        # Instants of the week from MONDAY: before the first class of a day, during one, at a
        # class's start and at its end, between two, after Friday's last, and at the weekend.
        instants = ["2026-12-28 07:00", "2026-12-28 09:45", "2026-12-28 09:30",
                    "2026-12-28 10:30", "2026-12-28 12:45", "2026-12-28 13:59",
                    "2026-12-30 18:00", "2027-01-01 16:00", "2027-01-01 23:59",
                    "2027-01-02 12:00", "2027-01-03 23:59", "2026-12-31 17:00"]
        for batch in WEEKS:
            calendar = icalendar.Calendar.from_ical(export("--ics", batch, "--from",
                                                           MONDAY.isoformat(), "--weeks", "2"))
            everything = sorted(occurrences(calendar))
            for instant in instants:
                now = datetime.datetime.fromisoformat(instant)
                with self.subTest(batch=batch, instant=instant):
                    start, end, text = next(each for each in everything if each[1] > now)
                    line = export("--next", batch, "--at", f"{now:%Y-%m-%dT%H:%M}").decode()
                    begun = "now" if start <= now else "next"
                    self.assertEqual(line, f"{begun}\t{start:%A} {start.date().isoformat()}\t"
                                           f"{start:%H:%M}-{end:%H:%M}\t{text}\n")


class Khal(unittest.TestCase):
    """The file imported into khal, a calendar program of its own."""

    def setUp(self):
        if subprocess.run(["sh", "-c", "command -v khal"], capture_output=True,
                          check=False).returncode != 0:
            self.skipTest("khal is not installed (scripts/test installs it)")
        self.folder = tempfile.TemporaryDirectory()
        self.addCleanup(self.folder.cleanup)
        home = self.folder.name
        os.makedirs(f"{home}/calendar")
        self.config = f"{home}/config"
        with open(self.config, "w", encoding="utf-8") as config:
            config.write(f"""[calendars]
[[timetable]]
path = {home}/calendar
type = calendar
[locale]
timeformat = %H:%M
dateformat = %Y-%m-%d
longdateformat = %Y-%m-%d
datetimeformat = %Y-%m-%d %H:%M
longdatetimeformat = %Y-%m-%d %H:%M
local_timezone = UTC
default_timezone = UTC
[default]
default_calendar = timetable
""")
        self.environment = dict(os.environ, TZ="UTC", HOME=home, XDG_DATA_HOME=f"{home}/data",
                                XDG_CONFIG_HOME=f"{home}/xdg", XDG_CACHE_HOME=f"{home}/cache")
        self.file = f"{home}/d2.ics"
        with open(self.file, "wb") as ics:
            ics.write(export("--ics", "D2", "--from", MONDAY.isoformat()))

    def khal(self, *arguments):
        done = subprocess.run(["khal", "-c", self.config, *arguments], capture_output=True,
                              text=True, env=self.environment, stdin=subprocess.DEVNULL,
                              check=False)
        self.assertEqual(done.returncode, 0, done.stderr)
        return done.stdout

    def listing(self):
        return self.khal("list", "--format", "{start-date} {start-time} {end-time} {title}",
                         "--day-format", "", MONDAY.isoformat(), "14d")

    def test_two_weeks_show_every_class_and_a_second_import_changes_nothing(self):
        self.khal("import", "--batch", "-a", "timetable", self.file)
        shown = [line for line in self.listing().splitlines() if line]
        expected = sorted(f"{start:%Y-%m-%d %H:%M} {end:%H:%M} {text}"
                          for monday in (MONDAY, MONDAY + datetime.timedelta(weeks=1))
                          for start, end, text in expectedweek("D2", monday))
        self.assertEqual(sorted(shown), expected)
        stored = sorted(os.listdir(f"{self.folder.name}/calendar"))
        self.khal("import", "--batch", "-a", "timetable", self.file)
        self.assertEqual(sorted(line for line in self.listing().splitlines() if line), expected)
        self.assertEqual(sorted(os.listdir(f"{self.folder.name}/calendar")), stored)

    def test_two_terms_stay_apart_and_a_second_import_of_one_replaces_it(self):
        # Two exports of one week each, a week apart: each keeps its own week.
        second = f"{self.folder.name}/second.ics"
        with open(self.file, "wb") as ics:
            ics.write(export("--ics", "D2", "--from", MONDAY.isoformat(), "--weeks", "1"))
        with open(second, "wb") as ics:
            ics.write(export("--ics", "D2", "--from",
                             (MONDAY + datetime.timedelta(weeks=1)).isoformat(), "--weeks", "1"))
        self.khal("import", "--batch", "-a", "timetable", self.file)
        self.khal("import", "--batch", "-a", "timetable", second)
        shown = [line for line in self.listing().splitlines() if line]
        expected = sorted(f"{start:%Y-%m-%d %H:%M} {end:%H:%M} {text}"
                          for monday in (MONDAY, MONDAY + datetime.timedelta(weeks=1))
                          for start, end, text in expectedweek("D2", monday))
        self.assertEqual(sorted(shown), expected)
        self.khal("import", "--batch", "-a", "timetable", second)
        self.assertEqual(sorted(line for line in self.listing().splitlines() if line), expected)

    def test_find_lists_the_events_whose_summary_khal_search_finds(self):
        # khal searches the whole event, its description ("Batch D2") and UID too: the events
        # are compared on their summaries, which the entries are. khal matches blanks as they
        # stand, and --find leaves the blanks inside the text and the entries out: where the two
        # pick other entries of the week (D1's "C S 101" for "CS 101"), khal's events are the
        # literal ones, and --find's are those of its own rule, the others beside them.
        for batch in WEEKS:
            texts = [*COURSES[batch], "TUT", "tut", "10", "Ma 1", "h 1", "cs101", "C S 1"]
            week = expectedweek(batch, MONDAY)
            calendar = f"{self.folder.name}/{batch}.ics"
            with open(calendar, "wb") as ics:
                ics.write(export("--ics", batch, "--from", MONDAY.isoformat(), "--weeks", "1"))
            for each in os.listdir(f"{self.folder.name}/calendar"):
                os.remove(f"{self.folder.name}/calendar/{each}")
            self.khal("import", "--batch", "-a", "timetable", calendar)
            for text in texts:
                with self.subTest(batch=batch, text=text):
                    # khal writes a tab as blanks: its fields are joined by a bar.
                    found = self.khal("search", "--format",
                                      "{start-date}|{start-time}-{end-time}|{title}", text)
                    events = []
                    for line in found.splitlines():
                        day, times, title = line.split("|", 2)
                        if text.lower() in title.lower():
                            weekday = datetime.date.fromisoformat(day).strftime("%A")
                            events.append((day, f"{weekday}\t{times}\t{title}"))
                    literal = sorted((start, end, entry) for start, end, entry in week
                                     if text.lower() in entry.lower())
                    spaced = sorted((start, end, entry) for start, end, entry in week
                                    if squeezed(text) in squeezed(entry))
                    self.assertEqual([line for _, line in sorted(events)],
                                     [f"{start:%A}\t{start:%H:%M}-{end:%H:%M}\t{entry}"
                                      for start, end, entry in literal])
                    listed = [f"{start:%A}\t{start:%H:%M}-{end:%H:%M}\t{entry}"
                              for start, end, entry in spaced] or ["no classes"]
                    self.assertEqual(export("--find", batch, text).decode().splitlines(), listed)
                    if literal != spaced:
                        self.assertLess(len(literal), len(spaced), "khal finds fewer")

    def test_fourteen_days_are_fourteen_days_each_as_khal_lists_them(self):
        for batch in WEEKS:
            with self.subTest(batch=batch):
                days = [export("--day", batch, "--date",
                               (MONDAY + datetime.timedelta(days=offset)).isoformat()).decode()
                        for offset in range(14)]
                self.assertEqual(export("--day", batch, "--date", MONDAY.isoformat(),
                                        "--days", "14").decode(), "\n".join(days))

    def test_each_day_lists_what_khal_shows_for_that_date(self):
        for batch in WEEKS:
            with self.subTest(batch=batch):
                calendar = f"{self.folder.name}/{batch}.ics"
                with open(calendar, "wb") as ics:
                    ics.write(export("--ics", batch, "--from", MONDAY.isoformat(),
                                     "--weeks", "2"))
                for each in os.listdir(f"{self.folder.name}/calendar"):
                    os.remove(f"{self.folder.name}/calendar/{each}")
                self.khal("import", "--batch", "-a", "timetable", calendar)
                shown = {}
                for line in self.listing().splitlines():
                    if line:
                        day, start, end, title = line.split(" ", 3)
                        shown.setdefault(day, []).append(f"{start} {end} {title}")
                for offset in range(14):
                    day = MONDAY + datetime.timedelta(days=offset)
                    listed = [f"{start:%H:%M} {end:%H:%M} {text}"
                              for start, end, text in classesof(batch, day)]
                    self.assertEqual(listed, shown.get(day.isoformat(), []), day)


if __name__ == "__main__":
    unittest.main(verbosity=2)

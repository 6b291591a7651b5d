// A batch's built-in week as an iCalendar file (RFC 5545) that calendar programs import.
#include "icalendar.h"

#include <chrono>
#include <ctime>
#include <string>
#include <string_view>

#include "answers.h"
#include "batches.h"
#include "dates.h"

namespace {

constexpr std::size_t foldlength = 75; // the most octets of a content line before it folds
constexpr std::string_view lineend = "\r\n";

using std::chrono::sys_days;

// Returns the date and the time as iCalendar writes a local time: YYYYMMDDTHHMMSS.
std::string localstamp(date day, clocktime time)
{
    // The seconds are fixed at 00, since only the hour and the minute are read from the time. No Z
    // follows, so a calendar program takes the stamp as local time, not UTC.
    return compactdate(day) + "T" + digits(time.hour, 2) + digits(time.minute, 2) + "00";
}

// Returns the time in UTC as iCalendar writes it: YYYYMMDDTHHMMSSZ.
std::string utcstamp(std::time_t when)
{
    const std::chrono::sys_seconds instant{std::chrono::seconds(when)};
    // Floor goes to the earlier midnight even before 1970, where a plain cast would round towards
    // zero and leave a negative time of day: -1 gives 1969-12-31 and 23:59:59.
    const sys_days day = std::chrono::floor<std::chrono::days>(instant);
    const std::chrono::hh_mm_ss time(instant - day);
    return compactdate(date(day)) + "T" + digits(time.hours().count(), 2) +
           digits(time.minutes().count(), 2) + digits(time.seconds().count(), 2) + "Z";
}

} // namespace

void writecontentline(std::ostream& out, std::string_view line)
{
    std::size_t room = foldlength;
    while (line.size() > room) {
        std::size_t cut = room;
        // A byte of the form 10xxxxxx continues a character, so the cut moves back until the next
        // piece starts with a lead byte: a three-byte character at 74 to 76 moves the cut from 75
        // to 74. Stopping at 1 makes each pass take at least one byte, so the outer loop ends on
        // malformed text too.
        while (cut > 1 && (static_cast<unsigned char>(line[cut]) & 0xC0U) == 0x80U)
            --cut;
        out << line.substr(0, cut) << lineend << ' ';
        line.remove_prefix(cut);
        // The blank that opens a continuation line counts towards its 75 octets: 160 ASCII
        // characters are written as 75, 74 and 11.
        room = foldlength - 1;
    }
    out << line << lineend;
}

std::string icstext(std::string_view text)
{
    constexpr unsigned char lastcontrol = 0x1f;
    constexpr unsigned char del = 0x7f;
    std::string result;
    for (std::size_t at = 0; at < text.size(); ++at) {
        const char ch = text[at];
        const auto byte = static_cast<unsigned char>(ch);
        if (ch == '\\' || ch == ';' || ch == ',') {
            result.push_back('\\');
            result.push_back(ch);
        } else if (ch == '\n' || ch == '\r') {
            result += "\\n";
            // The LF of a CRLF is skipped here, or the pair would be written as two line ends.
            if (ch == '\r' && at + 1 < text.size() && text[at + 1] == '\n')
                ++at;
        } else if (ch == '\t' || (byte > lastcontrol && byte != del)) {
            result.push_back(ch);
        }
    }
    return result;
}

void writeics(const batchfacts& batch, date from, int weeks, std::time_t stamp, std::ostream& out)
{
    const std::string name(batch.name);
    const std::string dtstamp = "DTSTAMP:" + utcstamp(stamp);
    const sys_days start(from);
    writecontentline(out, "BEGIN:VCALENDAR");
    writecontentline(out, "VERSION:2.0");
    writecontentline(out, "PRODID:-//timetable//timetable " TIMETABLE_VERSION "//EN");
    writecontentline(out, "CALSCALE:GREGORIAN");
    writecontentline(out, "X-WR-CALNAME:" + icstext("Timetable " + name));
    // The weekday difference below wraps to 0 to 6 days: with a start on a Wednesday, Wednesday's
    // row falls on the start itself and Monday's five days later.
    for (int day = 0; day < daycount; ++day) {
        // The first date of the row's weekday on or after the start.
        const date on = start + (days[day].weekday - std::chrono::weekday(start));
        for (const lesson& each : classesof(batch.entries, day)) {
            const slotfacts& times = slots[each.slot];
            writecontentline(out, "BEGIN:VEVENT");
            // The count of weeks and the stamp are not part of the UID, so exports from the same
            // date with different counts share their UIDs.
            writecontentline(out, "UID:" + name + "-" + std::string(days[day].name) + "-" +
                                      std::string(times.code) + "-" + compactdate(from) +
                                      "@timetable");
            writecontentline(out, dtstamp);
            writecontentline(out, "DTSTART:" + localstamp(on, times.start));
            writecontentline(out, "DTEND:" + localstamp(on, times.end));
            // COUNT includes the occurrence at DTSTART, so 1 week means a single class.
            writecontentline(out, "RRULE:FREQ=WEEKLY;COUNT=" + std::to_string(weeks));
            // Escaping comes before folding, so that the added backslashes count towards the
            // line's length.
            writecontentline(out, "SUMMARY:" + icstext(each.entry));
            writecontentline(out, "DESCRIPTION:" + icstext("Batch " + name));
            writecontentline(out, "END:VEVENT");
        }
    }
    writecontentline(out, "END:VCALENDAR");
}

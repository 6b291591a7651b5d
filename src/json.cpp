// The answers as JSON: a class is {"weekday", "start", "end", "entry"}, its times "HH:MM" and its
// entry without the blanks around it; a day is {"date", "weekday", "classes"}, without a date in
// the week of --grid; each answer is one object on one line, its batch first.
#include "json.h"

#include <algorithm>
#include <chrono>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "answers.h"
#include "batches.h"
#include "dates.h"
#include "shown.h"

namespace {

constexpr unsigned char lastcontrol = 0x1f;
constexpr std::string_view replacement = "\\ufffd";
constexpr std::string_view hexdigits = "0123456789abcdef";

// The characters that have an escape of their own: the quotation mark, the backslash and five
// control characters; the other control characters are written \u00XX.
constexpr std::pair<char, std::string_view> shortescapes[] = {
    {'"', "\\\""}, {'\\', "\\\\"}, {'\b', "\\b"}, {'\f', "\\f"},
    {'\n', "\\n"}, {'\r', "\\r"},  {'\t', "\\t"},
};

// Returns the named field, its value already written as JSON.
std::string field(std::string_view name, std::string_view value)
{
    return jsonstring(name) + ":" + std::string(value);
}

// Returns the values as a JSON array.
std::string array(const std::vector<std::string>& values)
{
    std::string text = "[";
    for (std::size_t at = 0; at < values.size(); ++at)
        text += (at == 0 ? "" : ",") + values[at];
    return text + "]";
}

// Returns the fields as a JSON object.
std::string object(const std::vector<std::string>& fields)
{
    std::string text = array(fields);
    text.front() = '{';
    text.back() = '}';
    return text;
}

// Returns the class as an object.
std::string classobject(const lesson& each)
{
    const slotfacts& slot = slots[each.slot];
    return object({field("weekday", jsonstring(dayname(each.day))),
                   field("start", jsonstring(timeofday(slot.start))),
                   field("end", jsonstring(timeofday(slot.end))),
                   field("entry", jsonstring(each.entry))});
}

// Returns the classes as an array of class objects.
std::string classarray(const std::vector<lesson>& classes)
{
    std::vector<std::string> values(classes.size());
    std::transform(classes.begin(), classes.end(), values.begin(), classobject);
    return array(values);
}

// Returns the batch's field.
std::string batchfield(const batchfacts& batch)
{
    return field("batch", jsonstring(batch.name));
}

} // namespace

std::string jsonstring(std::string_view text)
{
    std::string written = "\"";
    for (std::size_t at = 0; at < text.size();) {
        const char ch = text[at];
        const auto byte = static_cast<unsigned char>(ch);
        const auto* escape = std::find_if(std::begin(shortescapes), std::end(shortescapes),
                                          [ch](const auto& each) { return each.first == ch; });
        if (escape != std::end(shortescapes)) {
            written += escape->second;
            ++at;
        } else if (byte <= lastcontrol) {
            written += "\\u00";
            written.push_back(hexdigits[byte >> 4U]);
            written.push_back(hexdigits[byte & 0xfU]);
            ++at;
        } else if (byte < 0x80) {
            written.push_back(ch);
            ++at;
        } else if (const std::size_t length = utf8sequence(text.substr(at)); length != 0) {
            written += text.substr(at, length);
            at += length;
        } else {
            written += replacement;
            ++at;
        }
    }
    return written + "\"";
}

void writejsongrid(const batchfacts& batch, std::ostream& out)
{
    std::vector<std::string> week;
    week.reserve(daycount);
    for (int day = 0; day < daycount; ++day)
        week.push_back(object({field("weekday", jsonstring(dayname(day))),
                               field("classes", classarray(classesof(batch.entries, day)))}));
    writeline(out, object({batchfield(batch), field("days", array(week))}));
}

void writejsoncourses(const batchfacts& batch, std::ostream& out)
{
    std::vector<std::string> courses(std::size(batch.courses));
    std::transform(std::begin(batch.courses), std::end(batch.courses), courses.begin(), jsonstring);
    writeline(out, object({batchfield(batch), field("courses", array(courses))}));
}

void writejsonfound(const batchfacts& batch, std::string_view text, std::ostream& out)
{
    writeline(out, object({batchfield(batch),
                           field("classes", classarray(foundclasses(batch.entries, text)))}));
}

void writejsondays(const batchfacts& batch, date from, int count, std::ostream& out)
{
    std::vector<std::string> dated;
    dated.reserve(static_cast<std::size_t>(count));
    for (int ahead = 0; ahead < count; ++ahead) {
        const date day = std::chrono::sys_days(from) + std::chrono::days(ahead);
        const int row = dayrowof(day);
        dated.push_back(object({field("date", jsonstring(datetext(day))),
                                field("weekday", jsonstring(dayname(row))),
                                field("classes", classarray(classeson(batch.entries, day)))}));
    }
    writeline(out, object({batchfield(batch), field("days", array(dated))}));
}

void writejsonnext(const batchfacts& batch, const std::optional<comingclass>& coming,
                   std::ostream& out)
{
    if (!coming) {
        writeline(out, object({batchfield(batch), field("state", "null"), field("date", "null"),
                               field("class", "null")}));
        return;
    }
    writeline(out,
              object({batchfield(batch), field("state", jsonstring(coming->begun ? "now" : "next")),
                      field("date", jsonstring(datetext(coming->on))),
                      field("class", classobject(coming->what))}));
}

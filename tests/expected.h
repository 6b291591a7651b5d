// The program's texts as a user sees them, for building the expected output of a session.
#ifndef TIMETABLE_TESTS_EXPECTED_H
#define TIMETABLE_TESTS_EXPECTED_H

#include <string>

namespace expected {

// The text ends with a newline, so what signedin() adds next starts a fresh line. The blank before
// the first newline counts too, as an exact comparison would notice it.
inline const std::string opening =
    "-------------- TIMETABLE-------------- \n\n  ----------- Enter your Roll number --------\n";

// The pieces are adjacent literals that the compiler joins, so a comma between them would break
// the definition and each line needs its own \n.
inline const std::string banner =
    "-------------------YOU HAVE THE FOLLOWING OPTIONS OF THE MENU TO CHOOSE FROM:"
    "-------------------------\n"
    "\n\n\t\t\t1.Full Timetable.\n"
    "\t\t\t2.Current Courses.\n"
    "\t\t\t3.Subject Wise.\n"
    "\t\t\t4.edittimetable.\n";

inline const std::string pass =
    "\nenter choice NUMBER OF THE OPTIONS OF THE MENU\nTYPE IN 8 TO EXIT\n";

inline const std::string refusal = "ACCESS DENIED -ONLY BY ADMIN\n";
inline const std::string notanumber = "not a menu number, try again\n";
// There is no newline at the end, so the first hit of a search follows on the same line as the
// prompt.
inline const std::string searchprompt = "enter the subject you want to search for";
inline const std::string wrongcalling = "wrong calling value";
inline const std::string changeprompt = " enter what you want to change\n";

// A place is a day's number and a slot's letter. Day 4 with slot E is Thursday at 2:00-3:00, which
// the header row writes as 14:00-15:00 and which holds MA 105 in grida.
inline const std::string codetable =
    "enter the day and slot the has to be changed :\n"
    "1.monday\n2.tuesday\n3.wednesday\n4.thursday\n5.friday\n6.saturday\n7.sunday\n"
    "A)8:30-9:30\nB)9:30-10:30\nC)10:30-11:30\nD)11:30-12:30\n"
    "E)2:00-3:00\nF)3:00-4:00\nG)4:00-5:00\nH)5:00-6:00\n";

inline const std::string batchmenu =
    "enter the batch whose timetable has to be changed :\n1.D1\n2.D2\n3.D3\n4.D4\n";

// The cells run together with no separator: "Time", then the eight slots. This string and weekend
// must stay above the tables, which copy them when they are initialized, in order of definition.
inline const std::string header =
    "Time8:30-9:309:30-10:3010:30-11:3011:30-12:3014:00-15:0015:00-16:0016:00-17:0017:00-18:00\n";
// These rows hold a label and no classes, and the grids leave both days out.
inline const std::string weekend = "Saturday\nSunday\n";

// An empty slot leaves no mark here: Monday's MA 105 follows CH 117 directly, though grida shows
// 14:00-15:00 free between them. The blanks around some cells are part of the expected text, as is
// the spelling "Thurday".
inline const std::string tablea = header +
                                  "Monday CH 117  CH 117 CH 117MA 105CH\n"
                                  "TuesdayPH 107C S 101 CH\n"
                                  "WednesdayMA TUTPH TUTCH TUT\n"
                                  "Thurday ME 119  ME 119 ME 119MA 105CHPH 107\n"
                                  "FridayPH 107CS 101\n" +
                                  weekend;
inline const std::string tableb = header +
                                  "MondayPH 117PH 117PH 117MA 105CH\n"
                                  "TuesdayPH 107BB 101\n"
                                  "WednesdayMA TUTCH TUTPH TUT\n"
                                  "ThurdayME 113ME 113ME 113MA 105CH\n"
                                  "FridayPH 107BB 101\n" +
                                  weekend;
inline const std::string tablec = header +
                                  "MondayMA 105CHMA TUTPH 107CH TUTME 119ME 119\n"
                                  "TuesdayMA 105CHPH TUTME 119ME 119ME 119\n"
                                  "WednesdayCS 101CS 101CH 117CH 117CH 117\n"
                                  "ThurdayMA 105PH 107CH 107\n"
                                  "FridayCS 101CS 101\n" +
                                  weekend;
inline const std::string tabled = header +
                                  "MondayMA 105CHMA TUTPH 107CH TUT\n"
                                  "TuesdayMA 105CHPH TUTME 113ME 113ME 113\n"
                                  "WednesdayBB 101BB 101PH 117PH 117PH 117\n"
                                  "ThurdayPH 107MA 105CHBB TUT\n"
                                  "FridayBB 101\n" +
                                  weekend;

// The week as --grid writes it for each batch: a line of the days that hold a class, then a line
// for each slot that holds one.
inline const std::string gridheader =
    "             Monday     Tuesday    Wednesday  Thursday   Friday\n";
// The slot takes 13 characters and each day 11, so ME 119 at character 46, counted from 0, falls
// under Thursday (13 + 3 * 11). Lines end at their last class without padding. Blanks around a
// cell are gone, but the one inside "C S 101" stays. No line stands for 08:30-09:30, when D1 has
// no class.
inline const std::string grida = gridheader +
                                 "09:30-10:30  CH 117                           ME 119\n"
                                 "10:30-11:30  CH 117                           ME 119\n"
                                 "11:30-12:30  CH 117                           ME 119\n"
                                 "14:00-15:00             PH 107     MA TUT     MA 105     PH 107\n"
                                 "15:00-16:00  MA 105     C S 101    PH TUT     CH         CS 101\n"
                                 "16:00-17:00  CH         CH         CH TUT     PH 107\n";
// The last line holds one class, so it is padded through the empty Monday and Tuesday columns to
// reach Wednesday.
inline const std::string gridb = gridheader +
                                 "09:30-10:30  PH 117                           ME 113\n"
                                 "10:30-11:30  PH 117                           ME 113\n"
                                 "11:30-12:30  PH 117                           ME 113\n"
                                 "14:00-15:00  MA 105     PH 107     MA TUT     MA 105     PH 107\n"
                                 "15:00-16:00  CH         BB 101     CH TUT     CH         BB 101\n"
                                 "16:00-17:00                        PH TUT\n";
inline const std::string gridc = gridheader +
                                 "08:30-09:30  MA 105\n"
                                 "09:30-10:30  CH         MA 105                MA 105\n"
                                 "10:30-11:30  MA TUT     CH         CS 101     PH 107     CS 101\n"
                                 "11:30-12:30  PH 107     PH TUT     CS 101     CH 107     CS 101\n"
                                 "14:00-15:00  CH TUT     ME 119     CH 117\n"
                                 "15:00-16:00  ME 119     ME 119     CH 117\n"
                                 "16:00-17:00  ME 119     ME 119     CH 117\n";
// Monday's gap at 14:00-15:00 shows only here; in tabled, CH TUT comes straight after PH 107.
inline const std::string gridd = gridheader +
                                 "08:30-09:30  MA 105\n"
                                 "09:30-10:30  CH         MA 105                PH 107\n"
                                 "10:30-11:30  MA TUT     CH         BB 101     MA 105\n"
                                 "11:30-12:30  PH 107     PH TUT     BB 101     CH         BB 101\n"
                                 "14:00-15:00             ME 113     PH 117     BB TUT\n"
                                 "15:00-16:00  CH TUT     ME 113     PH 117\n"
                                 "16:00-17:00             ME 113     PH 117\n";

// CS 101 and ME 119 are the courses that tablea and tablec hold, where the other two tables have
// BB 101 and ME 113. CH 105 stands in no table, so this list can't be derived from them.
inline const std::string coursesodd =
    "You are enrolled in these courses\nCS 101\nMA 105\nCH 117\nCH 107\nCH 105\nPH 107\nME 119\n";
inline const std::string courseseven =
    "You are enrolled in these courses\nBB 101\nMA 105\nCH 117\nCH 107\nCH 105\nPH 107\nME 113\n";

// What the search writes after its prompt for batch D1, by key.
inline const std::string searchd1m = "Monday\tTimeMonday\t15:00-16:00Wednesday\t14:00-15:00"
                                     "Thurday\t11:30-12:30Thurday\t14:00-15:00";
// Each hit is the row's label, a tab and the column's heading, with nothing between hits. The hits
// fit a match on a cell's first character: Monday's CH 117 counts at 11:30 but not at 9:30 or
// 10:30, where tablea has a blank before it.
inline const std::string searchd1c =
    "Monday\t11:30-12:30Monday\t16:00-17:00Tuesday\t15:00-16:00Tuesday\t16:00-17:00"
    "Wednesday\t16:00-17:00Thurday\t15:00-16:00Friday\t15:00-16:00";
// The same for every batch: these keys find only the header row and the day labels.
inline const std::string searcht = "Time\tTimeTuesday\tTimeThurday\tTime";
// CS 101 is no hit, since its S is not the first character.
inline const std::string searchs = "Saturday\tTimeSunday\tTime";
// The header row's own label is "Time", so each hit names it and then the slot itself. Six of the
// eight slots start with 1; 8:30-9:30 and 9:30-10:30 don't, and neither does a course such as CH
// 117.
inline const std::string search1 = "Time\t10:30-11:30Time\t11:30-12:30Time\t14:00-15:00"
                                   "Time\t15:00-16:00Time\t16:00-17:00Time\t17:00-18:00";

// The output up to the first prompt of the menu, for a sign-in that gave the category digits.
inline std::string signedin(const std::string& category)
{
    // The category goes in as given, with no newline after it, so the banner's dashes continue the
    // line of the digits.
    return opening + category + banner + pass;
}

} // namespace expected

#endif

// The floor of the program's start-up: a C++ program that writes the same title and prompt and
// reads one line; built a second time confined first by the program's own confinement, so that
// the program's start-up is also measured against a floor that pays for the same steps.
#include <iostream>
#include <string>

#ifdef TIMETABLE_BENCH_CONFINED
#include "confine.h"
#endif

int main()
{
#ifdef TIMETABLE_BENCH_CONFINED
    confine();
#endif
    std::cout
        << "-------------- TIMETABLE-------------- \n\n  ----------- Enter your Roll number --------"
        << std::endl;
    std::string line;
    std::getline(std::cin, line);
    return 0;
}

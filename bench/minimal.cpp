// The floor of the program's start-up: a C++ program that writes the same title and prompt and
// reads one line.
#include <iostream>
#include <string>

int main()
{
    std::cout
        << "-------------- TIMETABLE-------------- \n\n  ----------- Enter your Roll number --------"
        << std::endl;
    std::string line;
    std::getline(std::cin, line);
    return 0;
}

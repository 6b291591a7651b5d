// Writes a scripted session of a batch-D1 student and the exact output the program gives for it.
//   gensession OPERATIONS SESSIONFILE EXPECTEDFILE
// The operations mix the full week, the courses, searches, numbers that do nothing and entries
// that are no number, drawn from a fixed seed so that every run gets the same session.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <numeric>
#include <random>
#include <string>

#include "expected.h"

namespace {

struct operation {
    const char* typed;        // what the user types for it, line end included
    const std::string* shown; // what the program writes for it before the next prompt
    int weight;
};

const std::string nothing;
const std::string courses = "You are from D1 batch\n" + expected::coursesodd;
const std::string searchm = expected::searchprompt + expected::searchd1m;
const std::string searchc = expected::searchprompt + expected::searchd1c;
const std::string searcht = expected::searchprompt + expected::searcht;
const std::string search1 = expected::searchprompt + expected::search1;
const std::string searchnone = expected::searchprompt;

const operation operations[] = {
    {"1\n", &expected::tablea, 25},
    {"2\n", &courses, 20},
    {"3\nMA 105\n", &searchm, 7},
    {"3\nCH\n", &searchc, 6},
    {"3\nT\n", &searcht, 4},
    {"3\n1\n", &search1, 4},
    {"3\nm\n", &searchnone, 4},
    {"0\n", &nothing, 3},
    {"5\n", &nothing, 3},
    {"-7\n", &nothing, 3},
    {"42\n", &nothing, 3},
    {"+9\n", &nothing, 3},
    {"abc\n", &expected::notanumber, 5},
    {"+\n", &expected::notanumber, 4},
    {"99999999999\n", &expected::notanumber, 3},
    {"x1 2\n", &expected::notanumber, 3},
};

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::cerr << "usage: gensession OPERATIONS SESSIONFILE EXPECTEDFILE\n";
        return 2;
    }
    const long count = std::strtol(argv[1], nullptr, 10);
    std::ofstream session(argv[2], std::ios::binary);
    std::ofstream output(argv[3], std::ios::binary);

    const int total = std::accumulate(std::begin(operations), std::end(operations), 0,
                                      [](int sum, const operation& op) { return sum + op.weight; });
    std::mt19937 random(20261222);
    std::uniform_int_distribution<int> pick(0, total - 1);

    session << "14002A001\n";
    output << expected::signedin("1");
    for (long i = 0; i < count; ++i) {
        int drawn = pick(random);
        std::size_t chosen = 0;
        while (drawn >= operations[chosen].weight)
            drawn -= operations[chosen++].weight;
        session << operations[chosen].typed;
        output << *operations[chosen].shown << expected::pass;
    }
    session << "8\n";
    return session && output ? 0 : 1;
}

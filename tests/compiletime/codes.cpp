// A table of one row whose code is CODE, or with OTHERS of rows before it that fit, checked as the
// edit's tables are. It must build only while every code fits the field of a code line.
#include <string_view>

#include "services.h"

namespace {

struct row {
    std::string_view code;
};

#ifndef OTHERS
#define OTHERS
#endif
constexpr row table[] = {OTHERS{CODE}};
static_assert(codesfit(table), "a code too long to type");

} // namespace

int main()
{
    return table[0].code.empty() ? 1 : 0;
}

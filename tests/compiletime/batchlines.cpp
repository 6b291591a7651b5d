// A table of one batch, NAME, whose line is LINE, checked as the batches' lines are. It must build
// only while the line names the batch.
#include <string_view>

#include "batches.h"

namespace {

struct row {
    std::string_view name;
    std::string_view line;
};

constexpr row table[] = {{NAME, LINE}};
static_assert(linesnamebatches(table), "a batch's line names another batch");

} // namespace

int main()
{
    return table[0].line.empty() ? 1 : 0;
}

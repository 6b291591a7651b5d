// The batches, and the sign-in's decision of a category from a roll entry.
#include "batches.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace {

// True when the prefix equals one of the batch's prefixes.
bool placedin(std::string_view prefix, const batchfacts& batch)
{
    return std::any_of(batch.prefixes.begin(), batch.prefixes.end(),
                       [prefix](const rollprefixentry& entry) { return prefix == entry; });
}

} // namespace

int categoryfor(const char (&entry)[rollentrylength], std::string_view ADMIN)
{
    char rollprefix[prefixlength + 1] = {};
    std::memcpy(rollprefix, entry, prefixlength);
    const std::string_view prefix(rollprefix, prefixlength);

    int category = nocategory;
    for (int batch = 1; batch <= batchcount; ++batch)
        if (placedin(prefix, batches[batch - 1]))
            category = batch;
    if (!ADMIN.empty() && ADMIN.size() <= rollentrylength &&
        std::string_view(entry, ADMIN.size()) == ADMIN)
        category = administrator;
    return category;
}

const batchfacts* batchfor(int category)
{
    if (category < 1 || category > batchcount)
        return nullptr;
    return &batches[category - 1];
}

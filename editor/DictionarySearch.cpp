/*
 * Searches from the stored start row and, after a hit, moves that start to the row below it.
 */
#include "editor/DictionarySearch.h"

#include "editor/DictionaryModel.h"

std::optional<std::pair<int, int>> DictionarySearch::next(const DictionaryModel& model, const QString& needle)
{
    const auto found = model.find(needle, startRow_);
    if (found)
        startRow_ = found->first + 1;
    return found;
}

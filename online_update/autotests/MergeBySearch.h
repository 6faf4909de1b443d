#pragma once

#include "ticker/DictionaryFile.h"

#include <string>
#include <vector>

// The merge as first described: each downloaded line looked for by a linear
// search of the list in its current state, appended when not there. Quadratic;
// the tests check the real merge against it, the benchmark times both.
inline std::vector<std::string> mergeBySearch(std::vector<std::string> slownik, const std::vector<std::string>& pobrane)
{
    for (const auto& linia : pobrane) {
        bool found = false;
        for (const auto& stara : slownik) {
            if (TakieSame(stara, linia)) {
                found = true;
                break;
            }
        }
        if (!found)
            slownik.push_back(linia);
    }
    return slownik;
}

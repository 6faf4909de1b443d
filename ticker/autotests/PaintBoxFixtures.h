#pragma once

// What the paint box's tests draw: entries as the strip holds them, and a
// box set up as the strip sets up its own.
#include "platform/AppFonts.h"
#include "platform/Cp1250.h"
#include "platform/KeyedPicture.h"
#include "ticker/TPaintBox.h"
#include "ticker/WordListState.h"

#include <string>
#include <utility>
#include <vector>

namespace PaintBoxFixtures {

using Entries = std::vector<std::pair<const char*, const char*>>; // Polish, English

inline std::string cp(const char* utf8)
{
    return Cp1250::fromUnicodeOrDie(QString::fromUtf8(utf8));
}

inline QImage separator()
{
    return KeyedPicture::load(QStringLiteral(":/skin/SpacjaImg.png"));
}

inline void prepare(TPaintBox& box, int width)
{
    box.setFont(AppFonts::windowFont());
    box.setSeparator(separator());
    box.resize(width, 17);
}

inline WordListState lista(const Entries& entries)
{
    WordListState stan;
    for (const auto& [polishWord, englishWord] : entries) {
        TSlowo slowo;
        slowo.Polski = cp(polishWord);
        slowo.Angielski = cp(englishWord);
        stan.Slowa.push_back(slowo);
    }
    stan.LiczbaSlow = static_cast<std::int32_t>(stan.Slowa.size());
    return stan;
}

inline const Entries kSeveral{
    {"dom", "house"}, {"zażółć gęślą jaźń", "a quick brown fox"}, {"kot", "cat"}, {"Łódź", "boat"}, {"j", "i"}};

} // namespace PaintBoxFixtures

/*
 * Builds the category box's items from the loaded file's list and finds the item that a stored
 * category names. Items are sorted for display by their Unicode form under Polish collation, but
 * they are returned as the original Windows-1250 bytes, so a selected item can be stored back
 * unchanged.
 */
#include "settings_dialog/CategoryItems.h"

#include "platform/Cp1250.h"
#include "ticker/WordList.h"
#include "ticker/DictionaryFile.h"

#include <QCollator>
#include <QLocale>

#include <algorithm>

std::vector<std::string> CategoryItems::of(const std::optional<std::vector<std::string>>& kategorie)
{
    // With no list read yet, the marker alone is offered; an empty list gives no items at all.
    if (!kategorie)
        return {std::string(AllCategories)};

    // Fixed to Polish so the order does not follow the process's locale.
    QCollator collator{QLocale(QLocale::Polish, QLocale::Poland)};
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    struct Item {
        QString shown;
        const std::string* bytes;
    };
    std::vector<Item> sorted;
    sorted.reserve(kategorie->size());
    for (const std::string& k : *kategorie)
        sorted.push_back({Cp1250::toUnicode(k), &k});
    // Stable, so names the collator counts as equal keep the file's order.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [&](const Item& a, const Item& b) { return collator.compare(a.shown, b.shown) < 0; });

    std::vector<std::string> items;
    items.reserve(sorted.size());
    for (const Item& item : sorted)
        items.push_back(*item.bytes);
    return items;
}

std::optional<std::size_t> CategoryItems::find(const std::vector<std::string>& items, std::string_view kategoria)
{
    // Gives the index of the first item TakieSame accepts, or nullopt when none does.
    const auto it = std::find_if(items.begin(), items.end(),
                                 [&](const std::string& item) { return TakieSame(item, kategoria); });
    if (it == items.end())
        return std::nullopt;
    return static_cast<std::size_t>(it - items.begin());
}

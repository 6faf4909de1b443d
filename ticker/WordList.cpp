#include "ticker/WordList.h"

#include "ticker/CaseFold.h"
#include "ticker/DictionaryFile.h"

#include <array>
#include <cstdint>
#include <functional>
#include <unordered_map>
#include <unordered_set>

#include <limits>
#include <memory>
#include <stdexcept>

namespace {

// "BŁĄD" / "Nie można odczytać bazy danych" in Windows-1250.
constexpr std::string_view kErrorPolish = "B\xA3\xA5" "D";
constexpr std::string_view kErrorEnglish = "Nie mo\xBF" "na odczyta\xE6 bazy danych";

std::size_t miejsceOstatniej(std::string_view pisownia)
{
    if (pisownia.empty())
        return 0;
    const auto bajt = [&](std::size_t i) { return static_cast<std::size_t>(static_cast<unsigned char>(pisownia[i])); };
    const std::size_t n = pisownia.size();
    return (n * 131 + bajt(0) * 31 + bajt(n - 1) * 7 + bajt(n / 2)) & 255;
}

void wczytaj(WordListState& stan, const std::string& plik, std::string_view kategoria)
{
    const std::shared_ptr<const std::string> wspolne = readFileBytes(plik);
    const std::string& bajty = *wspolne;
    const std::size_t liczba = countLines(bajty);
    if (liczba > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
        throw std::length_error("too many lines");

    // Until the array has its new size the old count may not stand.
    stan.LiczbaSlow = 0;
    stan.PierwszeSlowo = 0;
    stan.Slowa.clearAll(liczba, wspolne);
    stan.LiczbaSlow = static_cast<std::int32_t>(liczba);

    stan.Kategorie = std::vector<std::string>{std::string(AllCategories)};
    // Equal folded bytes are exactly the texts TakieSame calls the same.
    std::unordered_set<std::string> znane{CaseFold::folded(AllCategories)};
    std::string klucz;
    // Each spelling of a category is folded and looked for among the known
    // ones only where it is first met; after that its number in the list is
    // all a line needs.
    std::unordered_map<std::string, std::uint32_t, TextHash, std::equal_to<>> pisownie;
    // The same few categories come again and again: a small table of the
    // spellings met last, placed by their length and end bytes, finds most
    // of them with one comparison and no hashing. The keys of pisownie stay
    // where they are while it grows.
    struct Ostatnia {
        const std::string* pisownia = nullptr;
        std::uint32_t numer = 0;
    };
    std::array<Ostatnia, 256> ostatnie{};
    const bool wszystkie = kategoria == AllCategories;

    std::array<std::string_view, 3> pola;
    std::array<std::string, 3> bufory;
    std::size_t zachowane = 0;
    bool krotka = false;
    forEachLineFromEnd(bajty, [&](std::string_view linia) {
        if (splitLineIntoThree(linia, pola, bufory) < 3) {
            krotka = true;
            return false;
        }
        Ostatnia& ostatnia = ostatnie[miejsceOstatniej(pola[2])];
        if (ostatnia.pisownia == nullptr || *ostatnia.pisownia != pola[2]) {
            auto pisownia = pisownie.find(pola[2]);
            if (pisownia == pisownie.end()) {
                CaseFold::fold(pola[2], klucz);
                if (!znane.contains(klucz)) {
                    znane.insert(klucz);
                    stan.Kategorie->emplace_back(pola[2]);
                }
                pisownia = pisownie.emplace(pola[2], stan.Slowa.numerKategorii(pola[2])).first;
            }
            ostatnia = {&pisownia->first, pisownia->second};
        }
        if (wszystkie || kategoria == pola[2])
            stan.Slowa.setEntry(zachowane++, pola[0], pola[1], ostatnia.numer);
        return true;
    });
    if (krotka)
        throw std::runtime_error("a line with fewer than three fields");
    stan.Slowa.dopasuj();
    stan.LiczbaSlow = static_cast<std::int32_t>(zachowane);
}

} // namespace

void loadWordList(WordListState& stan, const std::string& plik, std::string_view kategoria,
                      const std::function<void()>& showError)
{
    try {
        wczytaj(stan, plik, kategoria);
        return;
    } catch (const std::exception&) {
        // Reported below, outside the handler: the box runs a nested event loop.
    }
    showError();
    stan.Slowa.clearAll(1);
    stan.Slowa.setAt(0, kErrorEnglish, kErrorPolish, {});
    stan.LiczbaSlow = 1;
    stan.PierwszeSlowo = 0;
}

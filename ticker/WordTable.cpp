/*
 * Stores dictionary entries as offsets and lengths into a shared, unchanging file buffer, and
 * copies into a buffer of its own only the texts that do not lie in that buffer. A load calls
 * clearAll with the file bytes, then setEntry or setAt for each entry, then dopasuj. Reading back
 * runs through tekst, which decides from the place alone which buffer holds a text. numerKategorii
 * and numery_ hand out category numbers, and clearAll resets those numbers as well.
 */
#include "ticker/WordTable.h"

#include <algorithm>
#include <functional>
#include <limits>
#include <stdexcept>

namespace {

// These capacities of TSlowo's fixed strings are what setEntry and numerKategorii cut texts to, so
// each stored length fits the record operator[] builds.
constexpr std::size_t kPolski = decltype(TSlowo::Polski)::capacity();
constexpr std::size_t kAngielski = decltype(TSlowo::Angielski)::capacity();
constexpr std::size_t kCategory = decltype(TSlowo::KategoriaSlowa)::capacity();

} // namespace

// Builds a fresh record from the three views on each call, so every dereference of const_iterator
// copies one entry's texts.
TSlowo WordTable::operator[](std::size_t i) const
{
    TSlowo slowo;
    slowo.Polski = polishWord(i);
    slowo.Angielski = englishWord(i);
    slowo.KategoriaSlowa = kategoria(i);
    return slowo;
}

// Places are one address space: the file's bytes come first, then texts_. With a 1000-byte file,
// place 1005 is offset 5 in texts_. substr stops at the buffer's end.
std::string_view WordTable::tekst(std::size_t miejsce, std::size_t dlugosc) const
{
    if (miejsce < fileBytes_.size())
        return fileBytes_.substr(miejsce, dlugosc);
    return std::string_view(texts_).substr(miejsce - fileBytes_.size(), dlugosc);
}

// A copied pair is stored English then Polish with odstep set to the English length, so the same
// sum finds the Polish text in either buffer.
std::string_view WordTable::polishWord(std::size_t i) const
{
    const Wpis& w = entries_[i];
    return tekst(std::size_t{w.englishWord} + w.odstep, w.dlugoscPolski);
}

std::string_view WordTable::englishWord(std::size_t i) const
{
    const Wpis& w = entries_[i];
    return tekst(w.englishWord, w.dlugoscAngielski);
}

// Entries left at their default name category 0, the empty string.
std::string_view WordTable::kategoria(std::size_t i) const
{
    return categories_[entries_[i].kategoria];
}

// The reserve is capped because a place must fit in 32 bits, so no larger buffer could be
// addressed.
void WordTable::clearAll(std::size_t n, std::size_t bajty)
{
    clearAll(n, nullptr);
    texts_.reserve(std::min<std::size_t>(bajty, std::numeric_limits<std::uint32_t>::max()));
}

// file_ is set before fileBytes_ so that the view points into the buffer the table now holds.
void WordTable::clearAll(std::size_t n, std::shared_ptr<const std::string> plik)
{
    // Bytes beyond what a place can address are copied text by text instead.
    if (plik && plik->size() > std::numeric_limits<std::uint32_t>::max())
        plik.reset();
    file_ = std::move(plik);
    fileBytes_ = file_ ? std::string_view(*file_) : std::string_view();
    // Swapping with an empty string frees the old capacity, which clear would keep.
    std::string().swap(texts_);
    entries_.clear();
    entries_.shrink_to_fit();
    // New entries are default Wpis: empty texts at place 0 and category 0.
    entries_.resize(n);
    // Numbers handed out before this call no longer name anything, so the map below is emptied
    // with them.
    categories_.assign(1, std::string());
    numery_.clear();
}

void WordTable::dopasuj()
{
    texts_.shrink_to_fit();
}

// The cut comes before the lookup, so two spellings that differ only past the capacity share a
// number. Matching is byte for byte: "Dom" and "dom" get different numbers.
std::uint32_t WordTable::numerKategorii(std::string_view kategoria)
{
    kategoria = kategoria.substr(0, kCategory);
    if (kategoria.empty())
        return 0;
    const auto it = numery_.find(kategoria);
    if (it != numery_.end())
        return it->second;
    // Reached before emplace, so a number is only handed out when it still fits in 32 bits.
    if (categories_.size() >= std::numeric_limits<std::uint32_t>::max())
        throw std::length_error("too many categories");
    const auto numer = static_cast<std::uint32_t>(categories_.size());
    categories_.emplace_back(kategoria);
    numery_.emplace(kategoria, numer);
    return numer;
}

// Gives the offset only when the whole view lies inside the file bytes. For a file "abc", a view
// of its "bc" gives 1, and an empty view gives nothing.
std::optional<std::size_t> WordTable::miejsceWPliku(std::string_view tekst) const
{
    // Views into other buffers are ordered against the file's bytes only
    // through std::less: plain < between unrelated pointers is unspecified.
    const std::less_equal<const char*> przed;
    const char* poczatek = fileBytes_.data();
    if (tekst.empty() || fileBytes_.empty() || !przed(poczatek, tekst.data()) ||
        !przed(tekst.data() + tekst.size(), poczatek + fileBytes_.size()))
        return std::nullopt;
    return static_cast<std::size_t>(tekst.data() - poczatek);
}

void WordTable::setAt(std::size_t i, std::string_view englishWord, std::string_view polishWord, std::string_view kategoria)
{
    setEntry(i, englishWord, polishWord, numerKategorii(kategoria));
}

// The category is checked before the entry is touched. The argument order is English first, as in
// setAt.
void WordTable::setEntry(std::size_t i, std::string_view englishWord, std::string_view polishWord, std::uint32_t kategoria)
{
    if (kategoria >= categories_.size())
        throw std::out_of_range("no such category");
    polishWord = polishWord.substr(0, kPolski);
    englishWord = englishWord.substr(0, kAngielski);
    Wpis& w = entries_.at(i);
    w.kategoria = kategoria;
    w.dlugoscPolski = static_cast<std::uint8_t>(polishWord.size());
    w.dlugoscAngielski = static_cast<std::uint8_t>(englishWord.size());

    std::optional<std::size_t> a = miejsceWPliku(englishWord);
    std::optional<std::size_t> p = miejsceWPliku(polishWord);
    // An empty text has no place of its own; it takes the other's.
    if (englishWord.empty())
        a = p ? p : std::optional<std::size_t>(0);
    if (polishWord.empty())
        p = a;
    // Stays in the file only if the Polish text starts at or after the English one and within
    // 65535 bytes of it. English at 10 and Polish at 4 falls through to copying both.
    if (a && p && *p >= *a && *p - *a <= std::numeric_limits<std::uint16_t>::max()) {
        w.englishWord = static_cast<std::uint32_t>(*a);
        w.odstep = static_cast<std::uint16_t>(*p - *a);
        return;
    }
    // The copy's place follows all bytes addressed so far, and the check keeps its end within 32
    // bits.
    const std::size_t miejsce = fileBytes_.size() + texts_.size();
    if (miejsce + englishWord.size() + polishWord.size() > std::numeric_limits<std::uint32_t>::max())
        throw std::length_error("the word list's texts are too long");
    w.englishWord = static_cast<std::uint32_t>(miejsce);
    w.odstep = static_cast<std::uint16_t>(englishWord.size());
    texts_ += englishWord;
    texts_ += polishWord;
}

// Shrinking leaves in texts_ the bytes the dropped entries used.
void WordTable::resize(std::size_t n)
{
    entries_.resize(n);
}

void WordTable::push_back(const TSlowo& slowo)
{
    entries_.emplace_back();
    setAt(entries_.size() - 1, slowo.Angielski.view(), slowo.Polski.view(), slowo.KategoriaSlowa.view());
}

#include "ticker/WordTable.h"

#include <algorithm>
#include <functional>
#include <limits>
#include <stdexcept>

namespace {

constexpr std::size_t kPolski = decltype(TSlowo::Polski)::capacity();
constexpr std::size_t kAngielski = decltype(TSlowo::Angielski)::capacity();
constexpr std::size_t kKategoria = decltype(TSlowo::KategoriaSlowa)::capacity();

} // namespace

TSlowo WordTable::operator[](std::size_t i) const
{
    TSlowo slowo;
    slowo.Polski = polski(i);
    slowo.Angielski = angielski(i);
    slowo.KategoriaSlowa = kategoria(i);
    return slowo;
}

std::string_view WordTable::tekst(std::size_t miejsce, std::size_t dlugosc) const
{
    if (miejsce < bajtyPliku_.size())
        return bajtyPliku_.substr(miejsce, dlugosc);
    return std::string_view(teksty_).substr(miejsce - bajtyPliku_.size(), dlugosc);
}

std::string_view WordTable::polski(std::size_t i) const
{
    const Wpis& w = wpisy_[i];
    return tekst(std::size_t{w.angielski} + w.odstep, w.dlugoscPolski);
}

std::string_view WordTable::angielski(std::size_t i) const
{
    const Wpis& w = wpisy_[i];
    return tekst(w.angielski, w.dlugoscAngielski);
}

std::string_view WordTable::kategoria(std::size_t i) const
{
    return kategorie_[wpisy_[i].kategoria];
}

void WordTable::wyczysc(std::size_t n, std::size_t bajty)
{
    wyczysc(n, nullptr);
    teksty_.reserve(std::min<std::size_t>(bajty, std::numeric_limits<std::uint32_t>::max()));
}

void WordTable::wyczysc(std::size_t n, std::shared_ptr<const std::string> plik)
{
    // Bytes beyond what a place can address are copied text by text instead.
    if (plik && plik->size() > std::numeric_limits<std::uint32_t>::max())
        plik.reset();
    plik_ = std::move(plik);
    bajtyPliku_ = plik_ ? std::string_view(*plik_) : std::string_view();
    std::string().swap(teksty_);
    wpisy_.clear();
    wpisy_.shrink_to_fit();
    wpisy_.resize(n);
    kategorie_.assign(1, std::string());
    numery_.clear();
}

void WordTable::dopasuj()
{
    teksty_.shrink_to_fit();
}

std::uint32_t WordTable::numerKategorii(std::string_view kategoria)
{
    kategoria = kategoria.substr(0, kKategoria);
    if (kategoria.empty())
        return 0;
    const auto it = numery_.find(kategoria);
    if (it != numery_.end())
        return it->second;
    if (kategorie_.size() >= std::numeric_limits<std::uint32_t>::max())
        throw std::length_error("too many categories");
    const auto numer = static_cast<std::uint32_t>(kategorie_.size());
    kategorie_.emplace_back(kategoria);
    numery_.emplace(kategoria, numer);
    return numer;
}

std::optional<std::size_t> WordTable::miejsceWPliku(std::string_view tekst) const
{
    // Views into other buffers are ordered against the file's bytes only
    // through std::less: plain < between unrelated pointers is unspecified.
    const std::less_equal<const char*> przed;
    const char* poczatek = bajtyPliku_.data();
    if (tekst.empty() || bajtyPliku_.empty() || !przed(poczatek, tekst.data()) ||
        !przed(tekst.data() + tekst.size(), poczatek + bajtyPliku_.size()))
        return std::nullopt;
    return static_cast<std::size_t>(tekst.data() - poczatek);
}

void WordTable::ustaw(std::size_t i, std::string_view angielski, std::string_view polski, std::string_view kategoria)
{
    ustawWpis(i, angielski, polski, numerKategorii(kategoria));
}

void WordTable::ustawWpis(std::size_t i, std::string_view angielski, std::string_view polski, std::uint32_t kategoria)
{
    if (kategoria >= kategorie_.size())
        throw std::out_of_range("no such category");
    polski = polski.substr(0, kPolski);
    angielski = angielski.substr(0, kAngielski);
    Wpis& w = wpisy_.at(i);
    w.kategoria = kategoria;
    w.dlugoscPolski = static_cast<std::uint8_t>(polski.size());
    w.dlugoscAngielski = static_cast<std::uint8_t>(angielski.size());

    std::optional<std::size_t> a = miejsceWPliku(angielski);
    std::optional<std::size_t> p = miejsceWPliku(polski);
    // An empty text has no place of its own; it takes the other's.
    if (angielski.empty())
        a = p ? p : std::optional<std::size_t>(0);
    if (polski.empty())
        p = a;
    if (a && p && *p >= *a && *p - *a <= std::numeric_limits<std::uint16_t>::max()) {
        w.angielski = static_cast<std::uint32_t>(*a);
        w.odstep = static_cast<std::uint16_t>(*p - *a);
        return;
    }
    const std::size_t miejsce = bajtyPliku_.size() + teksty_.size();
    if (miejsce + angielski.size() + polski.size() > std::numeric_limits<std::uint32_t>::max())
        throw std::length_error("the word list's texts are too long");
    w.angielski = static_cast<std::uint32_t>(miejsce);
    w.odstep = static_cast<std::uint16_t>(angielski.size());
    teksty_ += angielski;
    teksty_ += polski;
}

void WordTable::resize(std::size_t n)
{
    wpisy_.resize(n);
}

void WordTable::push_back(const TSlowo& slowo)
{
    wpisy_.emplace_back();
    ustaw(wpisy_.size() - 1, slowo.Angielski.view(), slowo.Polski.view(), slowo.KategoriaSlowa.view());
}

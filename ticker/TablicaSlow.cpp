/*
 * Keeps the word list compactly: the Polish and English texts of all entries lie end to end in one
 * string, and each entry holds its start offset, both byte lengths and a category number.
 * Categories are stored once each, numbered in first-seen order, with number 0 the empty one.
 * wyczysc has to run first, to size the list and make that empty category; ustaw then fills
 * entries, and the readers return views into the shared storage, which a later ustaw may
 * reallocate.
 */
#include "ticker/TablicaSlow.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

namespace {

constexpr std::size_t kPolski = decltype(TSlowo::Polski)::capacity();
constexpr std::size_t kAngielski = decltype(TSlowo::Angielski)::capacity();
constexpr std::size_t kKategoria = decltype(TSlowo::KategoriaSlowa)::capacity();

} // namespace

TSlowo TablicaSlow::operator[](std::size_t i) const
{
    TSlowo slowo;
    slowo.Polski = polski(i);
    slowo.Angielski = angielski(i);
    slowo.KategoriaSlowa = kategoria(i);
    return slowo;
}

std::string_view TablicaSlow::polski(std::size_t i) const
{
    const Wpis& w = wpisy_[i];
    return std::string_view(teksty_).substr(w.poczatek, w.polski);
}

std::string_view TablicaSlow::angielski(std::size_t i) const
{
    const Wpis& w = wpisy_[i];
    // The English bytes follow the Polish ones: a start of 10 and a Polish length of 3 put them at
    // offset 13.
    return std::string_view(teksty_).substr(std::size_t{w.poczatek} + w.polski, w.angielski);
}

std::string_view TablicaSlow::kategoria(std::size_t i) const
{
    return kategorie_[wpisy_[i].kategoria];
}

void TablicaSlow::wyczysc(std::size_t n, std::size_t bajty)
{
    std::string().swap(teksty_);
    // Offsets are 32-bit, so reserving past that range would be no use.
    teksty_.reserve(std::min<std::size_t>(bajty, std::numeric_limits<std::uint32_t>::max()));
    wpisy_.clear();
    wpisy_.shrink_to_fit();
    wpisy_.resize(n);
    kategorie_.assign(1, std::string());
    numery_.clear();
}

std::uint32_t TablicaSlow::numerKategorii(std::string_view kategoria)
{
    if (kategoria.empty())
        return 0;
    // The lookup goes through the copy kept in klucz_; a category seen before gets its old number
    // back.
    klucz_.assign(kategoria);
    const auto it = numery_.find(klucz_);
    if (it != numery_.end())
        return it->second;
    if (kategorie_.size() >= std::numeric_limits<std::uint32_t>::max())
        throw std::length_error("too many categories");
    const auto numer = static_cast<std::uint32_t>(kategorie_.size());
    kategorie_.push_back(klucz_);
    numery_.emplace(klucz_, numer);
    return numer;
}

void TablicaSlow::ustaw(std::size_t i, std::string_view angielski, std::string_view polski, std::string_view kategoria)
{
    polski = polski.substr(0, kPolski);
    angielski = angielski.substr(0, kAngielski);
    // Checked before anything changes, so a throw leaves the entry as it was.
    if (teksty_.size() + polski.size() + angielski.size() > std::numeric_limits<std::uint32_t>::max())
        throw std::length_error("the word list's texts are too long");
    Wpis& w = wpisy_.at(i);
    w.kategoria = numerKategorii(kategoria.substr(0, kKategoria));
    w.poczatek = static_cast<std::uint32_t>(teksty_.size());
    w.polski = static_cast<std::uint8_t>(polski.size());
    w.angielski = static_cast<std::uint8_t>(angielski.size());
    teksty_ += polski;
    teksty_ += angielski;
}

void TablicaSlow::resize(std::size_t n)
{
    wpisy_.resize(n);
}

void TablicaSlow::push_back(const TSlowo& slowo)
{
    wpisy_.emplace_back();
    ustaw(wpisy_.size() - 1, slowo.Angielski.view(), slowo.Polski.view(), slowo.KategoriaSlowa.view());
}

#pragma once

#include "ticker/TextHash.h"
#include "ticker/TSlowo.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// The word list's entries, held compactly: the texts stay where they are in
// the dictionary file's bytes (a buffer shared with whoever else holds the
// same bytes, never changed), each entry their place and lengths and the
// number of its category, each category once. Texts that are not a piece of
// those bytes (a doubled quote made one, or the entry was built by hand) go
// to a buffer of the list's own. An entry reads as the record TSlowo (texts
// cut to 200, 200 and 50 characters), or text by text without making one
// (what the ticker's frame reads).
class WordTable final {
public:
    [[nodiscard]] std::size_t size() const { return entries_.size(); }
    [[nodiscard]] bool empty() const { return entries_.empty(); }

    [[nodiscard]] TSlowo operator[](std::size_t i) const;
    [[nodiscard]] std::string_view polishWord(std::size_t i) const;
    [[nodiscard]] std::string_view englishWord(std::size_t i) const;
    [[nodiscard]] std::string_view kategoria(std::size_t i) const;

    // Exactly n entries, all with empty texts; room for about `bajty` bytes
    // of texts (reserved, so untouched room costs no memory).
    void clearAll(std::size_t n, std::size_t bajty = 0);
    // Exactly n entries, all with empty texts, whose texts may be pieces of
    // `plik`; the list holds those bytes from now on.
    void clearAll(std::size_t n, std::shared_ptr<const std::string> plik);
    // Sets entry i, each text cut to its capacity. A text lying in the bytes
    // given to clearAll is kept as its place there, any other is copied.
    // Throws std::length_error when the texts outgrow what the entries can
    // address.
    void setAt(std::size_t i, std::string_view englishWord, std::string_view polishWord, std::string_view kategoria);
    // The number under which entries name this category, cut to its
    // capacity; a category met for the first time gets the next one.
    [[nodiscard]] std::uint32_t numerKategorii(std::string_view kategoria);
    // Sets entry i as setAt does, its category given by its number.
    void setEntry(std::size_t i, std::string_view englishWord, std::string_view polishWord, std::uint32_t kategoria);
    // Gives back the room of the list's own buffer that no text uses.
    void dopasuj();
    // Keeps the first n entries; new ones have empty texts.
    void resize(std::size_t n);
    void push_back(const TSlowo& slowo);

    class const_iterator {
    public:
        using iterator_category = std::input_iterator_tag;
        using value_type = TSlowo;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = TSlowo;

        const_iterator() = default;
        const_iterator(const WordTable* tablica, std::size_t i) : tablica_(tablica), i_(i) {}
        TSlowo operator*() const { return (*tablica_)[i_]; }
        const_iterator& operator++()
        {
            ++i_;
            return *this;
        }
        const_iterator operator++(int)
        {
            const_iterator before = *this;
            ++i_;
            return before;
        }
        bool operator==(const const_iterator& other) const { return i_ == other.i_; }

    private:
        const WordTable* tablica_ = nullptr;
        std::size_t i_ = 0;
    };
    [[nodiscard]] const_iterator begin() const { return {this, 0}; }
    [[nodiscard]] const_iterator end() const { return {this, size()}; }

private:
    // Places below the size of file_ are in file_, the others in texts_
    // (less that size). The Polish text starts `odstep` bytes after the
    // English one.
    struct Wpis {
        std::uint32_t englishWord = 0;
        std::uint32_t kategoria = 0;
        std::uint16_t odstep = 0;
        std::uint8_t dlugoscAngielski = 0;
        std::uint8_t dlugoscPolski = 0;
    };
    [[nodiscard]] std::string_view tekst(std::size_t miejsce, std::size_t dlugosc) const;
    [[nodiscard]] std::optional<std::size_t> miejsceWPliku(std::string_view tekst) const;

    std::shared_ptr<const std::string> file_;
    std::string_view fileBytes_;
    std::string texts_;
    std::vector<Wpis> entries_;
    // Category 0 is the empty one.
    std::vector<std::string> categories_{std::string()};
    std::unordered_map<std::string, std::uint32_t, TextHash, std::equal_to<>> numery_;
};

#pragma once

#include <QString>

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// The rules every reader and writer of a dictionary file (slownik.txt, its
// backup, a downloaded dictionary) shares. Lines and fields are
// Windows-1250 bytes; nothing is converted.

// All lines of the file, without their line breaks. CR LF, a lone LF and a
// lone CR each end a line; a break at the very end adds no empty line. A NUL
// byte is kept as an ordinary byte, so a rewrite keeps what follows it.
// Throws FileError "Cannot open file "<path>". <cause>".
[[nodiscard]] std::vector<std::string> CzytajLinie(const std::string& plik);

// The file's bytes, whole and never to be changed. While another reader still
// holds a buffer with exactly these bytes (the word list and the editor read
// the same file), that buffer is given instead of keeping a second copy.
// Throws FileError as CzytajLinie.
[[nodiscard]] std::shared_ptr<const std::string> readFileBytes(const std::string& plik);

// Splits a whole text into lines as CzytajLinie splits a file (PodzielLinie
// splits one line into its fields).
[[nodiscard]] std::vector<std::string> splitTextIntoLines(std::string_view tekst);

// Writes every line followed by CR LF, replacing the file as one step.
// Throws FileError "Cannot create file "<path>". <cause>" or "Stream write error".
void ZapiszLinie(const std::string& plik, const std::vector<std::string>& linie);

// The fields of a line: separated by ";", optionally in double quotes with a
// doubled quote standing for one; blanks (bytes 0x01 to 0x20) around
// delimiters are skipped.
[[nodiscard]] std::vector<std::string> PodzielLinie(std::string_view linia);

// The first three fields of a line, exactly as PodzielLinie gives them,
// without allocating: a field is a view into the line, or into its string
// of `bufory` when it holds a doubled quote. The result is the number of
// fields, counted up to 3; the views last as long as the line and bufory.
std::size_t splitLineIntoThree(std::string_view linia, std::array<std::string_view, 3>& pola,
                               std::array<std::string, 3>& bufory);

// Calls f(linia) for every line of a file's bytes as splitTextIntoLines splits
// them, in file order.
template <class F>
void forEachLine(std::string_view tekst, F&& f);

// Calls f(linia) for every line of a file's bytes as splitTextIntoLines splits
// them, from the last line to the first; stops early when f returns false.
template <class F>
void forEachLineFromEnd(std::string_view tekst, F&& f);

// The number of lines splitTextIntoLines finds in a file's bytes.
[[nodiscard]] std::size_t countLines(std::string_view tekst);

// One line of three quoted fields; a double quote inside a text is doubled
// so that the line splits back into the same three texts.
[[nodiscard]] std::string ZlozLinie(std::string_view englishWord, std::string_view polishWord, std::string_view kategoria);
// The same line, appended to out.
void appendJoinedLine(std::string& out, std::string_view englishWord, std::string_view polishWord, std::string_view kategoria);

// Two texts are the same when they are equal with letter case ignored, the
// Polish letters included; independent of the process's locale.
[[nodiscard]] bool TakieSame(std::string_view a, std::string_view b);

// The key under which TakieSame compares: equal keys, same texts.
[[nodiscard]] QString comparisonKey(std::string_view tekst);

namespace LineBreaks {
// Where the line readers find line breaks, many bytes at a time: the first
// CR or LF at or after `from` (the text's size when there is none), and the
// last one before `end` (npos when there is none).
[[nodiscard]] std::size_t next(std::string_view tekst, std::size_t from);
[[nodiscard]] std::size_t previous(std::string_view tekst, std::size_t end);
} // namespace LineBreaks

template <class F>
void forEachLineFromEnd(std::string_view tekst, F&& f)
{
    // A line ends at CR LF, a lone CR or a lone LF. Only CR LF pairs, so
    // the breaks are the same read from either end; a break at the very
    // end ends the last line.
    auto isBreak = [](char c) { return c == '\r' || c == '\n'; };
    auto breakStart = [&](std::size_t p) { return tekst[p] == '\n' && p > 0 && tekst[p - 1] == '\r' ? p - 1 : p; };
    std::size_t end = tekst.size();
    if (end > 0 && isBreak(tekst[end - 1]))
        end = breakStart(end - 1);
    else if (end == 0)
        return;
    for (;;) {
        const std::size_t przed = LineBreaks::previous(tekst, end);
        const std::size_t start = przed == std::string_view::npos ? 0 : przed + 1;
        if (!f(tekst.substr(start, end - start)) || start == 0)
            return;
        end = breakStart(start - 1);
    }
}

template <class F>
void forEachLine(std::string_view tekst, F&& f)
{
    std::size_t i = 0;
    const std::size_t n = tekst.size();
    while (i < n) {
        const std::size_t start = i;
        i = LineBreaks::next(tekst, i);
        f(tekst.substr(start, i - start));
        if (i < n && tekst[i] == '\r')
            ++i;
        if (i < n && tekst[i] == '\n')
            ++i;
    }
}

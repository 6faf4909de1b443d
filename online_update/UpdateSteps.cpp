#include "online_update/UpdateSteps.h"

#include "online_update/FoldedLineSet.h"
#include "online_update/UpdateError.h"
#include "platform/FileOps.h"
#include "ticker/DictionaryFile.h"

#include <chrono>

namespace {

// Runs the caller's window events when some 25 ms have passed since it
// last did, looking at the clock only every few thousand steps.
class EventPacer final {
public:
    explicit EventPacer(const std::function<void()>& run) : run_(run) {}

    void step()
    {
        if (run_ && ++steps_ % 1024 == 0)
            now();
    }
    void now()
    {
        if (!run_)
            return;
        const auto time = Clock::now();
        if (time - last_ >= kEvery) {
            run_();
            last_ = Clock::now();
        }
    }

private:
    using Clock = std::chrono::steady_clock;
    static constexpr auto kEvery = std::chrono::milliseconds(25);
    const std::function<void()>& run_;
    // The first look at the clock runs them: the merge has just begun.
    Clock::time_point last_{};
    std::size_t steps_ = 0;
};

// The merged file's bytes in pieces of about 1 MiB: every line of the
// dictionary, then every appended line, each followed by CR LF.
class MergedPieces final {
public:
    MergedPieces(std::string_view slownik, const std::vector<std::string_view>& dopisane, EventPacer& pacer)
        : dictionary_(slownik), dopisane_(dopisane), pacer_(pacer)
    {
    }

    std::string_view next()
    {
        pacer_.now();
        piece_.clear();
        while (piece_.size() < kPiece && !done()) {
            std::string_view linia;
            if (pos_ < dictionary_.size()) {
                const std::size_t start = pos_;
                while (pos_ < dictionary_.size() && dictionary_[pos_] != '\r' && dictionary_[pos_] != '\n')
                    ++pos_;
                linia = dictionary_.substr(start, pos_ - start);
                if (pos_ < dictionary_.size() && dictionary_[pos_] == '\r')
                    ++pos_;
                if (pos_ < dictionary_.size() && dictionary_[pos_] == '\n')
                    ++pos_;
            } else {
                linia = dopisane_[next_++];
            }
            piece_ += linia;
            piece_ += "\r\n";
        }
        return piece_;
    }

private:
    static constexpr std::size_t kPiece = 1 << 20;
    [[nodiscard]] bool done() const { return pos_ >= dictionary_.size() && next_ >= dopisane_.size(); }

    std::string_view dictionary_;
    const std::vector<std::string_view>& dopisane_;
    EventPacer& pacer_;
    std::size_t pos_ = 0;
    std::size_t next_ = 0;
    std::string piece_;
};

} // namespace

std::string RozmiarPliku(const std::string& sciezka)
{
    const auto size = FileOps::fileSize(sciezka);
    return size ? std::to_string(*size) : std::string();
}

VersionReply readVersionReply(const std::string& plikOdpowiedzi)
{
    const std::vector<std::string> linie = CzytajLinie(plikOdpowiedzi);
    // Every line is followed by CR LF, so any line at all gives a first character.
    if (linie.empty())
        throw UpdateError("The version reply is empty");
    const std::string& pierwsza = linie.front();
    const char znak = pierwsza.empty() ? '\r' : pierwsza.front();
    return znak == '0' ? VersionReply::UpToDate : VersionReply::Newer;
}

std::vector<std::string> mergeLines(std::vector<std::string> slownik, const std::vector<std::string>& pobrane)
{
    // The set answers what a search through the list would.
    FoldedLineSet znane(slownik.size() + pobrane.size());
    for (const std::string& linia : slownik)
        (void)znane.insert(linia);
    const std::size_t stare = slownik.size();
    std::vector<std::size_t> dopisane;
    for (std::size_t i = 0; i < pobrane.size(); ++i) {
        if (znane.insert(pobrane[i]))
            dopisane.push_back(i);
    }
    // Appended only now: the set holds views of the lines, which must not move.
    slownik.reserve(stare + dopisane.size());
    for (const std::size_t i : dopisane)
        slownik.push_back(pobrane[i]);
    return slownik;
}

void ScalSlowniki(const std::string& slownik, const std::string& pobrany, const std::function<void()>& uruchomZdarzenia)
{
    EventPacer pacer(uruchomZdarzenia);
    const std::string stare = FileOps::readAll(slownik);
    pacer.now();
    const std::string nowe = FileOps::readAll(pobrany);
    pacer.now();

    std::size_t linie = countLines(stare);
    pacer.now();
    linie += countLines(nowe);
    pacer.now();
    FoldedLineSet znane(linie);
    pacer.now();
    forEachLine(stare, [&](std::string_view linia) {
        (void)znane.insert(linia);
        pacer.step();
    });
    std::vector<std::string_view> dopisane;
    forEachLine(nowe, [&](std::string_view linia) {
        if (znane.insert(linia))
            dopisane.push_back(linia);
        pacer.step();
    });
    MergedPieces pieces(stare, dopisane, pacer);
    FileOps::writeAtomically(slownik, [&pieces] { return pieces.next(); });
    // A file left behind is overwritten by the next update.
    (void)FileOps::deleteFile(pobrany);
}

bool looksLikeProgram(const std::string& plik)
{
    return FileOps::readAll(plik).starts_with("\x7f" "ELF");
}

bool looksLikeDictionary(const std::string& plik)
{
    return FileOps::readAll(plik).find('\0') == std::string::npos;
}

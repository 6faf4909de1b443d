/*
 * Reads and writes the six-line release manifest. parse() splits the text into LF-terminated lines
 * and checks the format line. It then takes each keyword line apart into single-space-separated
 * fields and checks every field. It accepts only forms that format() writes back byte for byte:
 * exact keywords, numbers without leading zeros, lower-case 64-digit hashes and platform names
 * from a small character set. signedBytes() puts the signature domain, including its trailing NUL,
 * in front of the text.
 */
#include "online_update/manifest/ReleaseManifest.h"

#include <charconv>
#include <stdexcept>
#include <vector>

namespace {

// Release numbers and sizes: plain decimal digits, no sign, no leading zero.
std::uint64_t parseNumber(std::string_view text, const char* what)
{
    std::uint64_t value = 0;
    // At most 18 digits always fits in 64 bits (below 10^18). Rejecting leading zeros keeps one
    // spelling per number, so "07" cannot stand in for "7".
    const bool digitsOnly = !text.empty() && text.size() <= 18
        && text.find_first_not_of("0123456789") == std::string_view::npos && (text == "0" || text.front() != '0');
    if (!digitsOnly || std::from_chars(text.data(), text.data() + text.size(), value).ec != std::errc())
        throw std::invalid_argument(std::string("bad ") + what + " in the manifest");
    return value;
}

bool isLowerHex(std::string_view text)
{
    return text.find_first_not_of("0123456789abcdef") == std::string_view::npos;
}

bool isPlatformName(std::string_view text)
{
    return !text.empty() && text.size() <= 64
        && text.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789_-") == std::string_view::npos;
}

// Splits on each single space, so "a  b" gives {"a", "", "b"} and "" gives {""}. A doubled or
// trailing space therefore changes the field count or leaves an empty field.
std::vector<std::string_view> split(std::string_view line)
{
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    while (true) {
        const std::size_t space = line.find(' ', start);
        fields.push_back(line.substr(start, space == std::string_view::npos ? std::string_view::npos : space - start));
        if (space == std::string_view::npos)
            return fields;
        start = space + 1;
    }
}

std::vector<std::string_view> expectLine(std::string_view line, std::string_view keyword, std::size_t fieldCount)
{
    std::vector<std::string_view> fields = split(line);
    // fields is never empty, since split() returns at least one field, so front() is always valid.
    if (fields.size() != fieldCount || fields.front() != keyword)
        throw std::invalid_argument("the manifest's line \"" + std::string(keyword) + "\" is missing or malformed");
    return fields;
}

ReleaseFile parseFile(std::string_view line, std::string_view keyword, std::string_view name)
{
    const std::vector<std::string_view> fields = expectLine(line, keyword, 4);
    if (fields[1] != name)
        throw std::invalid_argument("the manifest names another file");
    // Upper-case digits are refused so that the same digest has only one spelling in the text.
    if (fields[3].size() != 64 || !isLowerHex(fields[3]))
        throw std::invalid_argument("bad SHA-256 in the manifest");
    return ReleaseFile{std::string(fields[1]), parseNumber(fields[2], "size"), std::string(fields[3])};
}

} // namespace

ReleaseManifest ReleaseManifest::parse(std::string_view text)
{
    // Checked before splitting, so oversized input is refused without building the line list.
    if (text.size() > MaxBytes)
        throw std::invalid_argument("the manifest is too long");
    std::vector<std::string_view> lines;
    // Every line, the last one included, must end in LF. Empty text gives zero lines and fails the
    // count below.
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        if (end == std::string_view::npos)
            throw std::invalid_argument("the manifest's last line is cut off");
        lines.push_back(text.substr(0, end));
        text.remove_prefix(end + 1);
    }
    if (lines.size() != 6)
        throw std::invalid_argument("the manifest must have six lines");
    if (lines[0] != FormatLine)
        throw std::invalid_argument("unknown manifest format");

    ReleaseManifest manifest;
    // A trailing CR or extra field makes the field count differ and is refused.
    manifest.product = std::string(expectLine(lines[1], "product", 2)[1]);
    manifest.platform = std::string(expectLine(lines[2], "platform", 2)[1]);
    if (!isPlatformName(manifest.platform))
        throw std::invalid_argument("bad platform in the manifest");
    manifest.release = parseNumber(expectLine(lines[3], "release", 2)[1], "release number");
    manifest.program = parseFile(lines[4], "program", ProgramName);
    manifest.dictionary = parseFile(lines[5], "dictionary", DictionaryName);
    return manifest;
}

std::string ReleaseManifest::format() const
{
    // Writes the lines in the order parse() reads them, each ending in LF, so parsing the result
    // gives back this manifest.
    std::string text(FormatLine);
    text += "\nproduct " + product + "\nplatform " + platform + "\nrelease " + std::to_string(release);
    text += "\nprogram " + program.name + " " + std::to_string(program.size) + " " + program.sha256;
    text += "\ndictionary " + dictionary.name + " " + std::to_string(dictionary.size) + " " + dictionary.sha256 + "\n";
    return text;
}

std::string ReleaseManifest::signedBytes(std::string_view manifestText)
{
    // SignatureDomain is 25 bytes including its NUL, which separates the prefix from the manifest
    // text.
    std::string bytes(SignatureDomain);
    bytes += manifestText;
    return bytes;
}

/*
 * Presents a dictionary file as a three-column table. The file's bytes sit in one shared string
 * with the offset where each line starts, and a row's cells are split from its line each time they
 * are asked for. Edits and added rows live in edited_ as Windows-1250 cells. Text with no
 * Windows-1250 form waits in unstorable_ while its stored cell stays empty. text() and find() look
 * in edited_ before the file; lines() and fileInPieces() rebuild each line from the same sources
 * but throw while anything is in unstorable_, so a save should first ask firstUnstorable().
 */
#include "editor/DictionaryModel.h"

#include "platform/Cp1250.h"
#include "platform/FileError.h"
#include "platform/FileOps.h"
#include "ticker/DictionaryFile.h"

#include <algorithm>
#include <cerrno>
#include <limits>
#include <memory>
#include <stdexcept>

namespace {

// Returns the character that starts at index: two code units when a high surrogate has a unit
// after it, so a character outside the BMP comes back whole, and one otherwise. index must lie
// inside text.
QString characterAt(const QString& text, qsizetype index)
{
    const qsizetype length = text.at(index).isHighSurrogate() && index + 1 < text.size() ? 2 : 1;
    return text.mid(index, length);
}

} // namespace

// An empty text rather than a null pointer, so line() and find() can dereference text_ before any
// load.
DictionaryModel::DictionaryModel(QObject* parent)
    : QAbstractTableModel(parent), text_(std::make_shared<const std::string>())
{
}

const std::array<QString, DictionaryModel::Columns>& DictionaryModel::headings()
{
    static const std::array<QString, Columns> names = {
        QStringLiteral("Angielski"), QStringLiteral("Polski"), QStringLiteral("Kategoria")};
    return names;
}

void DictionaryModel::replaceText(std::shared_ptr<const std::string> text, std::vector<std::uint32_t> starts)
{
    // rows_ is an int, so a line count past INT_MAX is refused here, before the reset starts and
    // while the old rows are still intact.
    if (starts.size() > static_cast<std::size_t>(std::numeric_limits<int>::max()))
        throw std::length_error("too many lines");
    beginResetModel();
    text_ = std::move(text);
    starts_ = std::move(starts);
    rows_ = static_cast<int>(starts_.size());
    // Both maps are keyed by row numbers of the old text, so they are emptied with it.
    edited_.clear();
    unstorable_.clear();
    endResetModel();
}

void DictionaryModel::load(const std::vector<std::string>& lines)
{
    // The lines hold no line break (CzytajLinie's lines), so one LF after
    // each keeps them apart.
    std::string text;
    // For the lines "ab" and "c" this builds the text ab LF c LF with starts {0, 3}.
    std::vector<std::uint32_t> starts;
    starts.reserve(lines.size());
    for (const std::string& line : lines) {
        // Starts are stored as 32-bit offsets, so no line may begin past the largest one. The
        // throw comes before replaceText(), so the rows stay unchanged.
        if (text.size() > std::numeric_limits<std::uint32_t>::max())
            throw std::length_error("too many lines");
        starts.push_back(static_cast<std::uint32_t>(text.size()));
        text += line;
        text += '\n';
    }
    replaceText(std::make_shared<const std::string>(std::move(text)), std::move(starts));
}

void DictionaryModel::loadFile(const std::string& path)
{
    std::shared_ptr<const std::string> shared = readFileBytes(path);
    const std::string_view bytes = *shared;
    // A file longer than the largest 32-bit offset could not be indexed. It is reported as EFBIG,
    // in the wording of the other open errors, before anything changes.
    if (bytes.size() > std::numeric_limits<std::uint32_t>::max())
        throw FileError("Cannot open file \"" + path + "\". " + FileOps::describeError(EFBIG), EFBIG);
    std::vector<std::uint32_t> starts;
    starts.reserve(countLines(bytes));
    // Each start is the offset of the line's view within bytes, so the views must point into
    // shared's own buffer. shared then moves into text_ and keeps that buffer alive.
    forEachLine(bytes, [&](std::string_view line) { starts.push_back(static_cast<std::uint32_t>(line.data() - bytes.data())); });
    replaceText(std::move(shared), std::move(starts));
}

void DictionaryModel::clear(int count)
{
    beginResetModel();
    text_ = std::make_shared<const std::string>();
    // Swapping with an empty vector also releases its memory, which clear() on the vector would
    // keep.
    std::vector<std::uint32_t>().swap(starts_);
    rows_ = count;
    edited_.clear();
    // Rows past starts_ have no line to read, so each gets an empty entry in edited_. text() and
    // appendLine() then never index starts_ for them.
    for (int r = 0; r < count; ++r)
        edited_[r];
    unstorable_.clear();
    endResetModel();
}

void DictionaryModel::appendRow()
{
    // Inserts one row at the end. Its empty entry in edited_ keeps the rule that every row past
    // the file's lines is served from edited_.
    beginInsertRows({}, rows(), rows());
    edited_[rows_];
    ++rows_;
    endInsertRows();
}

std::string_view DictionaryModel::line(int row) const
{
    const std::string_view bytes = *text_;
    // row must be below starts_.size(). The line runs from its start to the first CR or LF or the
    // end of the text, so a CR LF ending leaves no CR in the line.
    const std::size_t start = starts_[static_cast<std::size_t>(row)];
    std::size_t end = start;
    while (end < bytes.size() && bytes[end] != '\r' && bytes[end] != '\n')
        ++end;
    return bytes.substr(start, end - start);
}

void DictionaryModel::cellsOfLine(int row, LineCells& out) const
{
    // An empty field shows as a single space; missing fields leave their cells empty.
    std::array<std::string_view, 3> fields;
    // splitLineIntoThree returns how many fields it found, and a field may point into out.scratch
    // instead of the text, so the cells are valid only while out is. For a line with two fields,
    // the second empty, the cells become the first field, a space and an empty view.
    const std::size_t n = splitLineIntoThree(line(row), fields, out.scratch);
    for (std::size_t k = 0; k < Columns; ++k)
        out.cells[k] = k >= n ? std::string_view() : fields[k].empty() ? std::string_view(" ") : fields[k];
}

QString DictionaryModel::text(int row, int column) const
{
    const auto edited = edited_.find(row);
    if (edited != edited_.end()) {
        // An edited row wins over the file. A cell kept aside has an empty stored cell, so its
        // Unicode text is returned instead; the empty check skips the lookup while nothing is
        // aside.
        if (!unstorable_.empty()) {
            const auto it = unstorable_.find({row, column});
            if (it != unstorable_.end())
                return it->second;
        }
        return Cp1250::toUnicode(edited->second[static_cast<std::size_t>(column)]);
    }
    LineCells cells;
    cellsOfLine(row, cells);
    return Cp1250::toUnicode(cells.cells[static_cast<std::size_t>(column)]);
}

void DictionaryModel::setText(int row, int column, const QString& text)
{
    auto edited = edited_.find(row);
    // The first edit of a file row copies all three of its cells. From then on the row is built
    // from edited_ alone, as appendLine() and find() expect.
    if (edited == edited_.end()) {
        LineCells cells;
        cellsOfLine(row, cells);
        Row& cellsOfRow = edited_[row];
        for (std::size_t k = 0; k < Columns; ++k)
            cellsOfRow[k] = cells.cells[k];
        // Looked up again only to get an iterator; inserting into a std::map moves no other entry.
        edited = edited_.find(row);
    }
    std::string& cell = edited->second[static_cast<std::size_t>(column)];
    // Text with a Windows-1250 form replaces the cell and drops any earlier aside entry. Text
    // without one empties the stored cell and is kept aside, which makes lines() and
    // fileInPieces() throw until it is replaced.
    if (auto bytes = Cp1250::fromUnicode(text)) {
        cell = std::move(*bytes);
        unstorable_.erase({row, column});
    } else {
        cell.clear();
        unstorable_[{row, column}] = text;
    }
    const QModelIndex changed = index(row, column);
    // Both roles are named because data() gives both the same text.
    emit dataChanged(changed, changed, {Qt::DisplayRole, Qt::EditRole});
}

std::optional<DictionaryModel::Unstorable> DictionaryModel::firstUnstorable() const
{
    // Only a cell the user changed can hold a line break: the file's own
    // cells come from between its breaks. The cells kept aside are ordered
    // by place; the first of them bounds the scan for line breaks.
    const auto aside = unstorable_.begin();
    // The first aside cell in (row, column) order, or (rows(), 0), past the last cell, when there
    // is none, so the scan then covers the whole table.
    const std::pair<int, int> limit = aside != unstorable_.end() ? aside->first : std::pair{rows(), 0};
    for (const auto& [r, row] : edited_) {
        if (r > limit.first)
            break;
        // Only cells before the limit are scanned; the aside cell's own stored cell is empty.
        // Example: with an aside cell at (5, 1) and an LF in (5, 0), the LF is returned, and an LF
        // in (5, 2) is not looked at.
        for (int c = 0; c < Columns && std::pair{r, c} < limit; ++c) {
            const std::string& cell = row[static_cast<std::size_t>(c)];
            const std::size_t bad = cell.find_first_of("\r\n");
            if (bad != std::string::npos)
                return Unstorable{r, c, QString(QChar(static_cast<char16_t>(cell[bad])))};
        }
    }
    if (aside == unstorable_.end())
        return std::nullopt;
    // No line break comes before the aside cell, so it is the first. fromUnicode reports in bad
    // where its conversion failed, and characterAt() returns the whole character there.
    qsizetype bad = 0;
    (void)Cp1250::fromUnicode(aside->second, &bad);
    return Unstorable{aside->first.first, aside->first.second, characterAt(aside->second, bad)};
}

void DictionaryModel::appendLine(std::string& out, int row, LineCells& scratch) const
{
    const auto edited = edited_.find(row);
    // An edited row is joined from its own cells, while a file row is split and joined again, so
    // every line passes through appendJoinedLine(). scratch is reused from row to row.
    if (edited != edited_.end()) {
        const Row& cells = edited->second;
        appendJoinedLine(out, cells[0], cells[1], cells[2]);
    } else {
        cellsOfLine(row, scratch);
        appendJoinedLine(out, scratch.cells[0], scratch.cells[1], scratch.cells[2]);
    }
}

std::vector<std::string> DictionaryModel::lines() const
{
    // Without this check the emptied stored cells would be written in place of the text kept
    // aside.
    if (!unstorable_.empty())
        throw std::logic_error("a cell has no Windows-1250 form");
    std::vector<std::string> out;
    out.reserve(static_cast<std::size_t>(rows()));
    LineCells scratch;
    for (int r = 0; r < rows(); ++r)
        appendLine(out.emplace_back(), r, scratch);
    return out;
}

std::function<std::string_view()> DictionaryModel::fileInPieces() const
{
    if (!unstorable_.empty())
        throw std::logic_error("a cell has no Windows-1250 form");
    struct State {
        int next = 0;
        std::string piece;
        LineCells scratch;
    };
    // Every copy of the returned function shares this state, so copies advance together. The
    // function also holds this, so the model must outlive it.
    auto state = std::make_shared<State>();
    return [this, state]() -> std::string_view {
        // 1 << 20 is 1 048 576 bytes. Lines are added until the piece reaches that size, so a
        // piece can run over by one line. Once every row is out, the cleared piece comes back
        // empty.
        constexpr std::size_t kPiece = 1 << 20;
        state->piece.clear();
        while (state->piece.size() < kPiece && state->next < rows()) {
            appendLine(state->piece, state->next++, state->scratch);
            state->piece += "\r\n";
        }
        // The view points into state->piece and is valid only until the next call.
        return state->piece;
    };
}

bool DictionaryModel::lineCellContains(int row, std::string_view needle, int& column) const
{
    // Only the cells split from the file are searched, so it suits only rows with no entry in
    // edited_. column is written only when true is returned, and holds the first matching column.
    LineCells cells;
    cellsOfLine(row, cells);
    for (int c = 0; c < Columns; ++c) {
        if (cells.cells[static_cast<std::size_t>(c)].find(needle) != std::string_view::npos) {
            column = c;
            return true;
        }
    }
    return false;
}

std::optional<std::pair<int, int>> DictionaryModel::find(const QString& needle, int fromRow) const
{
    if (needle.isEmpty())
        return std::nullopt;
    // Windows-1250 maps each byte to one character and back, so a byte
    // substring is exactly a substring of the shown text.
    const std::optional<std::string> bytes = Cp1250::fromUnicode(needle);
    // A cell of the file holds its line's bytes, but for a doubled quote
    // (one quote in the cell) and an empty field (a space): other needles
    // are found in a cell only where the file's bytes hold them, so the
    // search can leap through the file to the next place that does.
    const bool leap = bytes && bytes->find('"') == std::string::npos && *bytes != " ";
    // starts_.size() counts the file's lines; every row from there on has an entry in edited_.
    const int lines = static_cast<int>(starts_.size());
    // A needle with no Windows-1250 form (bytes empty) can match only aside cells.
    int r = std::max(fromRow, 0);
    while (r < rows()) {
        const auto edited = edited_.lower_bound(r);
        const int nextEdited = edited == edited_.end() ? rows() : edited->first;
        // nextEdited is the first edited row at or after r. An edited row is checked cell by cell:
        // an aside cell by its Unicode text, any other cell by its bytes. A needle without bytes
        // matches none of the other cells.
        if (r == nextEdited) {
            for (int c = 0; c < Columns; ++c) {
                const auto aside = unstorable_.find({r, c});
                if (aside != unstorable_.end()) {
                    if (aside->second.contains(needle, Qt::CaseSensitive))
                        return std::pair{r, c};
                } else if (bytes && edited->second[static_cast<std::size_t>(c)].find(*bytes) != std::string::npos) {
                    return std::pair{r, c};
                }
            }
            ++r;
            continue;
        }
        // Without bytes no file row can match, so the search jumps straight to the next edited
        // row.
        if (!bytes) {
            r = nextEdited;
            continue;
        }
        if (leap) {
            // One search through the text from r's line finds the first place the bytes occur, and
            // upper_bound on starts_ gives the row whose line holds it. Example: starts {0, 5, 9}
            // and a hit at offset 7 give upper_bound at index 2, so row 1. No hit counts as row
            // lines.
            const std::size_t at = text_->find(*bytes, starts_[static_cast<std::size_t>(r)]);
            const int candidate = at == std::string::npos
                ? lines
                : static_cast<int>(std::upper_bound(starts_.begin(), starts_.end(), at) - starts_.begin()) - 1;
            // A first hit at or past the next edited row means no file row before it matches, so
            // the search jumps there.
            if (candidate >= nextEdited) {
                r = nextEdited;
                continue;
            }
            r = candidate;
        }
        int column = 0;
        // A hit in the text may cross fields or quoting, so the row's cells confirm it; on a miss
        // the search goes on from the next row. Without leap every file row is checked in turn.
        if (r < lines && lineCellContains(r, *bytes, column))
            return std::pair{r, column};
        ++r;
    }
    return std::nullopt;
}

int DictionaryModel::rowCount(const QModelIndex& parent) const
{
    // A flat table: no index has children.
    return parent.isValid() ? 0 : rows();
}

int DictionaryModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : Columns;
}

QVariant DictionaryModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    return text(index.row(), index.column());
}

bool DictionaryModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    // Only edits are taken. setText() accepts any text and keeps what it cannot store aside, so
    // true is returned for every valid index.
    if (!index.isValid() || role != Qt::EditRole)
        return false;
    setText(index.row(), index.column(), value.toString());
    return true;
}

QVariant DictionaryModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal && section >= 0 && section < Columns)
        return headings()[static_cast<std::size_t>(section)];
    // Row headers count from 1, as the row numbers in the save's error message do.
    if (orientation == Qt::Vertical)
        return section + 1;
    return {};
}

Qt::ItemFlags DictionaryModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Every valid cell can be selected and edited.
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
}

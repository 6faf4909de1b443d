#pragma once

#include <QAbstractTableModel>
#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The editor's rows: three cells per dictionary line, shown as Unicode. The
// file's bytes are held once (shared with the word list while it holds the
// same bytes, and never changed), with where each line starts; a cell is made
// from its line when the grid asks for it, and only rows the user changed
// or added are kept as cells of their own (Windows-1250 bytes). A cell the
// user fills with a character the file cannot store keeps that text aside,
// so it is shown as typed and the save can name it instead of mangling it.
// Rows are numbered from 0 here; the grid shows them below its headings.
class DictionaryModel final : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int Columns = 3;

    explicit DictionaryModel(QObject* parent = nullptr);

    // One row per line: field k goes to cell k, an empty field becomes a
    // single space, missing fields leave their cells empty, later fields
    // are dropped.
    void load(const std::vector<std::string>& lines);
    // The same for every line of a dictionary file (CzytajLinie's lines).
    // Throws FileError "Cannot open file ..." and leaves the rows as they were.
    void loadFile(const std::string& path);
    // The given number of empty rows.
    void clear(int count);
    void appendRow();

    [[nodiscard]] int rows() const { return rows_; }
    [[nodiscard]] QString text(int row, int column) const;
    void setText(int row, int column, const QString& text);

    struct Unstorable {
        int row;
        int column;
        QString character;
    };
    // The first cell, in row then column order, holding a character that a
    // dictionary line cannot carry: one outside Windows-1250, or a CR or LF
    // that would split the line in two.
    [[nodiscard]] std::optional<Unstorable> firstUnstorable() const;

    // One ZlozLinie line per row. Only when firstUnstorable() is empty.
    [[nodiscard]] std::vector<std::string> lines() const;
    // The same lines as the file's bytes (each followed by CR LF), in pieces
    // of about 1 MiB: each call gives the next piece, an empty one at the
    // end. Valid while the model is not changed.
    [[nodiscard]] std::function<std::string_view()> fileInPieces() const;

    // The first cell at or after fromRow, columns 0 to 2 in each row, whose
    // text contains the needle, letter case counting. An empty needle is
    // contained nowhere.
    [[nodiscard]] std::optional<std::pair<int, int>> find(const QString& needle, int fromRow) const;

    static const std::array<QString, Columns>& headings();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    using Row = std::array<std::string, Columns>;
    // The cells of a line of the file, as views (into the file or scratch).
    struct LineCells {
        std::array<std::string_view, Columns> cells;
        std::array<std::string, Columns> scratch;
    };
    void cellsOfLine(int row, LineCells& out) const;
    [[nodiscard]] std::string_view line(int row) const;
    [[nodiscard]] bool lineCellContains(int row, std::string_view needle, int& column) const;
    void appendLine(std::string& out, int row, LineCells& scratch) const;
    void replaceText(std::shared_ptr<const std::string> text, std::vector<std::uint32_t> starts);

    // The file's bytes and where each of its lines starts.
    std::shared_ptr<const std::string> text_;
    std::vector<std::uint32_t> starts_;
    int rows_ = 0;
    // Rows the user changed, and rows added after the file's lines.
    std::map<int, Row> edited_;
    // Cells whose text has no Windows-1250 form, by (row, column).
    std::map<std::pair<int, int>, QString> unstorable_;
};

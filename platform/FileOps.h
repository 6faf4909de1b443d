#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

// Thin layer over the file operations of the operating system. Paths are
// byte strings as the operating system takes them.
namespace FileOps {

// The whole file; throws FileError "Cannot open file "<path>". <cause>".
[[nodiscard]] std::string readAll(const std::string& path);

// The whole file piece by piece, in order: piece() gets each and may stop
// the reading by returning false. False when it was stopped. Throws
// FileError as readAll.
bool readInPieces(const std::string& path, const std::function<bool(std::string_view)>& piece);

// Replaces the file's content as one step: a temporary file beside it is
// written, flushed and renamed over it, so a crash or a full disk leaves the
// old content. Temporary files of the same target left by writers that were
// killed are removed first; those of running writers stay. Throws FileError "Cannot create file "<path>". <cause>" when
// the file cannot be created (a read-only file counts: no write bit set),
// and "Stream write error" when writing fails.
void writeAtomically(const std::string& path, std::string_view bytes);

// The same, with the content given piece by piece: next() returns the next
// piece, or an empty view at the end. The pieces are written as they come,
// so the whole content never has to be in memory at once.
void writeAtomically(const std::string& path, const std::function<std::string_view()>& next);

// As writeAtomically, but the new file gets this mode whatever the old one
// had (a program copied into place), and a read-only old file is replaced too.
void replaceFile(const std::string& path, std::string_view bytes, unsigned mode);

// Creates the file with these bytes unless one of that name exists, as one
// step (written beside it, flushed, renamed without replacing); false when
// the file exists or could not be written.
[[nodiscard]] bool writeIfAbsent(const std::string& path, std::string_view bytes);

// True when the path is a file with no write permission bit for anyone.
[[nodiscard]] bool isReadOnly(const std::string& path);

// Deletes a file (not a directory); false on any failure, and for a
// read-only file (no write bit set), which it leaves alone.
[[nodiscard]] bool deleteFile(const std::string& path);

// Renames without replacing an existing target; false on any failure.
[[nodiscard]] bool renameNoReplace(const std::string& from, const std::string& to);

// Size of a file that is not a directory; empty when there is none.
[[nodiscard]] std::optional<std::int64_t> fileSize(const std::string& path);

// The operating system's description of an errno value.
[[nodiscard]] std::string describeError(int error);

} // namespace FileOps

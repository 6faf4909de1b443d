#pragma once

#include "ticker/TUstawienia.h"

#include <optional>
#include <string>
#include <vector>

// What the settings dialog needs of the strip whose settings it edits: the
// record and the category list its controls are filled from, and what OK
// means, at that level. The main window implements it; how the strip is
// timed, drawn and saved stays the window's business.
class StripControl {
public:
    [[nodiscard]] virtual const TUstawienia& settings() const = 0;
    // Every category of the loaded file, the all-categories marker first;
    // absent until a load has read the file.
    [[nodiscard]] virtual const std::optional<std::vector<std::string>>& categories() const = 0;
    // Puts the record in force: the strip's interval, the autostart entry
    // (made when wanted, deleted otherwise, on every call) and the settings
    // file. A failure shows its box and the rest goes on.
    virtual void applySettings(const TUstawienia& changed) = 0;
    // Loads the word list again for the category in force and wipes the
    // old texts off the strip.
    virtual void reloadWords() = 0;

protected:
    StripControl() = default;
    StripControl(const StripControl&) = default;
    StripControl& operator=(const StripControl&) = default;
    ~StripControl() = default;
};

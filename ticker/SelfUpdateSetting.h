#pragma once

// Whether this build offers the online self-update (the build setting
// SLOWNIK_SELF_UPDATE). Distributions that update the program through their
// package manager switch it off. Defined alone in its own library, so that a
// test can link the main window with its own answer.
[[nodiscard]] bool selfUpdateBuiltIn();

#pragma once

#include <string>

// Each user's own application folder, made from the installed master copy.
//
// The program keeps its settings and dictionary beside itself and its
// self-update replaces its own file, so it cannot run from a read-only
// installation. The launcher gives every user a copy to run instead and keeps
// it in step with the installation: programs older than the installed ones
// are replaced and the installed dictionary is merged into the user's as the
// online update merges a downloaded one. The user's slownik.txt, konfig.cfg
// and slownik.bak are never overwritten, and a program newer than the
// installed one (brought by a self-update) is kept. It starts nothing.
class UserFolder final {
public:
    struct Refresh {
        bool made = false;              // the folder did not exist
        bool programsReplaced = false;  // slownik and update copied from the master
        bool dictionaryMerged = false;  // the master's lines merged into the user's slownik.txt
    };

    // $XDG_DATA_HOME/slownik/ (~/.local/share/slownik/ when the variable is
    // unset or not an absolute path), with a trailing "/".
    [[nodiscard]] static std::string location();

    // Brings the folder user (trailing "/") up to the master copy (a folder
    // with slownik, update and slownik.txt, trailing "/"). Two launchers at
    // once take turns. Throws FileError when a step fails; what was done
    // before stays, and the next start carries on from there.
    static Refresh refresh(const std::string& master, const std::string& user);
};

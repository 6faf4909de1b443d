#pragma once

#include <string>

// A shared library opened by its soname when it is first needed, for code
// that only the online update runs: the strip does not carry it (and what
// it pulls in) from start-up on. It stays loaded until the process ends,
// as libraries with global state expect.
class SharedLibrary final {
public:
    // Throws std::runtime_error naming the library when it cannot be loaded.
    explicit SharedLibrary(const char* soname);
    SharedLibrary(const SharedLibrary&) = delete;
    SharedLibrary& operator=(const SharedLibrary&) = delete;
    ~SharedLibrary() = default;

    // The function of that name as a pointer of the declared type (taken
    // from the library's own header); throws std::runtime_error when the
    // library does not have it.
    template <typename Function>
    [[nodiscard]] Function function(const char* name) const
    {
        return reinterpret_cast<Function>(address(name));
    }

private:
    [[nodiscard]] void* address(const char* name) const;

    std::string soname_;
    void* handle_;
};

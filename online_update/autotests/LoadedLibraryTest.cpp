/*
 * Checks that each library the update opens at run time fails with a std::runtime_error naming
 * both the library and the missing function, and that the real libraries resolve. Each row's
 * closure constructs a loader that must throw, and the error text is searched for the row's two
 * strings.
 */
#include "online_update/LibCurl.h"
#include "online_update/manifest/LibCrypto.h"
#include "online_update/manifest/SharedLibrary.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

namespace {

struct Missing {
    const char* name;
    std::function<void()> load;
    std::string library;
    std::string function;
};

class LoadedLibraryTest : public ::testing::TestWithParam<Missing> {};

// What the update reports when a library it opens at run time is not there
// or is not the one it expects: the library and the function by name.
TEST_P(LoadedLibraryTest, NamesWhatIsMissing)
{
    const Missing& missing = GetParam();
    try {
        missing.load();
        // Reaching this line means the constructor did not throw, which fails the row.
        FAIL() << "loaded";
    } catch (const std::runtime_error& error) {
        const std::string text = error.what();
        EXPECT_NE(text.find(missing.library), std::string::npos) << text;
        EXPECT_NE(text.find(missing.function), std::string::npos) << text;
    }
}

// In NoLibrary the function field holds the phrase expected for a file that cannot be opened. The
// curl row loads LibCrypto::Soname, so its message must name libcrypto.so.3.
INSTANTIATE_TEST_SUITE_P(
    Libraries, LoadedLibraryTest,
    ::testing::Values(Missing{"NoLibrary", [] { SharedLibrary library("libslownik-nowhere.so.1"); },
                              "libslownik-nowhere.so.1", "cannot be loaded"},
                      Missing{"CryptoFromAnotherLibrary", [] { LibCrypto crypto("libc.so.6"); }, "libc.so.6",
                              "EVP_MD_CTX_new"},
                      Missing{"CurlFromAnotherLibrary", [] { LibCurl curl(LibCrypto::Soname); }, "libcrypto.so.3",
                              "curl_global_init"}),
    [](const ::testing::TestParamInfo<Missing>& info) { return std::string(info.param.name); });

TEST(LoadedLibrary, ResolvesTheFunctionsOfTheRealLibraries)
{
    const LibCurl& curl = LibCurl::get();
    EXPECT_STREQ(curl.easy_strerror(CURLE_OK), "No error");
    const LibCrypto& crypto = LibCrypto::get();
    // get hands out one shared instance, so a second call yields the same address.
    EXPECT_EQ(&LibCrypto::get(), &crypto);
    EXPECT_NE(crypto.sha256(), nullptr);
}

} // namespace

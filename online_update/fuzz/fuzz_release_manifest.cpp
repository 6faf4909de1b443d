// Any bytes offered as a release manifest are read without harm: either
// refused with invalid_argument, or accepted exactly when they are the one
// text that the manifest they describe is written as, so that no two texts
// (which a signature could tell apart) mean the same release.
#include "fuzz/MemoryFile.h"
#include "online_update/manifest/ReleaseManifest.h"

#include <cstdint>
#include <stdexcept>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        const ReleaseManifest manifest = ReleaseManifest::parse(text);
        require(manifest.format() == text);
        require(size <= ReleaseManifest::MaxBytes);
        require(manifest.program.name == ReleaseManifest::ProgramName);
        require(manifest.dictionary.name == ReleaseManifest::DictionaryName);
        require(manifest.program.sha256.size() == 64 && manifest.dictionary.sha256.size() == 64);
    } catch (const std::invalid_argument&) {
    }
    return 0;
}

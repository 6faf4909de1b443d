#include "platform/ReleaseNote.h"

// This build's release number in the program file itself (see ReleaseNote).
namespace {
[[gnu::used, gnu::section(".note.slownik.release"), gnu::aligned(4)]] const ReleaseNote::Layout releaseNote{
    .releaseLow = static_cast<std::uint32_t>(SLOWNIK_RELEASE),
    .releaseHigh = static_cast<std::uint32_t>(std::uint64_t{SLOWNIK_RELEASE} >> 32)};
}

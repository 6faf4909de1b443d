#include "ReleaseNote.h"

// This build's release number in the program file itself (see ReleaseNote).
namespace {
[[gnu::used, gnu::section(".note.slownik.release"), gnu::aligned(4)]] const ReleaseNote::Layout releaseNote{
    .release = SLOWNIK_RELEASE};
}

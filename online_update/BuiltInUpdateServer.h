#pragma once

#include "online_update/UpdateServer.h"

// The update server, signer key and release this build was configured with
// (SLOWNIK_UPDATE_URL, SLOWNIK_UPDATE_KEY, SLOWNIK_RELEASE); never read at
// run time.
class BuiltInUpdateServer final {
public:
    [[nodiscard]] static UpdateServer get();
};

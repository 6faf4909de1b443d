#include "online_update/BuiltInUpdateServer.h"

UpdateServer BuiltInUpdateServer::get()
{
    // https is checked against the system's certificate store.
    return UpdateServer{SLOWNIK_UPDATE_URL, SLOWNIK_UPDATE_KEY, SLOWNIK_RELEASE};
}

#include "BuiltInUpdateServer.h"

#ifndef SLOWNIK_TRUSTED_CA_HEADER
#define SLOWNIK_TRUSTED_CA ""
#else
#include SLOWNIK_TRUSTED_CA_HEADER
#endif

UpdateServer BuiltInUpdateServer::get()
{
    return UpdateServer{SLOWNIK_UPDATE_URL, SLOWNIK_UPDATE_KEY, SLOWNIK_RELEASE, SLOWNIK_TRUSTED_CA};
}

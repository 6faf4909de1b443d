/*
 * Builds every update URL by appending a fixed file name or the version-check query to baseUrl, so
 * baseUrl needs its trailing "/"; the signature URL is the manifest URL plus ".sig".
 */
#include "online_update/UpdateServer.h"

std::string UpdateServer::versionCheckUrl(const std::string& programSize, const std::string& dictionarySize) const
{
    // The sizes are decimal digits or empty: nothing to escape.
    return baseUrl + "sprawdz.php?exe=" + programSize + "&txt=" + dictionarySize;
}

std::string UpdateServer::manifestUrl() const
{
    return baseUrl + "slownik.manifest";
}

std::string UpdateServer::manifestSignatureUrl() const
{
    return manifestUrl() + ".sig";
}

std::string UpdateServer::dictionaryUrl() const
{
    return baseUrl + "slownik.txt";
}

std::string UpdateServer::programUrl() const
{
    return baseUrl + "slownik.exe";
}

std::string UpdateServer::manualDownloadUrl() const
{
    return baseUrl;
}

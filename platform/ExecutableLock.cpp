/*
 * Holds AppFiles::lockAsRunning's descriptor for the object's lifetime; a negative one is never
 * closed.
 */
#include "platform/ExecutableLock.h"

#include "platform/AppFiles.h"

#include <unistd.h>

ExecutableLock::ExecutableLock(const std::string& path) : fd_(AppFiles::lockAsRunning(path))
{
}

ExecutableLock::~ExecutableLock()
{
    if (fd_ >= 0)
        ::close(fd_);
}

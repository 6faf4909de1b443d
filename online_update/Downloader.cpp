/*
 * Downloads a URL into a file or a string through a loaded libcurl, driving one easy handle
 * through a multi handle that the object keeps between requests. download and fetch each fill a
 * Transfer with a byte cap and a sink, then perform resets and configures the easy handle, runs
 * the multi loop and turns the outcome into a DownloadError. receiveBody and reportProgress are
 * libcurl callbacks that reach the same Transfer through their user pointer and record why they
 * stopped, since they can only return codes. A file download goes into a PartFile beside the
 * target, renamed over it only when completeAs succeeds.
 */
#include "online_update/Downloader.h"

#include "online_update/DownloadError.h"
#include "online_update/LibCurl.h"
#include "platform/FileOps.h"

#include <curl/curl.h>

#include <cerrno>
#include <cstdlib>
#include <exception>
#include <fcntl.h>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

// Per-request state shared by perform and both callbacks; it lives on the caller's stack for one
// perform, and its flags tell perform afterwards which cause ended the transfer.
struct Downloader::Transfer {
    Downloader* self = nullptr;
    // Null means no progress callback is installed, and the quiet-request timeout bounds the
    // request instead.
    const ProgressHandler* progress = nullptr;
    std::uint64_t maxBytes = 0;
    // Running total of body bytes seen, including the chunk being judged, compared against
    // maxBytes before that chunk reaches the sink.
    std::uint64_t received = 0;
    bool tooLarge = false;
    bool writeFailed = false;
    std::exception_ptr handlerError;
    std::function<bool(const char*, std::size_t)> sink;
};

namespace {

CURL* handleOf(void* curl)
{
    return static_cast<CURL*>(curl);
}

CURLM* multiOf(void* multi)
{
    return static_cast<CURLM*>(multi);
}

// While a server sends nothing, the transfer is looked at (and the progress
// handler, which serves window events, is run) this often; libcurl's own
// loop would wait up to a second.
constexpr int kPollMilliseconds = 50;

// libcurl is loaded by the first download; a missing library or function
// fails that download like any other cause.
const LibCurl& initialiseLibraryOnce()
{
    const LibCurl* api = nullptr;
    try {
        api = &LibCurl::get();
    } catch (const std::runtime_error& error) {
        throw DownloadError(std::string("The download service cannot be started: ") + error.what());
    }
    // A function-local static, so global_init runs once, on the first call that gets past
    // LibCurl::get; a failed global_init stays failed for every later call, while a failed load
    // throws before this line and is tried again next time.
    static const bool ready = api->global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    if (!ready)
        throw DownloadError("The download service cannot be started");
    return *api;
}

// libcurl write callback: returning fewer bytes than given makes libcurl end the transfer with a
// write error, so the real cause goes into the flags. With maxBytes 100 and chunks of 60 and 50,
// received becomes 110 on the second chunk, which is then not written at all.
std::size_t receiveBody(char* data, std::size_t size, std::size_t count, void* user)
{
    auto& transfer = *static_cast<Downloader::Transfer*>(user);
    const std::size_t bytes = size * count;
    transfer.received += bytes;
    if (transfer.received > transfer.maxBytes) {
        transfer.tooLarge = true;
        return 0;
    }
    if (!transfer.sink(data, bytes)) {
        transfer.writeFailed = true;
        return 0;
    }
    return bytes;
}

// Installed only when transfer.progress is set, so the dereference always has a handler; a nonzero
// return makes libcurl end the transfer with CURLE_ABORTED_BY_CALLBACK.
int reportProgress(void* user, curl_off_t expected, curl_off_t soFar, curl_off_t, curl_off_t)
{
    auto& transfer = *static_cast<Downloader::Transfer*>(user);
    bool cancel = false;
    try {
        (*transfer.progress)(*transfer.self, static_cast<std::uint32_t>(soFar), static_cast<std::uint32_t>(expected),
                             cancel);
    } catch (...) {
        // Nothing may unwind through libcurl: the error is raised once it has returned.
        transfer.handlerError = std::current_exception();
        return 1;
    }
    return cancel ? 1 : 0;
}

// write may store fewer bytes than asked, so it loops until all are written; EINTR retries, any
// other error returns false, which receiveBody turns into writeFailed.
bool writeFully(int fd, const char* data, std::size_t size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// A replaced regular file keeps its permission bits, special bits included; otherwise the mode is
// what creating with 0666 would give, e.g. umask 022 gives 0644. umask can only be read by setting
// it, hence the set to 0 and the immediate restore.
mode_t newFileMode(const std::string& target)
{
    struct stat old {};
    if (::stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode))
        return old.st_mode & 07777;
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// The partly received file beside the target; removed unless it was completed.
class PartFile {
public:
    // mkostemp fills in the XXXXXX of path_ in place and creates the file with mode 0600; beside
    // the target it stays on the target's filesystem, which rename needs.
    explicit PartFile(const std::string& target) : path_(target + ".XXXXXX")
    {
        fd_ = ::mkostemp(path_.data(), O_CLOEXEC);
        if (fd_ < 0)
            throw DownloadError("Cannot create file \"" + target + "\". " + FileOps::describeError(errno));
    }
    PartFile(const PartFile&) = delete;
    PartFile& operator=(const PartFile&) = delete;
    // Runs on every exit from download, so any throw on the way, from the transfer, the mode,
    // fsync or the check, removes the part file.
    ~PartFile()
    {
        if (fd_ >= 0)
            ::close(fd_);
        if (!completed_)
            ::unlink(path_.c_str());
    }
    [[nodiscard]] int fd() const { return fd_; }

    // fd_ is cleared before anything can throw, so the destructor never closes the descriptor a
    // second time; a close failure counts as a write error too. The check sees the closed, synced
    // file, and if it throws, completed_ stays false and the destructor unlinks it.
    void completeAs(const std::string& target, const Downloader::Check& check)
    {
        const int fd = fd_;
        fd_ = -1;
        const bool written = ::fchmod(fd, newFileMode(target)) == 0 && ::fsync(fd) == 0;
        if (::close(fd) != 0 || !written)
            throw DownloadError("Stream write error");
        if (check)
            check(path_);
        if (::rename(path_.c_str(), target.c_str()) != 0)
            throw DownloadError("Cannot create file \"" + target + "\". " + FileOps::describeError(errno));
        completed_ = true;
    }

private:
    std::string path_;
    int fd_ = -1;
    bool completed_ = false;
};

} // namespace

Downloader::Downloader() : Downloader(Limits{}) {}

// When either handle is missing, both are released here because a destructor does not run for a
// constructor that throws.
Downloader::Downloader(const Limits& limits, std::string trustedCaPem)
    : api_(&initialiseLibraryOnce()), curl_(api_->easy_init()), multi_(api_->multi_init()), limits_(limits),
      trustedCaPem_(std::move(trustedCaPem))
{
    if (!curl_ || !multi_) {
        api_->multi_cleanup(multiOf(multi_));
        api_->easy_cleanup(handleOf(curl_));
        throw DownloadError("The download service cannot be started");
    }
}

Downloader::~Downloader()
{
    api_->multi_cleanup(multiOf(multi_));
    api_->easy_cleanup(handleOf(curl_));
}

// Order: read-only test, part file, transfer, then completeAs; anything thrown before completeAs
// leaves the target untouched.
void Downloader::download(const std::string& url, const std::string& target, const ProgressHandler& progress,
                          std::uint64_t maxBytes, const Check& check)
{
    // A file without write permission is not replaced, as by every other writer of ours.
    if (FileOps::isReadOnly(target))
        throw DownloadError("Cannot create file \"" + target + "\". " + FileOps::describeError(EACCES));
    PartFile part(target);
    Transfer transfer;
    // Zero means the limits' cap: with default limits, 0 gives 64 MiB.
    transfer.maxBytes = maxBytes ? maxBytes : limits_.maxFileBytes;
    // An empty handler is stored as null, so perform installs no progress callback.
    transfer.progress = progress ? &progress : nullptr;
    const int fd = part.fd();
    // The descriptor is captured by value; it stays open while part lives, which covers the whole
    // perform.
    transfer.sink = [fd](const char* data, std::size_t size) { return writeFully(fd, data, size); };
    perform(url, transfer);
    part.completeAs(target, check);
}

// maxBytes is used as given, and with no progress handler the request is bounded by
// quietRequestSeconds.
std::string Downloader::fetch(const std::string& url, std::uint64_t maxBytes)
{
    std::string body;
    Transfer transfer;
    transfer.maxBytes = maxBytes;
    transfer.sink = [&body](const char* data, std::size_t size) {
        body.append(data, size);
        return true;
    };
    perform(url, transfer);
    return body;
}

void Downloader::perform(const std::string& url, Transfer& transfer)
{
    const LibCurl& api = *api_;
    CURL* curl = handleOf(curl_);
    // Options of an earlier request must not carry over; the connection cache does.
    api.easy_reset(curl);
    transfer.self = this;
    // libcurl writes its own message for a failure here; it is read only when no recorded cause
    // applies.
    char errorText[CURL_ERROR_SIZE] = {};
    api.easy_setopt(curl, CURLOPT_URL, url.c_str());
    api.easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
    // Keeps libcurl from using signals for its timeouts.
    api.easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    api.easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    // What was asked for over TLS must not fall back to plain text.
    const bool secure = url.starts_with("https://");
    // Plain http may still be redirected to https, never the other way round.
    api.easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, secure ? "https" : "http,https");
    if (!trustedCaPem_.empty()) {
        // With CURL_BLOB_COPY libcurl copies the bytes, so the local struct may go out of scope
        // after the call.
        curl_blob authorities{trustedCaPem_.data(), trustedCaPem_.size(), CURL_BLOB_COPY};
        api.easy_setopt(curl, CURLOPT_CAINFO_BLOB, &authorities);
    }
    api.easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    api.easy_setopt(curl, CURLOPT_MAXREDIRS, limits_.maxRedirects);
    // An empty proxy string makes libcurl use no proxy, even one named in the environment.
    api.easy_setopt(curl, CURLOPT_PROXY, "");
    // An HTTP status of 400 or above fails the transfer without delivering the error page's body.
    api.easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
    api.easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, limits_.connectTimeoutSeconds);
    api.easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, limits_.lowSpeedBytesPerSecond);
    api.easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, limits_.lowSpeedSeconds);
    // Rejects a reply whose announced length is too large before any byte arrives; receiveBody
    // covers a reply without a length.
    api.easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(transfer.maxBytes));
    api.easy_setopt(curl, CURLOPT_WRITEFUNCTION, &receiveBody);
    api.easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
    if (transfer.progress) {
        api.easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
        api.easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &reportProgress);
        api.easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer);
    } else {
        api.easy_setopt(curl, CURLOPT_NOPROGRESS, 1L);
        api.easy_setopt(curl, CURLOPT_TIMEOUT, limits_.quietRequestSeconds);
    }

    CURLM* multi = multiOf(multi_);
    // Stays CURLE_FAILED_INIT if the handle cannot be added or the loop breaks before libcurl
    // reports the transfer done.
    CURLcode result = CURLE_FAILED_INIT;
    if (api.multi_add_handle(multi, curl) == CURLM_OK) {
        int running = 1;
        while (running) {
            // running drops to 0 when the transfer has ended; poll waits at most
            // kPollMilliseconds, or less when the socket has activity.
            if (api.multi_perform(multi, &running) != CURLM_OK)
                break;
            if (running && api.multi_poll(multi, nullptr, 0, kPollMilliseconds, nullptr) != CURLM_OK)
                break;
        }
        int left = 0;
        // Drains every queued message; only a DONE for this easy handle carries the result.
        while (const CURLMsg* message = api.multi_info_read(multi, &left)) {
            if (message->msg == CURLMSG_DONE && message->easy_handle == curl)
                result = message->data.result;
        }
        // The handle must leave the multi handle before the next request can reset and add it
        // again.
        api.multi_remove_handle(multi, curl);
    }
    // The error buffer lives on this stack frame only.
    api.easy_setopt(curl, CURLOPT_ERRORBUFFER, nullptr);
    // A handler exception wins over the result code, which would only say the callback aborted.
    if (transfer.handlerError)
        std::rethrow_exception(transfer.handlerError);
    if (result == CURLE_OK)
        return;
    std::string cause;
    // tooLarge is tested before writeFailed because both make receiveBody return 0, which libcurl
    // reports as the same write error.
    if (transfer.tooLarge || result == CURLE_FILESIZE_EXCEEDED)
        cause = "the reply is larger than allowed";
    else if (transfer.writeFailed)
        cause = "Stream write error";
    else if (result == CURLE_ABORTED_BY_CALLBACK)
        cause = "cancelled";
    else
        cause = errorText[0] ? errorText : api.easy_strerror(result);
    throw DownloadError("Download of " + url + " failed: " + cause);
}

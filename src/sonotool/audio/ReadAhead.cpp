#include "sonotool/audio/ReadAhead.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <system_error>
#include <unistd.h>
#include <utility>

std::size_t TReadAhead::DepthFromEnvironment()
{
    const char* text = std::getenv("TRACKLORE_READ_AHEAD");
    if (!text || !*text)
        return DefaultDepth;
    std::size_t depth = 0;
    const char* end = text + std::strlen(text);
    const auto [at, error] = std::from_chars(text, end, depth);
    if (error != std::errc() || at != end || depth > 4096)
        return DefaultDepth;
    return depth;
}

TReadAhead::TReadAhead(std::size_t depth, unsigned threads) : depth_(depth), threadCount_(std::max(1u, threads)) {}

TReadAhead::~TReadAhead()
{
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        plans_.clear();
    }
    wake_.notify_all();
    for (std::thread& thread : threads_)
        thread.join();
}

TReadAhead::TPlan TReadAhead::Plan(std::size_t count, std::function<std::string(std::size_t)> nameOf)
{
    auto state = std::make_shared<TPlanState>();
    state->Count = count;
    state->NameOf = std::move(nameOf);
    state->Next = 1;  // the loop reads the first name at once
    if (depth_ == 0 || count < 2)
        return TPlan(nullptr, std::move(state));  // one file gains nothing
    {
        std::lock_guard lock(mutex_);
        plans_.push_back(state);
        // Threads that cannot start leave the reading as it was.
        try {
            while (threads_.size() < threadCount_)
                threads_.emplace_back([this] { Work(); });
        } catch (const std::system_error&) {
            if (threads_.empty()) {
                plans_.pop_back();
                return TPlan(nullptr, std::move(state));
            }
        }
    }
    wake_.notify_all();
    return TPlan(this, std::move(state));
}

TReadAhead::TPlan::TPlan(TPlan&& other) noexcept
    : owner_(std::exchange(other.owner_, nullptr)), state_(std::move(other.state_))
{
}

TReadAhead::TPlan::~TPlan()
{
    if (owner_)
        owner_->End(state_);
}

void TReadAhead::TPlan::Reached(std::size_t index)
{
    if (!owner_)
        return;
    {
        std::lock_guard lock(owner_->mutex_);
        state_->Reached = index;
        // A name the reader has passed is not worth fetching any more.
        state_->Next = std::max(state_->Next, index + 1);
        if (!owner_->HasWork())
            return;
    }
    // A name has come into the window.
    owner_->wake_.notify_one();
}

void TReadAhead::End(const std::shared_ptr<TPlanState>& state)
{
    {
        std::lock_guard lock(mutex_);
        std::erase(plans_, state);
    }
    // The plan below, if any, goes on.
    wake_.notify_all();
}

std::size_t TReadAhead::Fetched() const
{
    std::lock_guard lock(mutex_);
    return fetched_;
}

bool TReadAhead::HasWork() const
{
    if (plans_.empty())
        return false;
    const TPlanState& plan = *plans_.back();
    return plan.Next < plan.Count && plan.Next <= plan.Reached + depth_;
}

void TReadAhead::Work()
{
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || HasWork(); });
        if (stopping_)
            return;
        // The name is taken under the lock: what NameOf reads may go as
        // soon as its plan has ended.
        const std::shared_ptr<TPlanState> plan = plans_.back();
        const std::string name = plan->NameOf(plan->Next);
        // Where the files are in the cache already (a second run), fetching
        // only costs: after a run of such files only every ProbeStride-th
        // is looked at, until one is not there.
        plan->Next += plan->CachedRun >= CachedRunToProbe ? ProbeStride : 1;
        lock.unlock();
        const bool cached = Fetch(name);
        lock.lock();
        plan->CachedRun = cached ? plan->CachedRun + 1 : 0;
        ++fetched_;
    }
}

namespace {
// The size of the ID3v2 tag at the start of head with its header, or 0.
std::int64_t ID3v2TagSize(const unsigned char* head, std::size_t n)
{
    if (n < 10 || std::memcmp(head, "ID3", 3) != 0)
        return 0;
    std::int64_t size = 0;
    for (int i = 6; i < 10; ++i) {
        if (head[i] & 0x80)
            return 0;
        size = (size << 7) | head[i];
    }
    return size + 10;
}
} // namespace

bool TReadAhead::Fetch(const std::string& name)
{
    // Opened as the reader opens it (a pipe does not block); only a regular
    // file is read.
    const int fd = ::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return false;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size <= 0) {
        ::close(fd);
        return false;
    }
    const std::int64_t size = info.st_size;
    // A file whose start is in the cache was read before: nothing to ask.
    unsigned char head[10];
    iovec probe{head, sizeof head};
    if (::preadv2(fd, &probe, 1, 0, RWF_NOWAIT) > 0) {
        ::close(fd);
        return true;
    }
    // The requests are queued, not waited for; only the tag's header is
    // awaited, to learn how far the reader will read.
    ::posix_fadvise(fd, 0, static_cast<off_t>(std::min(size, HeadBytes)), POSIX_FADV_WILLNEED);
    if (size > HeadBytes) {
        const std::int64_t tailStart = std::max(HeadBytes, size - TailBytes);
        ::posix_fadvise(fd, static_cast<off_t>(tailStart), static_cast<off_t>(size - tailStart), POSIX_FADV_WILLNEED);
        const ssize_t got = ::pread(fd, head, sizeof head, 0);
        const std::int64_t tag = got > 0 ? ID3v2TagSize(head, static_cast<std::size_t>(got)) : 0;
        // Behind a large tag the audio starts later; the reader looks there.
        const std::int64_t end = std::min({size, tag + HeadBytes, MaxTagBytes});
        if (end > HeadBytes)
            ::posix_fadvise(fd, static_cast<off_t>(HeadBytes), static_cast<off_t>(end - HeadBytes),
                            POSIX_FADV_WILLNEED);
    }
    ::close(fd);
    return false;
}

// Fetching files into the system's cache ahead of the reader. While one file
// is read, a few threads ask the system for the head and the tail of the
// next ones, so that a cold disk or a network share serves many requests at
// once instead of one round trip per file. Nothing is read into the program:
// the reader's own reads, one file after another in list order as before,
// find the bytes in the cache or already on their way.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class TReadAhead {
public:
    // Bytes asked for at the start of a file (more behind an ID3v2 tag
    // that is larger) and at its end.
    static constexpr std::int64_t HeadBytes = 64 * 1024;
    static constexpr std::int64_t TailBytes = 16 * 1024;
    // The most bytes of an ID3v2 tag asked for beyond the head.
    static constexpr std::int64_t MaxTagBytes = 4 * 1024 * 1024;
    static constexpr unsigned DefaultThreads = 16;
    static constexpr std::size_t DefaultDepth = 128;
    // After this many files in a row found in the cache, only every
    // ProbeStride-th file is looked at, until one is not there.
    static constexpr std::size_t CachedRunToProbe = 16;
    static constexpr std::size_t ProbeStride = 16;

    // depth files at most are fetched past the one being read; 0 fetches
    // nothing. The threads start with the first plan of two files or more.
    explicit TReadAhead(std::size_t depth = DepthFromEnvironment(), unsigned threads = DefaultThreads);
    // Stops the threads; fetches under way end first (they take no longer
    // than a read of the file's head).
    ~TReadAhead();
    TReadAhead(const TReadAhead&) = delete;
    TReadAhead& operator=(const TReadAhead&) = delete;

    // TRACKLORE_READ_AHEAD when it holds a number from 0 to 4096 (0 turns
    // fetching off), else DefaultDepth.
    static std::size_t DepthFromEnvironment();

private:
    struct TPlanState {
        std::size_t Count = 0;
        std::function<std::string(std::size_t)> NameOf;
        std::size_t Next = 0;     // the next name to fetch
        std::size_t Reached = 0;  // the name being read
        std::size_t CachedRun = 0;  // files in a row found in the cache
    };

public:
    // The files a loop is about to read, in its order: count names, which
    // nameOf gives by index (called from the fetching threads while the
    // plan lasts, one call at a time, so it may read what the loop does
    // not change). Plans nest (a
    // playlist met in a list of inputs): the newest is served; when it ends,
    // the one before goes on.
    class TPlan {
    public:
        TPlan() = default;
        TPlan(TPlan&& other) noexcept;
        TPlan& operator=(TPlan&&) = delete;
        // Ends the plan: names not fetched yet are dropped.
        ~TPlan();
        // The reader has come to the name of index.
        void Reached(std::size_t index);

    private:
        friend class TReadAhead;
        TPlan(TReadAhead* owner, std::shared_ptr<TPlanState> state) : owner_(owner), state_(std::move(state)) {}
        TReadAhead* owner_ = nullptr;
        std::shared_ptr<TPlanState> state_;
    };
    [[nodiscard]] TPlan Plan(std::size_t count, std::function<std::string(std::size_t)> nameOf);

    // How many files have been fetched (for tests).
    std::size_t Fetched() const;

    // Asks the system for the parts of the file that the reader reads:
    // nothing for a name that is no regular file. True when the file's
    // start was in the cache already (nothing was asked).
    static bool Fetch(const std::string& name);

private:
    bool HasWork() const;
    void Work();
    void End(const std::shared_ptr<TPlanState>& state);

    const std::size_t depth_;
    const unsigned threadCount_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::vector<std::shared_ptr<TPlanState>> plans_;
    std::vector<std::thread> threads_;
    std::size_t fetched_ = 0;
    bool stopping_ = false;
};

/*
 * Makes objects through a stored creator and keeps two library-wide tallies, live served objects
 * and server locks. CreateInstance files a weak reference to each new object in a shared list,
 * which ServedCount prunes and adds to the number of live factories. Locks sit in their own atomic
 * counter, apart from the mutex-guarded list.
 */
#include "velmora/com/ClassFactory.h"

#include <atomic>
#include <mutex>
#include <vector>
#include <utility>

#include "velmora/runtime/Error.h"

namespace velmora::com {

namespace {
std::atomic<std::int64_t> serverLocks{0};

// The objects the factories made, as weak references; expired entries are dropped as the list is
// walked.
std::mutex servedMutex;
std::vector<std::weak_ptr<runtime::Object>> served;
}

ClassFactory::ClassFactory(std::string progId, Creator creator)
    : progId_(std::move(progId)), creator_(std::move(creator)) {
    if (!creator_)
        throw runtime::Error::Runtime(runtime::err::InvalidProcedureCall,
                                      "ClassFactory: no creator for " + progId_);
    // Counted after the check: a throwing constructor runs no destructor, so an earlier increment
    // would never be undone.
    factories_.fetch_add(1, std::memory_order_relaxed);
}

ClassFactory::~ClassFactory() { factories_.fetch_sub(1, std::memory_order_relaxed); }

runtime::ObjectPtr ClassFactory::CreateInstance() const {
    // Runs before the mutex is taken, so a constructor that itself uses a factory cannot deadlock
    // on it.
    runtime::ObjectPtr object = creator_();
    if (!object)
        throw runtime::Error::Runtime(429, progId_);
    std::lock_guard<std::mutex> lock(servedMutex);
    std::erase_if(served, [](const std::weak_ptr<runtime::Object>& w) { return w.expired(); });
    served.push_back(object);
    return object;
}

std::string ClassFactory::ProgId() const { return progId_; }

void ClassFactory::LockServer(bool lock) {
    if (lock) {
        serverLocks.fetch_add(1, std::memory_order_relaxed);
        return;
    }
    // Test and decrement form one atomic step: if two threads release the last lock, the loser's
    // exchange reloads held as 0 and raises the error instead of storing -1.
    std::int64_t held = serverLocks.load(std::memory_order_relaxed);
    do {
        if (held <= 0)
            throw runtime::Error::Runtime(runtime::err::InvalidProcedureCall,
                                          "ClassFactory.LockServer: no server lock is held (" + progId_ + ")");
    } while (!serverLocks.compare_exchange_weak(held, held - 1, std::memory_order_relaxed));
}

std::int64_t ClassFactory::ServedCount() {
    std::lock_guard<std::mutex> lock(servedMutex);
    std::erase_if(served, [](const std::weak_ptr<runtime::Object>& w) { return w.expired(); });
    return factories_.load(std::memory_order_relaxed) + static_cast<std::int64_t>(served.size());
}

std::int64_t ClassFactory::LockCount() noexcept { return serverLocks.load(std::memory_order_relaxed); }

} // namespace velmora::com

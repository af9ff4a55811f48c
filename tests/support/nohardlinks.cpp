/*
 * Defines link() for the whole executable and makes it fail with EPERM while at least one
 * NoHardLinks lives, counting the refusals.
 */
#include "nohardlinks.h"

#include <atomic>
#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

namespace {

std::atomic<int> refusing{0};
std::atomic<int> refusals{0};

} // namespace

NoHardLinks::NoHardLinks()
{
    ++refusing;
    // The count is shared, so each new object starts it again, for one that already lives too.
    refusals = 0;
}

NoHardLinks::~NoHardLinks()
{
    --refusing;
}

int NoHardLinks::refused() const
{
    return refusals;
}

extern "C" int link(const char *from, const char *to) __THROW
{
    if (refusing > 0) {
        ++refusals;
        errno = EPERM;
        return -1;
    }
    // linkat() with these arguments does what link() does, without calling back into this
    // definition.
    return ::linkat(AT_FDCWD, from, AT_FDCWD, to, 0);
}

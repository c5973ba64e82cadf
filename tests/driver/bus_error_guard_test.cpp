/*
 * Maps a three-page file, cuts it short, and checks that RunCatchingBusErrors returns false when
 * its body touches a page with no file behind it, and true otherwise. The failing call is
 * repeated, first alone and then between HoldBusErrorHandler and ReleaseBusErrorHandler. After
 * both parts the SIGBUS handler must be the one found at the start.
 */
#include "bus_error_guard.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <csignal>
#include <string>

#include "test_support.h"

namespace {

struct Touch {
    // volatile keeps the compiler from dropping the read, which is what has to fault.
    const volatile char* byte;
    char seen;
};

void TouchByte(void* context) {
    auto* touch = static_cast<Touch*>(context);
    touch->seen = *touch->byte;
}

TEST(BusErrorGuard, EndsABodyThatReadsPastTheEndOfAFileCutShort) {
    TempDir dir;
    const auto page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    const std::string path = dir.File("file");
    WriteFileBytes(path, std::string(page * 3, 'x'));
    const int fd = open(path.c_str(), O_RDWR);
    ASSERT_GE(fd, 0);
    void* view = mmap(nullptr, page * 3, PROT_READ, MAP_SHARED, fd, 0);
    ASSERT_NE(view, MAP_FAILED);
    ASSERT_EQ(ftruncate(fd, static_cast<off_t>(page) + 100), 0);
    struct sigaction before {};
    sigaction(SIGBUS, nullptr, &before);

    const auto* bytes = static_cast<const char*>(view);
    // The file now ends at page + 100, so nothing backs the third page and reading it raises
    // SIGBUS.
    Touch lastPage{bytes + 2 * page, 0};
    EXPECT_FALSE(RunCatchingBusErrors(TouchByte, &lastPage));
    EXPECT_FALSE(RunCatchingBusErrors(TouchByte, &lastPage));  // and again
    // The page that holds the new end is still backed, zeros after it.
    Touch endPage{bytes + page + 200, 'x'};
    EXPECT_TRUE(RunCatchingBusErrors(TouchByte, &endPage));
    EXPECT_EQ(endPage.seen, 0);

    struct sigaction after {};
    sigaction(SIGBUS, nullptr, &after);
    EXPECT_EQ(after.sa_handler, before.sa_handler);
    sigset_t blocked;
    sigprocmask(SIG_BLOCK, nullptr, &blocked);
    // By default a signal is blocked while its handler runs, so a body ended early must not leave
    // SIGBUS blocked.
    EXPECT_EQ(sigismember(&blocked, SIGBUS), 0);

    HoldBusErrorHandler();
    EXPECT_FALSE(RunCatchingBusErrors(TouchByte, &lastPage));
    EXPECT_FALSE(RunCatchingBusErrors(TouchByte, &lastPage));
    ReleaseBusErrorHandler();
    sigaction(SIGBUS, nullptr, &after);
    EXPECT_EQ(after.sa_handler, before.sa_handler);
    munmap(view, page * 3);
    close(fd);
}

}  // namespace

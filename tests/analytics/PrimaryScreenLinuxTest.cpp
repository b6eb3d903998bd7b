// The primary screen size behind "$screen_width" / "$screen_height", read
// from a real X server (Xvfb) of a known size.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "platform/Display.h"

extern char** environ;

namespace {

// Starts Xvfb on a display number it picks itself; stops it when destroyed.
class VirtualScreen {
public:
    // Xvfb writes the display number it picked, then a newline, to the descriptor passed with
    // -displayfd. The child closes its copy of the read end, and its stderr goes to /dev/null. On
    // any failure m_display stays empty, which the test asserts on.
    VirtualScreen(const char* geometry) {
        int fds[2];
        if (pipe(fds) != 0) return;
        const std::string fd = std::to_string(fds[1]);
        char* argv[] = {const_cast<char*>("Xvfb"),      const_cast<char*>("-displayfd"), const_cast<char*>(fd.c_str()),
                        const_cast<char*>("-screen"),   const_cast<char*>("0"),          const_cast<char*>(geometry),
                        const_cast<char*>("-nolisten"), const_cast<char*>("tcp"),        nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        if (posix_spawnp(&m_pid, "Xvfb", &actions, nullptr, argv, environ) != 0) m_pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        // The parent closes its write end so that read reports end-of-file if Xvfb exits without
        // writing, rather than blocking.
        close(fds[1]);
        std::string number;
        char c = 0;
        while (m_pid > 0 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        close(fds[0]);
        // A reply of "5\n" gives ":5".
        if (!number.empty()) m_display = ":" + number;
    }
    // SIGTERM is followed by waitpid, so the child is reaped rather than left as a zombie.
    ~VirtualScreen() {
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            waitpid(m_pid, nullptr, 0);
        }
    }
    const std::string& display() const { return m_display; }

private:
    pid_t m_pid = -1;
    std::string m_display;
};

}  // namespace

TEST(PrimaryScreen, SizeOfTheDefaultScreen) {
    VirtualScreen screen("1234x567x24");
    ASSERT_FALSE(screen.display().empty()) << "Xvfb did not start";
    // Overwrites DISPLAY so that GetPrimaryScreenSize connects to this server.
    setenv("DISPLAY", screen.display().c_str(), 1);
    const platform::ScreenSize size = platform::GetPrimaryScreenSize();
    EXPECT_EQ(size.width, 1234);
    EXPECT_EQ(size.height, 567);
}

TEST(PrimaryScreen, NoDisplayGivesTheFixedDefault) {
    // An empty DISPLAY and a display number that no server uses must both give 0 by 0.
    for (const char* display : {"", ":987654"}) {
        setenv("DISPLAY", display, 1);
        const platform::ScreenSize size = platform::GetPrimaryScreenSize();
        EXPECT_EQ(size.width, 0) << display;
        EXPECT_EQ(size.height, 0) << display;
    }
    // A DISPLAY that is not set at all must also give width 0.
    unsetenv("DISPLAY");
    EXPECT_EQ(platform::GetPrimaryScreenSize().width, 0);
}

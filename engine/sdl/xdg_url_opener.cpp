#include "engine/sdl/xdg_url_opener.h"

#include <fcntl.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

namespace tw {

bool XdgUrlOpener::open(const std::string& url) {
    if (!isOpenableUrl(url)) return false;
    // Everything the children need is prepared before fork: after it only async-signal-safe
    // calls are allowed, since the audio thread may hold locks.
    char* const argv[] = {const_cast<char*>(program_.c_str()), const_cast<char*>(url.c_str()),
                          nullptr};
    pid_t child = ::fork();
    if (child < 0) return false;
    if (child == 0) {
        pid_t grandchild = ::fork();
        if (grandchild == 0) {
            ::setsid();
            // The browser must not read the game's terminal.
            int devnull = ::open("/dev/null", O_RDONLY);
            if (devnull >= 0) {
                ::dup2(devnull, STDIN_FILENO);
                ::close(devnull);
            }
            ::execvp(argv[0], argv);
            ::_exit(127);
        }
        ::_exit(grandchild < 0 ? 1 : 0);
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) return false;
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace tw

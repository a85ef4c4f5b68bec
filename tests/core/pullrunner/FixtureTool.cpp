// Prints how it was started, for the pull runner's tests: its arguments, the password variable, its
// scheduling, its folder, its open descriptors and its own command line. The first argument picks
// extra behaviour.
#include <dirent.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "lines") {
        std::fputs("\n  \r\n\tfirst\r\nsecond\nthird\rfourth\n\nlast", stdout);
        std::fputs("to stderr\n", stderr);
        return 7;
    }
    if (mode == "killed") {
        std::raise(SIGTERM);
        return 0;
    }
    if (mode == "hold") {
        // Says through the named pipe that it runs, with its process id, and then waits to be ended.
        if (std::FILE* running = std::fopen(argv[2], "w")) {
            std::fprintf(running, "%d\n", static_cast<int>(getpid()));
            std::fclose(running);
        }
        for (;;)
            pause();
    }
    for (int i = 1; i < argc; ++i)
        std::printf("arg[%d]=%s\n", i, argv[i]);
    const char* password = std::getenv("OSKELT_PASSWORD");
    std::printf("password=%s\n", password ? password : "(none)");
    // The nice value is set right after the start; give it up to two minutes (a loaded machine may take
    // long).
    int nice = getpriority(PRIO_PROCESS, 0);
    for (int i = 0; i < 12000 && nice != 19; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        nice = getpriority(PRIO_PROCESS, 0);
    }
    std::printf("nice=%d\n", nice);
    char cwd[4096];
    std::printf("cwd=%s\n", getcwd(cwd, sizeof cwd) ? cwd : "?");
    int open = 0;
    if (DIR* fds = opendir("/proc/self/fd")) {
        while (dirent* e = readdir(fds)) {
            if (e->d_name[0] != '.' && std::atoi(e->d_name) > 2 && std::atoi(e->d_name) != dirfd(fds))
                ++open;
        }
        closedir(fds);
    }
    std::printf("extra-fds=%d\n", open);
    std::ifstream cmdline("/proc/self/cmdline", std::ios::binary);
    std::string all((std::istreambuf_iterator<char>(cmdline)), std::istreambuf_iterator<char>());
    for (char& c : all) {
        if (c == '\0')
            c = ' ';
    }
    std::printf("cmdline=%s\n", all.c_str());
    return 0;
}

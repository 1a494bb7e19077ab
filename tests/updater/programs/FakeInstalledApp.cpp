// An installed application for the updater's tests. It writes "ran" beside its "bin" folder, then
// waits until SIGTERM ends it; with "--ignore-term" it ignores SIGTERM and waits until killed.
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

int main(int argc, char *argv[])
{
    const bool ignoreTerm = argc > 1 && std::strcmp(argv[1], "--ignore-term") == 0;
    if (ignoreTerm)
        std::signal(SIGTERM, SIG_IGN);
    char executable[4096] = {};
    const ssize_t length = readlink("/proc/self/exe", executable, sizeof executable - 1);
    if (length > 0) {
        std::string folder(executable, size_t(length));
        folder = folder.substr(0, folder.rfind('/'));
        folder = folder.substr(0, folder.rfind('/'));
        if (FILE *marker = std::fopen((folder + "/ran").c_str(), "w"))
            std::fclose(marker);
    }
    for (;;)
        pause();
}

// An application program that fails: with TAVRIN_TEST_APPLICATION=start it
// dies before it is ready; otherwise it reports ready (style 1) and dies at
// the first request.

#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

int main(int argc, char** argv)
{
    int fd = -1;
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--control-fd") == 0)
            fd = std::atoi(argv[i + 1]);
    }
    const char* mode = std::getenv("TAVRIN_TEST_APPLICATION");
    if (fd < 0 || (mode && std::strcmp(mode, "start") == 0))
        std::abort();
    const char ready[] = "ready 1\n";
    if (::write(fd, ready, sizeof ready - 1) < 0)
        return 1;
    char buffer[64];
    (void)!::read(fd, buffer, sizeof buffer);
    std::abort();
}

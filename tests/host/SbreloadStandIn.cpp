// Stands in for the device's restart program: records, next to itself, that
// it ran, with its arguments and the size of its environment.

#include <climits>
#include <cstdio>
#include <string>
#include <unistd.h>

extern char** environ;

int main(int argc, char** argv)
{
    char self[PATH_MAX];
    ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0)
        return 1;
    std::string record = std::string(self, size_t(length)) + ".ran";
    FILE* out = std::fopen(record.c_str(), "w");
    if (!out)
        return 1;
    for (int i = 0; i < argc; ++i)
        std::fprintf(out, "arg %s\n", argv[i]);
    size_t variables = 0;
    for (char** variable = environ; variable && *variable; ++variable)
        ++variables;
    std::fprintf(out, "environment %zu\n", variables);
    std::fclose(out);
    return 0;
}

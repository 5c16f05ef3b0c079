// A program the foundation tests start in a process of its own.
//
//   helper record FILE ARGS...      writes its arguments and the number of
//                                   its environment variables to FILE
//   helper post ROOT NAME           posts NAME to the notify centre of the device at ROOT
//   helper observe ROOT NAME FD     observes NAME, writes "ready" to FD, and exits 0
//                                   once NAME arrives on its run loop (1 after 20 s)

#include "platform/foundation/DarwinNotifyCenter.h"
#include "platform/foundation/DeviceRoot.h"
#include "platform/foundation/NSRunLoop.h"

#include <cstdio>
#include <string>
#include <unistd.h>

extern char** environ;

int main(int argc, char** argv)
{
    std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "record" && argc > 2) {
        FILE* file = fopen(argv[2], "w");
        if (!file)
            return 2;
        for (int i = 0; i < argc; ++i)
            fprintf(file, "%s\n", argv[i]);
        int variables = 0;
        for (char** variable = environ; variable && *variable; ++variable)
            ++variables;
        fprintf(file, "environment: %d\n", variables);
        fclose(file);
        return 7;
    }
    if (mode == "post" && argc == 4) {
        platform::setDeviceRoot(argv[2]);
        platform::notify::post(argv[3]);
        return 0;
    }
    if (mode == "observe" && argc == 5) {
        platform::setDeviceRoot(argv[2]);
        NSRunLoop* loop = NSRunLoop::mainRunLoop();
        bool received = false;
        platform::notify::observe(argv[3], [&](const std::string&) {
            received = NSRunLoop::isMainThread();
            loop->stop();
        });
        int readyFd = std::stoi(argv[4]);
        if (write(readyFd, "ready", 5) != 5)
            return 2;
        close(readyFd);
        loop->runUntilDate(loop->now() + 20);
        return received ? 0 : 1;
    }
    return 2;
}

/*
 * Routes named notifications between processes over per-process datagram sockets and to local
 * observers through the main run loop. observe() and setMonitor() register under the centre's
 * mutex and start a detached listener thread bound to "<pid>.sock" in the device's notify folder.
 * post() reports to the monitor, queues local delivery when the name is observed here, and sends
 * the name to every other socket in the folder. The listener and receivePending() both take names
 * through receiveOne() under receiveMutex, which checks the sender's user id and dispatches
 * monitor and observer calls to the main run loop. The centre survives fork() with a fresh state
 * in the child.
 */
#include "DarwinNotifyCenter.h"

#include "DeviceRoot.h"
#include "Dispatch.h"

#include "platform/runtime/NSObject.h"

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <new>
#include <pthread.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// Carries no state; observations are told apart by the identity of their token instances.
class NotifyObservation : public NSObject {
    RT_DECLARE_CLASS(NotifyObservation)
};

}

RT_DEFINE_CLASS_NAMED(NotifyObservation, "_NotifyObservation", NSObject::classObject()) { }

namespace platform::notify {

namespace {

constexpr const char* socketFolder = "/var/run/notify";

// Held from taking a name off the socket until it is handed to the run
// loop, so that receivePending() returns only when every name queued before
// it is on its way to the observers.
std::mutex& receiveMutex()
{
    // Allocated once and never freed, so it stays usable during exit.
    static std::mutex* const s_mutex = new std::mutex;
    return *s_mutex;
}

struct Observer {
    rt::Ref<rt::Object> token;
    std::string name;
    std::function<void(const std::string&)> callback;
};

struct Center {
    std::mutex mutex;
    std::vector<Observer> observers;
    // The listening socket of this process, where it lives, and the flag
    // that tells its thread to stop.
    int listenFd { -1 };
    std::string folder;
    std::string socketPath;
    std::shared_ptr<std::atomic<bool>> stopListening;
    // The process id that bound the socket; only that process removes the socket file at exit.
    pid_t owner { 0 };
    // One unbound sending socket, created on the first post and kept for later ones.
    int sendFd { -1 };
    // Held by shared pointer so callers copy it under the lock and call it after releasing the
    // lock.
    std::shared_ptr<std::function<void(const std::string&)>> monitor;
};

Center& center()
{
    static Center* const s_center = [] {
        auto* c = new Center;
        // A child of fork() has no listening thread: it starts afresh, and
        // must not remove its parent's socket.
        pthread_atfork(nullptr, nullptr, [] {
            Center& child = center();
            new (&child.mutex) std::mutex;
            new (&receiveMutex()) std::mutex;
            if (child.listenFd >= 0)
                close(child.listenFd);
            child.listenFd = -1;
            child.folder.clear();
            child.socketPath.clear();
            child.stopListening = nullptr;
            child.owner = 0;
        });
        atexit([] {
            Center& c = center();
            if (c.owner == getpid() && !c.socketPath.empty())
                unlink(c.socketPath.c_str());
        });
        return c;
    }();
    return *s_center;
}

// An address for a socket file. Paths too long for sockaddr_un go through
// the process's descriptor of their folder.
class SocketAddress {
public:
    SocketAddress(const std::string& folder, const std::string& file)
    {
        std::string path = folder + "/" + file;
        if (path.size() >= sizeof m_address.sun_path) {
            m_folderFd = open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
            if (m_folderFd < 0)
                return;
            path = "/proc/self/fd/" + std::to_string(m_folderFd) + "/" + file;
            if (path.size() >= sizeof m_address.sun_path)
                return;
        }
        m_address.sun_family = AF_UNIX;
        std::memcpy(m_address.sun_path, path.c_str(), path.size() + 1);
        // The length counts the terminating zero; it stays 0, making the address invalid, when no
        // form of the path fits.
        m_length = socklen_t(offsetof(sockaddr_un, sun_path) + path.size() + 1);
    }
    ~SocketAddress()
    {
        if (m_folderFd >= 0)
            close(m_folderFd);
    }
    bool isValid() const { return m_length > 0; }
    const sockaddr* address() const { return reinterpret_cast<const sockaddr*>(&m_address); }
    socklen_t length() const { return m_length; }

private:
    sockaddr_un m_address {};
    socklen_t m_length { 0 };
    int m_folderFd { -1 };
};

std::shared_ptr<std::function<void(const std::string&)>> currentMonitor()
{
    std::lock_guard lock(center().mutex);
    return center().monitor;
}

void deliver(const std::string& name)
{
    // Matching observers are copied under the lock and called outside it, so callbacks may observe
    // or cancel. Each one is checked again before its call, so one cancelled by an earlier
    // callback does not run.
    std::vector<Observer> targets;
    {
        std::lock_guard lock(center().mutex);
        for (const auto& observer : center().observers) {
            if (observer.name == name)
                targets.push_back(observer);
        }
    }
    for (const auto& target : targets) {
        bool stillObserving = false;
        {
            std::lock_guard lock(center().mutex);
            for (const auto& observer : center().observers)
                stillObserving = stillObserving || observer.token == target.token;
        }
        if (stillObserving)
            target.callback(name);
    }
}

// Takes one name off the socket without waiting and hands it to the main run
// loop. False when the socket had nothing (or failed).
bool receiveOne(int fd)
{
    // One byte more than the longest name; a longer datagram sets MSG_TRUNC.
    char buffer[maximumNameLength + 1];
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(ucred))];
    iovec io { buffer, sizeof buffer };
    msghdr message {};
    message.msg_iov = &io;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    ssize_t length = recvmsg(fd, &message, MSG_CMSG_CLOEXEC | MSG_DONTWAIT);
    // An interrupted call reports true so the caller tries again; an empty queue (EAGAIN) reports
    // false.
    if (length < 0)
        return errno == EINTR;
    // A truncated datagram is dropped but still reports true so draining goes on; a zero-length
    // one ends it.
    if (message.msg_flags & (MSG_TRUNC | MSG_CTRUNC) || length == 0)
        return length != 0;
    const ucred* credentials = nullptr;
    for (cmsghdr* header = CMSG_FIRSTHDR(&message); header; header = CMSG_NXTHDR(&message, header)) {
        if (header->cmsg_level == SOL_SOCKET && header->cmsg_type == SCM_CREDENTIALS && header->cmsg_len >= CMSG_LEN(sizeof(ucred)))
            credentials = reinterpret_cast<const ucred*>(CMSG_DATA(header));
    }
    // Only processes of the same user may post to this one.
    if (!credentials || credentials->uid != geteuid())
        return true;
    std::string name(buffer, size_t(length));
    // The name is copied into the task, and both the monitor and the observers are reached on the
    // main thread.
    platform::dispatch::async([name] {
        if (auto monitor = currentMonitor())
            (*monitor)(name);
        deliver(name);
    });
    return true;
}

void listen(int fd, std::shared_ptr<std::atomic<bool>> stop)
{
    for (;;) {
        pollfd waiting { fd, POLLIN, 0 };
        // Waits without a timeout; startListeningLocked() shuts the socket down to wake it.
        int ready = poll(&waiting, 1, -1);
        if (stop->load()) {
            // The thread closes its own descriptor, under receiveMutex so that receivePending() is
            // not draining it at that moment.
            std::lock_guard lock(receiveMutex());
            close(fd);
            return;
        }
        if (ready < 0 && errno != EINTR)
            return;
        if (ready <= 0)
            continue;
        // An error or closed descriptor ends the thread.
        if (waiting.revents & (POLLERR | POLLNVAL))
            return;
        std::lock_guard lock(receiveMutex());
        receiveOne(fd);
    }
}

// Starts listening on this process's socket in the device's folder, when
// there is a device; moves the socket when the device root has changed.
// Called with the centre's lock held.
void startListeningLocked()
{
    Center& c = center();
    auto folder = platform::devicePath(socketFolder);
    if (c.listenFd >= 0) {
        // Nothing changes while the device folder is the same; a changed or missing root stops the
        // old listener first.
        if (folder && *folder == c.folder)
            return;
        // The old thread sees its flag only after poll wakes, which the shutdown causes; it then
        // closes the descriptor itself.
        c.stopListening->store(true);
        shutdown(c.listenFd, SHUT_RDWR);
        unlink(c.socketPath.c_str());
        c.listenFd = -1;
        c.folder.clear();
        c.socketPath.clear();
    }
    if (!folder || !platform::createHostDirectories(*folder))
        return;
    // Named after the process id, which is how postToOtherProcesses() recognises and skips its own
    // socket.
    std::string file = std::to_string(getpid()) + ".sock";
    SocketAddress address(*folder, file);
    if (!address.isValid())
        return;
    int fd = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return;
    int on = 1;
    std::string path = *folder + "/" + file;
    // A socket left by an earlier process with the same id is stale.
    unlink(path.c_str());
    // SO_PASSCRED makes the kernel attach the sender's credentials to each datagram, which
    // receiveOne() requires.
    if (setsockopt(fd, SOL_SOCKET, SO_PASSCRED, &on, sizeof on) != 0 || bind(fd, address.address(), address.length()) != 0) {
        close(fd);
        return;
    }
    c.listenFd = fd;
    c.folder = *folder;
    c.socketPath = path;
    c.owner = getpid();
    c.stopListening = std::make_shared<std::atomic<bool>>(false);
    // The thread keeps its own flag, so replacing c.stopListening later still leaves the old
    // thread able to stop.
    std::thread(listen, fd, c.stopListening).detach();
}

void postToOtherProcesses(const std::string& name)
{
    auto folder = platform::devicePath(socketFolder);
    if (!folder)
        return;
    DIR* directory = opendir(folder->c_str());
    if (!directory)
        return;
    int fd;
    {
        std::lock_guard lock(center().mutex);
        if (center().sendFd < 0)
            center().sendFd = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        fd = center().sendFd;
    }
    std::string own = std::to_string(getpid()) + ".sock";
    while (dirent* entry = readdir(directory)) {
        std::string file = entry->d_name;
        // Only names ending in ".sock" after at least one character count, for example
        // "1234.sock"; ".sock" alone is skipped.
        if (file.size() <= 5 || file.compare(file.size() - 5, 5, ".sock") != 0 || file == own)
            continue;
        SocketAddress address(*folder, file);
        if (!address.isValid() || fd < 0)
            continue;
        // MSG_DONTWAIT drops the name for a receiver whose queue is full rather than blocking the
        // poster.
        if (sendto(fd, name.data(), name.size(), MSG_DONTWAIT | MSG_NOSIGNAL, address.address(), address.length()) < 0 && errno == ECONNREFUSED) {
            // Nobody listens there any more: its process is gone.
            unlink((*folder + "/" + file).c_str());
        }
    }
    closedir(directory);
}

}

void post(const std::string& name)
{
    if (name.empty() || name.size() > maximumNameLength)
        return;
    // The monitor runs on the posting thread, before any delivery.
    if (auto monitor = currentMonitor())
        (*monitor)(name);
    bool observedHere = false;
    {
        std::lock_guard lock(center().mutex);
        for (const auto& observer : center().observers)
            observedHere = observedHere || observer.name == name;
    }
    if (observedHere)
        platform::dispatch::async([name] { deliver(name); });
    postToOtherProcesses(name);
}

void receivePending()
{
    // Taking receiveMutex waits for a name the listener has already taken off the socket, so that
    // one is dispatched too.
    std::lock_guard lock(receiveMutex());
    int fd;
    {
        std::lock_guard centerLock(center().mutex);
        fd = center().listenFd;
    }
    if (fd < 0)
        return;
    while (receiveOne(fd)) { }
}

rt::Ref<rt::Object> observe(const std::string& name, std::function<void(const std::string& name)> callback)
{
    if (name.empty() || name.size() > maximumNameLength || !callback)
        return nullptr;
    rt::Ref<rt::Object> token = rt::make<NotifyObservation>();
    std::lock_guard lock(center().mutex);
    center().observers.push_back({ token, name, std::move(callback) });
    // Called on every observe, so a socket whose device root has moved is moved with it.
    startListeningLocked();
    return token;
}

void setMonitor(std::function<void(const std::string& name)> monitor)
{
    std::lock_guard lock(center().mutex);
    center().monitor = monitor ? std::make_shared<std::function<void(const std::string&)>>(std::move(monitor)) : nullptr;
    if (center().monitor)
        startListeningLocked();
}

// The removed observers go out of scope at return, after the lock is released.
void cancel(rt::Object* token)
{
    if (!token)
        return;
    // Callbacks are destroyed outside the lock: they may hold anything.
    std::vector<Observer> removed;
    {
        std::lock_guard lock(center().mutex);
        auto& observers = center().observers;
        for (auto it = observers.begin(); it != observers.end();) {
            if (it->token.get() == token) {
                removed.push_back(std::move(*it));
                it = observers.erase(it);
            } else {
                ++it;
            }
        }
    }
}

}

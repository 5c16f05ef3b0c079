#pragma once

// The system-wide notify centre: named notifications without payload,
// posted by one process and delivered to every observer of that name in the
// processes of the same device, the posting process included.
//
// Each observing process listens on a Unix-domain datagram socket in the
// device's "/var/run/notify" folder, named after its process id. A post
// sends the name to every socket there (removing the sockets of processes
// that are gone). A listening thread accepts a name only when the kernel
// vouches that its sender runs as the same user; posts from other users are
// dropped. Accepted names are handed to the main run loop, where the
// observers' callbacks run, so callbacks always run on the main thread.
//
// Thread-safe. Without a device root, posts reach the posting process only.

#include "platform/runtime/Object.h"

#include <functional>
#include <string>

namespace platform::notify {

// Names longer than this are not posted.
constexpr size_t maximumNameLength = 1024;

void post(const std::string& name);
// Observes a name until the token is cancelled (releasing the token alone
// does not end the observation).
rt::Ref<rt::Object> observe(const std::string& name, std::function<void(const std::string& name)> callback);
void cancel(rt::Object* token);

// Hands every name already queued for this process by other processes to
// the main run loop before it returns (they are delivered when it runs).
// A process that knows another has just posted (it answered a request after
// posting) calls this so that the names are not left to the listening
// thread's timing.
void receivePending();

// Calls `monitor` with every name this process posts (on the posting thread)
// and every name it receives from another process (on the main thread),
// whoever observes it. Installing one starts listening, so names posted
// elsewhere reach this process even before anything here observes them. For
// the simulator's record of the device; null removes it.
void setMonitor(std::function<void(const std::string& name)> monitor);

}

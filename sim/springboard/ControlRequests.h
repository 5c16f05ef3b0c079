#pragma once

// The request kinds SpringBoard serves on its control channel
// (ControlServer.h), one table: each entry names a "cmd" and the function
// that answers it, on the main thread, between the run loop's other work.
//
// How to add a request kind
// -------------------------
// Write a file of your own under sim/springboard/requests/ (the build picks
// every file of that folder up) holding one registration:
//
//   const sim::ControlRequestRegistration postRequest { "post",
//       [](const nlohmann::json& request, sim::ControlRequestContext&) {
//           std::string name;
//           if (!sim::requestString(request, "name", name))
//               return sim::requestFailed("post needs a name");
//           ... act on the device ...
//           sim::runUntilIdle();
//           return sim::requestDone();
//       } };
//
// The answer is a JSON object: requestDone() (optionally with more keys) or
// requestFailed(message). The server adds the device time. A request that
// changes the device runs the run loop until idle before it answers, so the
// answer (and the next state) reflects the change. The supervisor sends it
// with ScenarioContext::send({ { "cmd", "post" }, { "name", … } }).

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

namespace sim {

struct ControlRequestContext {
    std::string os;
    // Set by a request that ends the session.
    bool quit { false };
};

using ControlRequestHandler = nlohmann::json (*)(const nlohmann::json& request, ControlRequestContext&);

void registerControlRequest(const char* name, ControlRequestHandler);
struct ControlRequestRegistration {
    ControlRequestRegistration(const char* name, ControlRequestHandler handler) { registerControlRequest(name, handler); }
};

// The handler of a request kind, or null.
ControlRequestHandler controlRequestHandler(const std::string& name);

// Answers.
nlohmann::json requestDone(nlohmann::json more = nlohmann::json::object());
nlohmann::json requestFailed(std::string message);

// A finite number (or a string) at a key of the request; false when absent or of another type.
bool requestNumber(const nlohmann::json& request, const char* key, double& value);
bool requestString(const nlohmann::json& request, const char* key, std::string& value);
// The same for keys a request may leave out: nullopt when absent or of another type.
std::optional<std::string> requestText(const nlohmann::json& request, const char* key);
std::optional<bool> requestFlag(const nlohmann::json& request, const char* key);
// A whole number within [low, high]; nullopt for any other value.
std::optional<long long> requestWholeNumber(const nlohmann::json& request, const char* key, double low, double high);

// Runs the main run loop until nothing more is due now.
void runUntilIdle();

}

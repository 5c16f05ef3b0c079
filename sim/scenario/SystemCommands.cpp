/*
 * Parses the system-request lines into a JSON request on the command. The return value says only
 * whether the name is one this function handles; a wrong argument, a wrong count or a missing boot
 * is reported through error while still returning true. Every form except blacklist also requires
 * a booted device.
 */
#include "sim/scenario/Command.h"

#include "sim/scenario/Numbers.h"

namespace sim {

namespace {

bool onOff(const Token& word, bool& on, std::string& error)
{
    if (word.raw != "on" && word.raw != "off") {
        error = "the last word must be on or off, not '" + word.raw + "'";
        return false;
    }
    on = word.raw == "on";
    return true;
}

}

bool parseSystemCommand(const std::vector<Token>& words, Command& command, bool booted, std::string& error)
{
    const std::string& name = words[0].raw;
    // Counts the arguments after the name, so arity(1, ...) wants exactly two words.
    auto arity = [&](std::size_t count, const char* usage) {
        if (words.size() == count + 1)
            return true;
        error = std::string("usage: ") + usage;
        return false;
    };
    auto running = [&] {
        if (booted)
            return true;
        error = "'" + name + "' needs a running device; 'boot' first";
        return false;
    };
    // Set up front; blacklist replaces it, and a name no branch takes leaves the kind Dump and
    // returns false.
    command.kind = CommandKind::SystemRequest;

    if (name == "open") {
        if (arity(1, "open BUNDLEID") && running()) {
            if (words[1].text.empty())
                error = "empty bundle identifier";
            command.request = { { "cmd", "open" }, { "bundleIdentifier", words[1].text } };
        }
        return true;
    }
    if (name == "wake") {
        if (arity(0, "wake") && running())
            command.request = { { "cmd", "wake" } };
        return true;
    }
    if (name == "statusbar-style") {
        long long style = 0;
        // The count is checked before the boot state because of &&, so a wrong count is reported
        // even before boot.
        if (arity(1, "statusbar-style N") && running()) {
            if (!parseInteger(words[1].raw, style))
                error = "N must be an integer, not '" + words[1].raw + "'";
            command.request = { { "cmd", "statusbar-style" }, { "style", style } };
        }
        return true;
    }
    if (name == "statusbar-alpha") {
        double alpha = 0;
        if (words.size() != 2 && words.size() != 3) {
            error = "usage: statusbar-alpha A [transformed]";
        } else if (running()) {
            // The number is read from the token's text, while messages quote its raw form.
            if (!parseDecimal(words[1].text, alpha))
                error = "A must be a number, not '" + words[1].raw + "'";
            else if (words.size() == 3 && words[2].raw != "transformed")
                error = "the only word after A is transformed, not '" + words[2].raw + "'";
            // transformed is true exactly when a third word is given: "statusbar-alpha 0.5
            // transformed" gives alpha 0.5 and transformed true.
            command.request = { { "cmd", "statusbar-alpha" }, { "alpha", alpha }, { "transformed", words.size() == 3 } };
        }
        return true;
    }
    // These three share one form: a single on/off word, sent with the command's own name as cmd.
    if (name == "control-center" || name == "capsule" || name == "edit-icons") {
        bool on = false;
        std::string usage = name + " on|off";
        if (arity(1, usage.c_str()) && running() && onOff(words[1], on, error))
            command.request = { { "cmd", name }, { "on", on } };
        return true;
    }
    if (name == "overlay") {
        bool on = false;
        // onOff runs last, so its message appears only once the count and the boot state are
        // right.
        if (arity(2, "overlay SERVICE on|off") && running() && onOff(words[2], on, error)) {
            if (words[1].text.empty())
                error = "empty service";
            command.request = { { "cmd", "overlay" }, { "service", words[1].text }, { "on", on } };
        }
        return true;
    }
    // There is no running check here, so blacklist is accepted before boot; its request has no
    // cmd, and add is true only for the word add.
    if (name == "blacklist") {
        command.kind = CommandKind::Blacklist;
        if (arity(2, "blacklist add|remove BUNDLEID")) {
            if (words[1].raw != "add" && words[1].raw != "remove")
                error = "usage: blacklist add|remove BUNDLEID";
            else if (words[2].text.empty())
                error = "empty bundle identifier";
            command.request = { { "add", words[1].raw == "add" }, { "bundleIdentifier", words[2].text } };
        }
        return true;
    }
    command.kind = CommandKind::Dump;
    return false;
}

}

/*
 * Reads the SpringBoard command line as option and value pairs into the options, stopping at the
 * first bad one with a message in error.
 */
#include "sim/springboard/SpringBoardOptions.h"

#include "sim/scenario/Numbers.h"

namespace sim {

bool SpringBoardOptions::parse(const std::vector<std::string>& arguments, std::string& error)
{
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& option = arguments[i];
        // Every option takes a value, so a last option standing alone fails; i is then moved past
        // the value at once.
        if (i + 1 >= arguments.size()) {
            error = "option " + option + " needs a value";
            return false;
        }
        const std::string& value = arguments[++i];
        auto number = [&](double& field) {
            if (parseDecimal(value, field))
                return true;
            error = option + " needs a number, not '" + value + "'";
            return false;
        };
        if (option == "--device-root") {
            deviceRoot = value;
        } else if (option == "--boot-requests") {
            bootRequests = value;
        } else if (option == "--os" || option == "--width" || option == "--height" || option == "--scale" || option == "--idiom"
            || option == "--locale" || option == "--timezone" || option == "--now") {
            // Device options go to the device configuration without their leading dashes, so
            // "--width" becomes "width", and it checks the value.
            if (!device.set(option.substr(2), value, error))
                return false;
            nowGiven = nowGiven || option == "--now";
        } else if (option == "--time") {
            double seconds = 0;
            if (!number(seconds))
                return false;
            time = seconds;
        } else if (option == "--clock") {
            if (value != "manual" && value != "real") {
                error = "--clock is manual or real";
                return false;
            }
            // Only "manual" or "real" pass; "real" clears manualClock.
            manualClock = value == "manual";
        } else if (option == "--control-fd" || option == "--events-fd") {
            long long fd = -1;
            // Descriptors from 0 to 65535 are accepted; a negative, larger or non-integer value
            // fails.
            if (!parseInteger(value, fd) || fd < 0 || fd > 65535) {
                error = option + " needs a file descriptor";
                return false;
            }
            (option == "--control-fd" ? controlFD : eventsFD) = static_cast<int>(fd);
        } else {
            error = "unknown option " + option;
            return false;
        }
    }
    // Only --device-root is required; every other field keeps its default when its option is
    // absent.
    if (deviceRoot.empty()) {
        error = "--device-root is required";
        return false;
    }
    return true;
}

}

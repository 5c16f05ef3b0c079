#include "sim/springboard/SpringBoardOptions.h"

#include "sim/scenario/Numbers.h"

namespace sim {

bool SpringBoardOptions::parse(const std::vector<std::string>& arguments, std::string& error)
{
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& option = arguments[i];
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
        } else if (option == "--os") {
            os = value;
        } else if (option == "--width") {
            if (!number(width))
                return false;
        } else if (option == "--height") {
            if (!number(height))
                return false;
        } else if (option == "--scale") {
            if (!number(scale))
                return false;
        } else if (option == "--idiom") {
            if (value != "phone" && value != "pad") {
                error = "--idiom is phone or pad";
                return false;
            }
            idiom = value;
        } else if (option == "--locale") {
            locale = value;
        } else if (option == "--timezone") {
            timeZone = value;
        } else if (option == "--time") {
            double seconds = 0;
            if (!number(seconds))
                return false;
            time = seconds;
        } else if (option == "--now") {
            now = value;
        } else if (option == "--clock") {
            if (value != "manual" && value != "real") {
                error = "--clock is manual or real";
                return false;
            }
            manualClock = value == "manual";
        } else if (option == "--control-fd") {
            long long fd = -1;
            if (!parseInteger(value, fd) || fd < 0 || fd > 65535) {
                error = "--control-fd needs a file descriptor";
                return false;
            }
            controlFD = static_cast<int>(fd);
        } else {
            error = "unknown option " + option;
            return false;
        }
    }
    if (deviceRoot.empty()) {
        error = "--device-root is required";
        return false;
    }
    return true;
}

}

// The config file's read-modify-write: whatever the file holds, storing the
// primary pill keeps every other key and reads back as what was stored.
//
// Input: the pill's identifier, a NUL byte, then the file's bytes.

#include "FuzzSupport.h"

#include "framework/TavrinSettings.h"
#include "platform/foundation/PropertyList.h"

#include <cmath>
#include <sstream>

namespace {

std::string describe(const Value& value)
{
    std::ostringstream text;
    text << value;
    return text.str();
}

}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string_view input(reinterpret_cast<const char*>(data), size);
    auto [identifier, file] = fuzz::split(input, std::string_view("\0", 1));

    fuzz::writeDeviceFile(tavrin::configPath, file);
    Dictionary before = platform::readDictionary(tavrin::configPath);
    std::string active = tavrin::readActivePill();
    auto stored = before.find(std::string(tavrin::activePillKey));
    bool storedString = stored != before.end() && stored->second.isString();
    FUZZ_CHECK(active == (storedString ? stored->second.asString() : std::string(tavrin::defaultActivePill)), active);

    FUZZ_CHECK(tavrin::writeActivePill(std::string(identifier)), std::string(identifier));
    FUZZ_CHECK(tavrin::readActivePill() == identifier, tavrin::readActivePill());

    Dictionary after = platform::readDictionary(tavrin::configPath);
    before.erase(std::string(tavrin::activePillKey));
    after.erase(std::string(tavrin::activePillKey));
    FUZZ_CHECK(fuzz::sameAfterWriting(Value(before), Value(after)), describe(Value(before)) + "\nbecame\n" + describe(Value(after)));
    return 0;
}

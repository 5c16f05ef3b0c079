#include "PropertyList.h"

#include "AtomicFile.h"
#include "DeviceRoot.h"
#include "NSNumber.h"
#include "NSString.h"
#include "WriteBehind.h"
#include "WriteFault.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <locale.h>
#include <memory>
#include <plist/plist.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace platform {

namespace {

// Deeper nesting than this is refused: libplist recurses when it parses a
// binary list and when it frees any list, and so does the conversion here.
constexpr size_t maximumDepth = 512;
// A binary list may share objects; expanded, a small file could otherwise
// stand for millions of nodes and cost seconds on every read. No list the
// device reads (settings, config, bundles' info) comes near this many nodes;
// a string or data object counts once more for every 64 bytes it holds.
constexpr uint64_t maximumNodes = 65'536;
constexpr uint64_t bytesPerNode = 64;
// Property-list dates count from 2001-01-01.
constexpr double referenceDateOffset = 978307200.0;

class CLocaleScope {
public:
    CLocaleScope()
    {
        static const locale_t s_c = newlocale(LC_ALL_MASK, "C", nullptr);
        m_previous = uselocale(s_c);
    }
    ~CLocaleScope() { uselocale(m_previous); }

private:
    locale_t m_previous;
};

struct PlistDeleter {
    void operator()(plist_t node) const { plist_free(node); }
};

uint64_t readBigEndian(const uint8_t* bytes, size_t size)
{
    uint64_t value = 0;
    for (size_t i = 0; i < size; ++i)
        value = (value << 8) | bytes[i];
    return value;
}

// Checks the object graph of a binary property list before libplist sees it:
// every offset and reference in bounds, no cycles, bounded depth and size.
bool binaryListIsSound(const uint8_t* bytes, size_t length)
{
    if (length < 8 + 32 || std::memcmp(bytes, "bplist00", 8) != 0)
        return false;
    const uint8_t* trailer = bytes + length - 32;
    size_t offsetSize = trailer[6];
    size_t refSize = trailer[7];
    uint64_t objectCount = readBigEndian(trailer + 8, 8);
    uint64_t top = readBigEndian(trailer + 16, 8);
    uint64_t tableOffset = readBigEndian(trailer + 24, 8);
    size_t tableEnd = length - 32;
    if (offsetSize < 1 || offsetSize > 8 || refSize < 1 || refSize > 8)
        return false;
    if (objectCount == 0 || top >= objectCount || tableOffset < 8 || tableOffset > tableEnd)
        return false;
    if (objectCount > (tableEnd - tableOffset) / offsetSize)
        return false;

    auto offsetOf = [&](uint64_t index) { return readBigEndian(bytes + tableOffset + index * offsetSize, offsetSize); };

    // The references of a container object, as (first byte, count); count 0 for leaves.
    struct Refs {
        size_t position { 0 };
        uint64_t count { 0 };
        bool valid { true };
        // What the object counts for in the expanded list, itself only.
        uint64_t weight { 1 };
        // A dictionary: the first half of the references are its keys.
        bool dictionary { false };
    };
    auto refsOf = [&](uint64_t index) -> Refs {
        uint64_t offset = offsetOf(index);
        if (offset < 8 || offset >= tableOffset)
            return { 0, 0, false };
        uint8_t marker = bytes[offset];
        uint8_t kind = marker >> 4;
        bool payload = kind == 0x4 || kind == 0x5 || kind == 0x6;
        if (kind != 0xA && kind != 0xC && kind != 0xD && !payload)
            return {};
        uint64_t count = marker & 0xF;
        size_t position = offset + 1;
        if (count == 0xF) {
            if (position >= tableOffset || (bytes[position] >> 4) != 0x1)
                return { 0, 0, false };
            size_t intSize = size_t(1) << (bytes[position] & 0xF);
            if (intSize > 8 || position + 1 + intSize > tableOffset)
                return { 0, 0, false };
            count = readBigEndian(bytes + position + 1, intSize);
            position += 1 + intSize;
        }
        if (payload) {
            // Data, ASCII and UTF-16 strings: weighed by their bytes.
            uint64_t bytesHeld = kind == 0x6 ? std::min(count, UINT64_MAX / 2) * 2 : count;
            return { 0, 0, true, 1 + bytesHeld / bytesPerNode };
        }
        if (kind == 0xD) {
            if (count > UINT64_MAX / 2)
                return { 0, 0, false };
            count *= 2;
        }
        if (count > (tableOffset - position) / refSize)
            return { 0, 0, false };
        return { position, count, true, 1, kind == 0xD };
    };

    // libplist asserts (and so aborts the process) on a dictionary key that
    // holds a NUL character; such a key makes the list unreadable instead.
    auto keyIsSound = [&](uint64_t index) {
        uint64_t offset = offsetOf(index);
        if (offset < 8 || offset >= tableOffset)
            return false;
        uint8_t kind = bytes[offset] >> 4;
        if (kind != 0x5 && kind != 0x6)
            return true;
        uint64_t count = bytes[offset] & 0xF;
        size_t position = offset + 1;
        if (count == 0xF) {
            if (position >= tableOffset || (bytes[position] >> 4) != 0x1)
                return false;
            size_t intSize = size_t(1) << (bytes[position] & 0xF);
            if (intSize > 8 || position + 1 + intSize > tableOffset)
                return false;
            count = readBigEndian(bytes + position + 1, intSize);
            position += 1 + intSize;
        }
        size_t unit = kind == 0x6 ? 2 : 1;
        if (count > (tableOffset - position) / unit)
            return false;
        for (uint64_t i = 0; i < count; ++i) {
            if (readBigEndian(bytes + position + i * unit, unit) == 0)
                return false;
        }
        return true;
    };

    enum : uint8_t { Unvisited, Open, Done };
    std::vector<uint8_t> state(objectCount, Unvisited);
    std::vector<uint32_t> depth(objectCount, 0);
    std::vector<uint64_t> nodes(objectCount, 0);
    struct Frame {
        uint64_t index;
        Refs refs;
        uint64_t next { 0 };
        uint32_t depth { 1 };
        uint64_t nodes { 1 };
    };
    std::vector<Frame> stack;
    auto open = [&](uint64_t index) {
        Refs refs = refsOf(index);
        if (!refs.valid)
            return false;
        state[index] = Open;
        stack.push_back({ index, refs, 0, 1, refs.weight });
        return stack.size() <= maximumDepth && refs.weight <= maximumNodes;
    };
    if (!open(top))
        return false;
    while (!stack.empty()) {
        Frame& frame = stack.back();
        if (frame.next < frame.refs.count) {
            uint64_t child = readBigEndian(bytes + frame.refs.position + frame.next * refSize, refSize);
            bool key = frame.refs.dictionary && frame.next < frame.refs.count / 2;
            ++frame.next;
            if (child >= objectCount || state[child] == Open)
                return false;
            if (key && !keyIsSound(child))
                return false;
            if (state[child] == Done) {
                frame.depth = std::max(frame.depth, depth[child] + 1);
                frame.nodes += nodes[child];
                if (frame.nodes > maximumNodes)
                    return false;
                continue;
            }
            if (!open(child))
                return false;
            continue;
        }
        Frame done = frame;
        stack.pop_back();
        state[done.index] = Done;
        depth[done.index] = done.depth;
        nodes[done.index] = done.nodes;
        if (!stack.empty()) {
            Frame& parent = stack.back();
            parent.depth = std::max(parent.depth, done.depth + 1);
            parent.nodes += done.nodes;
            if (parent.nodes > maximumNodes)
                return false;
        }
    }
    return depth[top] <= maximumDepth;
}

// Checks the nesting of a text property list (XML, or the bracketed forms)
// before libplist sees it: its parsers and plist_free recurse once a level,
// so a file nested deeply enough exhausts the stack however small it is.
// Counts every element that is not a leaf, so an unknown element counts too.
bool textListIsShallow(const char* bytes, size_t length)
{
    std::string_view text(bytes, length);
    size_t depth = 0;
    size_t i = text.find_first_not_of(" \t\r\n\xEF\xBB\xBF");
    if (i == std::string_view::npos)
        return true;
    if (text[i] != '<') {
        // JSON or the older bracketed form: brackets outside strings.
        char quote = 0;
        for (; i < length; ++i) {
            char c = text[i];
            if (quote) {
                if (c == '\\')
                    ++i;
                else if (c == quote)
                    quote = 0;
            } else if (c == '"' || c == '\'') {
                quote = c;
            } else if (c == '[' || c == '{' || c == '(') {
                if (++depth > maximumDepth)
                    return false;
            } else if ((c == ']' || c == '}' || c == ')') && depth > 0) {
                --depth;
            }
        }
        return true;
    }
    static constexpr std::string_view leaves[] = { "key", "string", "integer", "real", "date", "data", "true", "false", "plist" };
    while ((i = text.find('<', i)) != std::string_view::npos) {
        std::string_view rest = text.substr(i);
        if (rest.substr(0, 4) == "<!--") {
            size_t end = text.find("-->", i + 4);
            if (end == std::string_view::npos)
                return true;
            i = end + 3;
            continue;
        }
        if (rest.substr(0, 9) == "<![CDATA[") {
            size_t end = text.find("]]>", i + 9);
            if (end == std::string_view::npos)
                return true;
            i = end + 3;
            continue;
        }
        size_t close = text.find('>', i);
        if (close == std::string_view::npos)
            return true;
        std::string_view tag = text.substr(i + 1, close - i - 1);
        i = close + 1;
        if (tag.empty() || tag[0] == '?' || tag[0] == '!')
            continue;
        bool closing = tag[0] == '/';
        if (closing)
            tag.remove_prefix(1);
        bool selfClosing = !closing && tag.back() == '/';
        std::string_view name = tag.substr(0, tag.find_first_of(" \t\r\n/"));
        bool leaf = false;
        for (auto known : leaves)
            leaf = leaf || name == known;
        if (leaf || selfClosing)
            continue;
        if (closing) {
            if (depth > 0)
                --depth;
        } else if (++depth > maximumDepth) {
            return false;
        }
    }
    return true;
}

// Frees a tree too deep for plist_free, from the leaves up.
void freeDeepTree(plist_t root)
{
    plist_t node = root;
    for (;;) {
        for (;;) {
            plist_type type = plist_get_node_type(node);
            if (type == PLIST_ARRAY && plist_array_get_size(node) > 0) {
                node = plist_array_get_item(node, 0);
                continue;
            }
            if (type == PLIST_DICT && plist_dict_get_size(node) > 0) {
                plist_dict_iter iter = nullptr;
                plist_dict_new_iter(node, &iter);
                char* key = nullptr;
                plist_t item = nullptr;
                plist_dict_next_item(node, iter, &key, &item);
                free(key);
                free(iter);
                node = item;
                continue;
            }
            break;
        }
        if (node == root) {
            plist_free(root);
            return;
        }
        plist_t parent = plist_get_parent(node);
        if (plist_get_node_type(parent) == PLIST_ARRAY) {
            plist_array_remove_item(parent, 0);
        } else {
            plist_dict_iter iter = nullptr;
            plist_dict_new_iter(parent, &iter);
            char* key = nullptr;
            plist_t item = nullptr;
            plist_dict_next_item(parent, iter, &key, &item);
            plist_dict_remove_item(parent, key);
            free(key);
            free(iter);
        }
        node = parent;
    }
}

bool convert(plist_t node, Value& out, size_t depth)
{
    if (depth > maximumDepth)
        return false;
    switch (plist_get_node_type(node)) {
    case PLIST_BOOLEAN: {
        uint8_t value = 0;
        plist_get_bool_val(node, &value);
        out = Value(value != 0);
        return true;
    }
    case PLIST_UINT: {
        uint64_t value = 0;
        plist_get_uint_val(node, &value);
        out = Value(int64_t(value));
        return true;
    }
    case PLIST_UID: {
        uint64_t value = 0;
        plist_get_uid_val(node, &value);
        out = Value(int64_t(value));
        return true;
    }
    case PLIST_REAL: {
        double value = 0;
        plist_get_real_val(node, &value);
        out = Value(value);
        return true;
    }
    case PLIST_STRING:
    case PLIST_KEY: {
        uint64_t length = 0;
        const char* text = plist_get_string_ptr(node, &length);
        out = Value(std::string(text ? text : "", text ? length : 0));
        return true;
    }
    case PLIST_DATA: {
        uint64_t length = 0;
        const char* bytes = plist_get_data_ptr(node, &length);
        auto* begin = reinterpret_cast<const uint8_t*>(bytes);
        out = Value(Value::Data(begin, begin ? begin + length : begin));
        return true;
    }
    case PLIST_DATE: {
        int32_t seconds = 0;
        int32_t microseconds = 0;
        plist_get_date_val(node, &seconds, &microseconds);
        // libplist hands back what a binary file's date does not fit as
        // the lowest 32-bit number: a part of a second that is not one is
        // no part of the date.
        if (microseconds <= -1000000 || microseconds >= 1000000)
            microseconds = 0;
        out = Value::date(referenceDateOffset + seconds + microseconds / 1e6);
        return true;
    }
    case PLIST_ARRAY: {
        Array array;
        array.reserve(plist_array_get_size(node));
        plist_array_iter iter = nullptr;
        plist_array_new_iter(node, &iter);
        bool ok = true;
        for (;;) {
            plist_t item = nullptr;
            plist_array_next_item(node, iter, &item);
            if (!item)
                break;
            Value value;
            if (!convert(item, value, depth + 1)) {
                ok = false;
                break;
            }
            array.push_back(std::move(value));
        }
        free(iter);
        out = Value(std::move(array));
        return ok;
    }
    case PLIST_DICT: {
        Dictionary dictionary;
        plist_dict_iter iter = nullptr;
        plist_dict_new_iter(node, &iter);
        bool ok = true;
        for (;;) {
            char* key = nullptr;
            plist_t item = nullptr;
            plist_dict_next_item(node, iter, &key, &item);
            if (!item) {
                free(key);
                break;
            }
            Value value;
            ok = convert(item, value, depth + 1);
            // Keys usually come sorted: appending at the end is then cheap.
            if (ok && key)
                dictionary.insert_or_assign(dictionary.end(), key, std::move(value));
            free(key);
            if (!ok)
                break;
        }
        free(iter);
        out = Value(std::move(dictionary));
        return ok;
    }
    default:
        out = Value();
        return true;
    }
}

plist_t toPlist(const Value& value, size_t depth);

plist_t objectToPlist(const rt::Ref<rt::Object>& object, size_t depth)
{
    if (auto* number = rt::cast<NSNumber>(object.get()))
        return toPlist(number->value(), depth);
    if (auto* string = rt::cast<NSString>(object.get()))
        return plist_new_string(string->string().c_str());
    if (auto* boxed = rt::cast<NSValue>(object.get()); boxed && boxed->objCType() == "B")
        return plist_new_bool(boxed->getBool());
    return nullptr;
}

plist_t toPlist(const Value& value, size_t depth)
{
    if (depth > maximumDepth)
        return nullptr;
    switch (value.type()) {
    case Value::Type::Null:
        return nullptr;
    case Value::Type::Bool:
        return plist_new_bool(value.asBool());
    case Value::Type::Integer:
        return plist_new_uint(uint64_t(value.asInteger()));
    case Value::Type::Real:
        return plist_new_real(value.asReal());
    case Value::Type::String:
        return plist_new_string(value.asString().c_str());
    case Value::Type::Data: {
        const auto& data = value.asData();
        return plist_new_data(reinterpret_cast<const char*>(data.data()), data.size());
    }
    case Value::Type::Date: {
        // libplist counts a date's seconds in 32 bits, about 68 years either
        // side of 2001: a date beyond is written at the nearest end rather
        // than dropped with its key.
        double since2001 = value.asDate() - referenceDateOffset;
        if (std::isnan(since2001))
            return nullptr;
        double seconds = std::floor(since2001);
        if (seconds < INT32_MIN)
            return plist_new_date(INT32_MIN, 0);
        if (seconds > INT32_MAX)
            return plist_new_date(INT32_MAX, 0);
        return plist_new_date(int32_t(seconds), int32_t(std::lround((since2001 - seconds) * 1e6) % 1000000));
    }
    case Value::Type::Array: {
        plist_t array = plist_new_array();
        for (const auto& item : value.asArray()) {
            if (plist_t node = toPlist(item, depth + 1))
                plist_array_append_item(array, node);
        }
        return array;
    }
    case Value::Type::Dictionary: {
        plist_t dictionary = plist_new_dict();
        for (const auto& [key, item] : value.asDictionary()) {
            if (plist_t node = toPlist(item, depth + 1))
                plist_dict_set_item(dictionary, key.c_str(), node);
        }
        return dictionary;
    }
    case Value::Type::Object:
        return objectToPlist(value.object(), depth);
    }
    return nullptr;
}

// Reads a whole regular file of at most maximumPropertyListSize bytes into
// the buffer, and closes the descriptor.
bool readSmallFile(int fd, std::vector<char>& bytes)
{
    if (fd < 0)
        return false;
    struct stat info;
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || size_t(info.st_size) > maximumPropertyListSize) {
        close(fd);
        return false;
    }
    // One byte more than the file holds: a short read then means the end.
    bytes.resize(size_t(info.st_size) + 1);
    size_t used = 0;
    for (;;) {
        if (used == bytes.size()) {
            if (bytes.size() > maximumPropertyListSize)
                break;
            bytes.resize(std::min(bytes.size() * 2, maximumPropertyListSize + 1));
        }
        size_t wanted = bytes.size() - used;
        ssize_t count = read(fd, bytes.data() + used, wanted);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0) {
            close(fd);
            return false;
        }
        used += size_t(count);
        if (size_t(count) < wanted)
            break;
    }
    close(fd);
    if (used > maximumPropertyListSize)
        return false;
    bytes.resize(used);
    return true;
}

// Reads and parses a file. The read buffer is kept per thread: settings are
// read often, and a fresh buffer each time costs as much as the read itself.
std::optional<Value> readAndParse(int fd)
{
    thread_local std::vector<char> t_buffer;
    std::optional<Value> result;
    if (readSmallFile(fd, t_buffer))
        result = parsePropertyList(t_buffer.data(), t_buffer.size());
    if (t_buffer.capacity() > 256 * 1024)
        std::vector<char>().swap(t_buffer);
    return result;
}

// Non-blocking, so that a FIFO in the file's place cannot stall the reader.
constexpr int readFlags = O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY;

}

namespace {

// libplist keeps every integer in 64 bits without its sign, so a text list's
// 18446744073709551615 would read as -1 and 9223372036854775808 as the
// smallest integer. Integers beyond the 64-bit signed range saturate
// instead, as reals do when they become integers: the text is rewritten
// before libplist sees it. Nothing is copied when no integer is out of range.
std::optional<std::string> saturateTextIntegers(const char* bytes, size_t length)
{
    static constexpr std::string_view open = "<integer>";
    std::string_view text(bytes, length);
    std::optional<std::string> rewritten;
    size_t copiedUpTo = 0;
    for (size_t at = text.find(open); at != std::string_view::npos; at = text.find(open, at + 1)) {
        size_t start = at + open.size();
        size_t end = text.find('<', start);
        if (end == std::string_view::npos)
            break;
        std::string_view number = text.substr(start, end - start);
        while (!number.empty() && std::isspace(static_cast<unsigned char>(number.front())))
            number.remove_prefix(1);
        while (!number.empty() && std::isspace(static_cast<unsigned char>(number.back())))
            number.remove_suffix(1);
        bool negative = !number.empty() && number.front() == '-';
        std::string_view digits = number.substr(!number.empty() && (number.front() == '-' || number.front() == '+') ? 1 : 0);
        if (digits.empty() || digits.find_first_not_of("0123456789") != std::string_view::npos)
            continue;
        while (digits.size() > 1 && digits.front() == '0')
            digits.remove_prefix(1);
        std::string_view limit = negative ? "9223372036854775808" : "9223372036854775807";
        if (digits.size() < limit.size() || (digits.size() == limit.size() && digits <= limit))
            continue;
        if (!rewritten)
            rewritten.emplace();
        rewritten->append(text.substr(copiedUpTo, start - copiedUpTo));
        rewritten->append(negative ? "-9223372036854775808" : "9223372036854775807");
        copiedUpTo = end;
    }
    if (rewritten)
        rewritten->append(text.substr(copiedUpTo));
    return rewritten;
}

}

std::optional<Value> parsePropertyList(const char* bytes, size_t length)
{
    if (!bytes || length == 0 || length > maximumPropertyListSize)
        return std::nullopt;
    if (plist_is_binary(bytes, uint32_t(length))) {
        if (!binaryListIsSound(reinterpret_cast<const uint8_t*>(bytes), length))
            return std::nullopt;
    } else if (!textListIsShallow(bytes, length)) {
        return std::nullopt;
    }
    std::optional<std::string> saturated;
    if (!plist_is_binary(bytes, uint32_t(length))) {
        saturated = saturateTextIntegers(bytes, length);
        if (saturated) {
            bytes = saturated->data();
            length = saturated->size();
        }
    }
    CLocaleScope locale;
    plist_t root = nullptr;
    plist_from_memory(bytes, uint32_t(length), &root);
    if (!root)
        return std::nullopt;
    Value value;
    if (!convert(root, value, 1)) {
        freeDeepTree(root);
        return std::nullopt;
    }
    plist_free(root);
    return value;
}

std::optional<std::string> serializePropertyList(const Value& value)
{
    CLocaleScope locale;
    std::unique_ptr<void, PlistDeleter> root(toPlist(value, 1));
    if (!root)
        return std::nullopt;
    char* xml = nullptr;
    uint32_t length = 0;
    plist_to_xml(root.get(), &xml, &length);
    if (!xml)
        return std::nullopt;
    std::string result(xml, length);
    plist_to_xml_free(xml);
    return result;
}

std::optional<Value> readPropertyListAtHostPath(const std::string& hostPath)
{
    return readAndParse(open(hostPath.c_str(), readFlags));
}

std::optional<Value> readPropertyListFromDescriptor(int fd)
{
    return readAndParse(fd);
}

Dictionary readDictionaryAtHostPath(const std::string& hostPath)
{
    auto value = readPropertyListAtHostPath(hostPath);
    Dictionary* dictionary = value ? value->mutableDictionary() : nullptr;
    return dictionary ? std::move(*dictionary) : Dictionary();
}

bool writePropertyListAtHostPath(const std::string& hostPath, const Value& value)
{
    auto xml = serializePropertyList(value);
    // Settings outlive a crash: the file and the rename reach the disk.
    return xml && platform::writeFileAtomically(hostPath, *xml, { 0644, platform::AtomicSync::FileAndFolder }) == 0;
}

bool writeDictionaryAtHostPath(const std::string& hostPath, const Dictionary& dictionary)
{
    return writePropertyListAtHostPath(hostPath, Value(dictionary));
}

std::optional<Value> readPropertyList(std::string_view systemPath)
{
    // A file handed to the writer is read as it will be.
    waitForWritesBehind();
    return readAndParse(openDeviceFile(systemPath, readFlags));
}

Dictionary readDictionary(std::string_view systemPath)
{
    auto value = readPropertyList(systemPath);
    Dictionary* dictionary = value ? value->mutableDictionary() : nullptr;
    return dictionary ? std::move(*dictionary) : Dictionary();
}

bool writeDictionary(std::string_view systemPath, const Dictionary& dictionary)
{
    auto hostPath = devicePath(systemPath);
    return hostPath && writeDictionaryAtHostPath(*hostPath, dictionary);
}

bool writePropertyList(std::string_view systemPath, const Value& value)
{
    auto hostPath = devicePath(systemPath);
    return hostPath && writePropertyListAtHostPath(*hostPath, value);
}

}

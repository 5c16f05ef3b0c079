#include "sim/springboard/AgendaState.h"

#include "platform/foundation/DeviceLocale.h"
#include "platform/services/eventkit/CalendarFile.h"
#include "platform/services/eventkit/CalendarFolder.h"
#include "platform/uikit/UIColor.h"
#include "platform/uikit/UILabel.h"
#include "platform/uikit/UIView.h"
#include "sim/scenario/LocalTime.h"
#include "sim/springboard/ViewState.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace sim {

namespace {

using nlohmann::json;

// Where a row's parts sit among its subviews, as the rows add them.
constexpr std::size_t reminderCircleIndex = 4;

// Gives null when there is no colour or its components cannot be read. Alpha is dropped. Each
// channel is clamped to [0, 1], scaled by 255 and rounded, so 0.5 gives 127.5, which becomes 128
// and is written as "80". Eight bytes hold '#', six hex digits and the terminator.
json hexColor(UIColor* color)
{
    double r = 0, g = 0, b = 0, a = 0;
    if (!color || !color->getRed(&r, &g, &b, &a))
        return nullptr;
    auto channel = [](double value) { return static_cast<int>(std::lround(std::clamp(value, 0.0, 1.0) * 255)); };
    char text[8];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", channel(r), channel(g), channel(b));
    return text;
}

// Searches depth first. A hidden view cuts off its whole subtree. A matched row is not searched
// further, so a row nested inside another row is never collected on its own.
void collectRows(UIView* view, std::vector<UIView*>& rows)
{
    if (!isShown(view))
        return;
    std::string name = view->isa()->name();
    if (name == "TavrinReminderEventView" || name == "TavrinCalendarEventView" || name == "TavrinDateEventView") {
        rows.push_back(view);
        return;
    }
    for (const auto& subview : view->subviews())
        collectRows(subview.get(), rows);
}

// Zero-pads to four, two and two digits, so month 3 and day 7 give "-03-07" after the year.
std::string twoDigitDate(const eventkit::WallTime& wall)
{
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", wall.year, wall.month, wall.day);
    return text;
}

}

void addPlatterRows(json& platter, UIView* platterView)
{
    std::vector<UIView*> rows;
    collectRows(platterView, rows);
    // The stable sort keeps the depth-first order for rows that share the same top edge.
    std::stable_sort(rows.begin(), rows.end(), [](UIView* a, UIView* b) { return screenFrame(a).origin.y < screenFrame(b).origin.y; });
    json result = json::array();
    for (UIView* row : rows) {
        CGRect frame = screenFrame(row);
        json texts = json::array();
        collectTexts(row, texts);
        // Both stay null for a row whose class or subviews match neither branch below.
        json circle = nullptr;
        json color = nullptr;
        const auto& subviews = row->subviews();
        std::string rowClass = row->isa()->name();
        if (rowClass == "TavrinReminderEventView") {
            // Index 4 needs at least five subviews; with fewer, circle stays null.
            if (subviews.size() > reminderCircleIndex)
                circle = isShown(subviews[reminderCircleIndex].get());
        } else if (rowClass == "TavrinCalendarEventView" || rowClass == "TavrinDateEventView") {
            for (const auto& subview : subviews) {
                // The first shown subview that is not a label is taken as the colour swatch, and
                // its background colour is read.
                if (!rt::cast<UILabel>(subview.get()) && isShown(subview.get())) {
                    color = hexColor(subview->backgroundColor());
                    break;
                }
            }
        }
        // The frame is in screen coordinates, as [x, y, width, height].
        result.push_back({ { "frame", json::array({ frame.origin.x, frame.origin.y, frame.size.width, frame.size.height }) },
            { "texts", std::move(texts) }, { "circle", circle }, { "color", color } });
    }
    platter["rows"] = std::move(result);
}

json storeState()
{
    // Read as the product reads it: only regular files, each with a size
    // limit, parsed again only when it changed.
    auto& folder = eventkit::CalendarFolder::shared();
    folder.refresh();
    json calendars = json::array();
    json reminders = json::array();
    const std::string zone = platform::deviceTimeZone();
    for (const auto& file : folder.files()) {
        if (file->hasEvents() || !file->hasTodos())
            calendars.push_back({ { "title", file->title() }, { "writable", file->writable() }, { "color", file->color() } });
        for (const auto& todo : file->todos()) {
            json due = nullptr;
            // An absent due stays null. A date-only due is written as a bare date. Any other due
            // is turned into an instant in the device zone and then formatted there.
            if (todo.due)
                due = todo.due->isDate ? json(twoDigitDate(todo.due->wall)) : json(formatLocalDateTime(file->instant(*todo.due, zone), zone));
            reminders.push_back({ { "list", file->title() }, { "title", todo.title }, { "due", due }, { "completed", todo.completed } });
        }
    }
    return { { "calendars", std::move(calendars) }, { "reminders", std::move(reminders) } };
}

}

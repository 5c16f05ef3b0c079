#pragma once

// A device with an empty store folder, a manual clock and a zone, for the
// store's tests; files of the store are written by name.

#include "support/TemporaryDeviceRoot.h"

#include "platform/services/eventkit/EKCalendar.h"
#include "platform/services/eventkit/EKEvent.h"
#include "platform/services/eventkit/EKEventStore.h"
#include "platform/services/eventkit/EKPredicate.h"
#include "platform/services/eventkit/EKReminder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tavrin::test {

class StoreTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The host path of a store file.
    std::string storePath(const std::string& name) const;
    void writeStoreFile(const std::string& name, const std::string& bytes);
    // Copies a file of the test data into the store.
    void installDataFile(const std::string& name);
    std::string readStoreFile(const std::string& name) const;
    void makeReadOnly(const std::string& name);

    rt::Ref<EKEventStore> store();
    // Every event overlapping [from, to) in every event calendar.
    std::vector<rt::Ref<EKEvent>> events(double from, double to);
    std::vector<rt::Ref<EKReminder>> reminders(std::optional<double> from, std::optional<double> to);
    std::vector<std::string> titles(const std::vector<rt::Ref<EKEvent>>&);

    // A local date-time in the device's zone ("2024-03-05 09:00").
    static double local(const char*);
    // A UTC date-time given as "20240305T090000".
    static double utc(const char*);

    TemporaryDeviceRoot m_root;
};

// A VCALENDAR around the components, with CRLF line ends.
std::string calendarFile(const std::string& body, const std::string& header = "");

}

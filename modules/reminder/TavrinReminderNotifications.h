#pragma once

// The names of the notifications a reminder row posts after it saved its
// reminder (object: the row), exported under their own names.

extern "C" {
__attribute__((visibility("default"))) extern const char* const EKRSRefreshDataNotification;
__attribute__((visibility("default"))) extern const char* const EKRSFailureNotification;
}

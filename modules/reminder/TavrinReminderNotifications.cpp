/*
 * Defines the two exported notification names, each string spelling its own name.
 */
#include "TavrinReminderNotifications.h"

const char* const EKRSRefreshDataNotification = "EKRSRefreshDataNotification";
const char* const EKRSFailureNotification = "EKRSFailureNotification";

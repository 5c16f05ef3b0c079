#pragma once

// Whether the pill is meant to be out of sight, so that the stock status-bar
// items it covers should show instead: a blacklisted application is in
// front (the cover sheet away, the home screen not showing), or the device
// is locked and the user hid the pill on the lock screen ("enableLS"). The
// settings and the blacklist are read afresh at each call. The pill
// container hides the pill by the same conditions.

namespace tavrin {

bool pillHidingTest();

}

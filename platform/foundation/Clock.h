#pragma once

// The current date, from the main run loop's clock (real or manual; see
// NSRunLoop.h). Dates are seconds since 1970 as a double.

namespace platform {

double now();

}

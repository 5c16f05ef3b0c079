#pragma once

// Forward declarations of the Foundation layer.

class NSBundle;
class NSCalendar;
class NSDateFormatter;
class NSNotification;
class NSNotificationCenter;
class NSNumber;
class NSProcessInfo;
class NSRunLoop;
class NSString;
class NSTimer;
class NSValue;
class Value;

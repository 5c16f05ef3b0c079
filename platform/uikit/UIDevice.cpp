/*
 * Serves one device object for the whole process and answers its questions from shared state. The
 * idiom is a process-wide atomic that platform::setUserInterfaceIdiom writes and
 * userInterfaceIdiom and model read. The version string is built from the process information each
 * time it is asked for.
 */
#include "UIDevice.h"

#include "platform/foundation/ProcessInfo.h"

#include <atomic>

namespace {

std::atomic<int>& idiom()
{
    // Phone until platform::setUserInterfaceIdiom stores another value.
    static std::atomic<int> s_idiom { UIUserInterfaceIdiomPhone };
    return s_idiom;
}

}

RT_DEFINE_CLASS(UIDevice, NSObject)
{
    rt::addMethod(meta, sel_currentDevice, [](rt::Object*, rt::SEL) { return UIDevice::currentDevice(); });
    rt::addMethod(cls, sel_userInterfaceIdiom, &UIDevice::userInterfaceIdiom);
    rt::addMethod(cls, sel_systemVersion, &UIDevice::systemVersion);
    rt::addMethod(cls, sel_systemName, &UIDevice::systemName);
    rt::addMethod(cls, sel_model, &UIDevice::model);
}

UIDevice::~UIDevice() = default;

UIDevice* UIDevice::currentDevice()
{
    // Made on the first call and never released, so the pointer stays valid for the life of the
    // process.
    static UIDevice* const s_device = rt::make<UIDevice>().leak();
    return s_device;
}

UIUserInterfaceIdiom UIDevice::userInterfaceIdiom() const
{
    return UIUserInterfaceIdiom(idiom().load(std::memory_order_relaxed));
}

std::string UIDevice::systemVersion() const
{
    auto version = NSProcessInfo::processInfo()->operatingSystemVersion();
    std::string text = std::to_string(version.major) + "." + std::to_string(version.minor);
    // 14.2.1 gives "14.2.1", but 13.0.0 gives "13.0" because a zero patch is dropped.
    if (version.patch != 0)
        text += "." + std::to_string(version.patch);
    return text;
}

std::string UIDevice::model() const
{
    // Every idiom other than pad, unspecified included, reports "iPhone".
    return userInterfaceIdiom() == UIUserInterfaceIdiomPad ? "iPad" : "iPhone";
}

namespace platform {

void setUserInterfaceIdiom(int value)
{
    idiom().store(value, std::memory_order_relaxed);
}

}

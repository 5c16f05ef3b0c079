// The front application: launching and closing its process, asking it for
// its state, and showing its scene or the frame it drew in the application
// window.

#include "platform/springboard/SpringBoard.h"

#include "platform/foundation/Clock.h"
#include "platform/foundation/DeviceRoot.h"
#include "platform/foundation/NSRunLoop.h"
#include "platform/render/Image.h"
#include "platform/services/applications/LaunchRecord.h"
#include "platform/springboard/ApplicationProcess.h"
#include "platform/springboard/InstalledApplications.h"
#include "platform/springboard/SBApplication.h"
#include "platform/springboard/SBLockScreenManager.h"
#include "platform/springboard/StatusBar.h"
#include "platform/uikit/TouchInput.h"
#include "platform/uikit/UIColor.h"
#include "platform/uikit/UIFont.h"
#include "platform/uikit/UIImage.h"
#include "platform/uikit/UIImageView.h"
#include "platform/uikit/UILabel.h"
#include "platform/uikit/UIScreen.h"
#include "platform/uikit/UIWindow.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

void SpringBoard::closeApplication()
{
    if (m_applicationProcess) {
        // The process is terminated before its handle is dropped, so no child process is left
        // running unowned.
        m_applicationProcess->terminate();
        m_applicationProcess.reset();
    }
    m_frontApplication = nullptr;
    // With no front application left, this hides the application window.
    showApplicationScene();
}

bool SpringBoard::launchApplication(const std::string& bundleIdentifier)
{
    // An identifier that is not installed is refused before the screen wakes or the lock changes.
    if (!platform::installedApplication(bundleIdentifier))
        return false;
    wakeScreen();
    unlockInterface();
    // An application already running in front only comes back into view.
    if (m_frontApplication && m_frontApplication->bundleIdentifier() == bundleIdentifier && m_applicationProcess && m_applicationProcess->isRunning()) {
        requestStatusBarStyle(m_applicationStyle);
        return true;
    }
    // Any other front application is closed first, so only one application process runs at a time.
    closeApplication();

    auto process = std::make_unique<platform::ApplicationProcess>();
    platform::ApplicationLaunch launch { platform::applicationProgramPath(), bundleIdentifier, m_applicationLaunchArguments };
    char time[64];
    // %.17g prints the time with enough digits to read back the exact same double in the launched
    // process.
    std::snprintf(time, sizeof time, "%.17g", platform::now());
    launch.deviceArguments.insert(launch.deviceArguments.end(), { "--time", time, "--orientation", std::to_string(long(m_orientation)) });
    std::string error;
    // On failure the error text is not used; the caller only gets false.
    if (!process->launch(launch, error)) {
        // The application never came: what was in front stays, the home
        // screen when nothing was.
        if (!m_showingHomescreen)
            homeScreenWillAppear();
        requestStatusBarStyle(frontStatusBarStyle());
        return false;
    }
    // Sends the home screen its disappearance calls only if it was showing, then marks it hidden.
    homeScreenWillDisappear();
    m_applicationStyle = process->statusBarStyle();
    m_applicationProcess = std::move(process);
    m_frontApplication = SBApplication::applicationWithBundleIdentifier(bundleIdentifier);
    showApplicationScene();
    // On a device that runs on the real clock the screen shows what the
    // application draws from the start (the scenario runner asks for it
    // with each picture instead).
    if (!NSRunLoop::mainRunLoop()->usesManualClock())
        showApplicationFrame();
    requestStatusBarStyle(m_applicationStyle);
    platform::applications::recordLaunch(bundleIdentifier);
    return true;
}

// The second argument is ignored; this just forwards to launchApplication.
bool SpringBoard::launchApplicationWithIdentifier(std::string bundleIdentifier, bool)
{
    return launchApplication(bundleIdentifier);
}

void SpringBoard::setFrontMostApplication(SBApplication* application)
{
    m_frontApplication = rt::Ref<SBApplication>(application);
    // Clearing the front application leaves the home-screen flag as it was.
    if (application)
        m_showingHomescreen = false;
}

std::optional<std::string> SpringBoard::frontApplicationState()
{
    // With no process there is no application, and nothing is closed or shown.
    if (!m_applicationProcess)
        return std::nullopt;
    std::optional<std::string> state;
    if (m_applicationProcess->isRunning()) {
        char line[64];
        std::snprintf(line, sizeof line, "state %.17g", platform::now());
        state = m_applicationProcess->request(line);
    }
    // A missing answer, whether the process has stopped or the request failed, is taken to mean
    // the application has died.
    if (state)
        return state;
    // The application died: SpringBoard goes on without it.
    closeApplication();
    // While locked the cover sheet stays in front, so the home screen is not brought up under it.
    if (!SBLockScreenManager::sharedInstance()->isUILocked()) {
        homeScreenWillAppear();
        requestStatusBarStyle(homeScreenStyle);
    }
    return std::nullopt;
}

std::optional<std::string> SpringBoard::frontApplicationRequest(const std::string& line)
{
    // Requests are forwarded only to a running process; otherwise the caller gets nothing.
    if (!m_applicationProcess || !m_applicationProcess->isRunning())
        return std::nullopt;
    return m_applicationProcess->request(line);
}

namespace {

constexpr const char* applicationFramePath = "/var/tmp/application-frame.pixels";

// Quotes and backslashes get a backslash before them, and control characters below 0x20 are
// dropped rather than escaped: a"b becomes "a\"b".
std::string jsonString(const std::string& text)
{
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\')
            quoted += '\\';
        if (static_cast<unsigned char>(c) < 0x20)
            continue;
        quoted += c;
    }
    return quoted + "\"";
}

}

bool SpringBoard::showApplicationFrame()
{
    if (!m_applicationProcess || !m_applicationProcess->isRunning())
        return false;
    auto hostPath = platform::devicePath(applicationFramePath);
    if (!hostPath || !platform::createHostDirectories(std::filesystem::path(*hostPath).parent_path().string()))
        return false;
    std::error_code error;
    // Removing the old file first means a render that writes nothing cannot leave the previous
    // frame to be loaded; a failed removal is ignored.
    std::filesystem::remove(*hostPath, error);
    char time[64];
    std::snprintf(time, sizeof time, "%.17g", platform::now());
    auto answer = m_applicationProcess->request("{\"cmd\":\"render\",\"path\":" + jsonString(*hostPath) + ",\"time\":" + time + "}");
    // The answer is checked by substring only; without "ok":true no frame is shown and the window
    // keeps what it had.
    if (!answer || answer->find("\"ok\":true") == std::string::npos)
        return false;
    m_applicationAnimatingUntil = 0;
    if (auto until = answer->find("\"animatingUntil\":"); until != std::string::npos)
        m_applicationAnimatingUntil = std::strtod(answer->c_str() + until + std::strlen("\"animatingUntil\":"), nullptr);
    auto image = UIImage::imageWithRenderImage(render::loadPixels(*hostPath), UIScreen::mainScreen()->scale());
    if (!image)
        return false;
    UIWindow* window = m_applicationWindow.get();
    // The subview list is copied first because each removal changes the window's own list.
    for (auto subview : std::vector<rt::Ref<UIView>>(window->subviews()))
        subview->removeFromSuperview();
    auto frame = UIImageView::initWithImage(image.get());
    frame->setFrame(UIScreen::mainScreen()->bounds());
    window->addSubview(frame.get());
    return true;
}

bool SpringBoard::applicationTakesTouchAt(CGPoint screenPoint)
{
    // Without a running process or an application window, no touch belongs to the application.
    if (!m_applicationProcess || !m_applicationProcess->isRunning() || !m_applicationWindow)
        return false;
    UIView* hit = platform::hitTestScreen(screenPoint);
    // A hit on any view inside the application window counts, not only on the window itself.
    return hit && hit->window() == m_applicationWindow.get();
}

// The front application's scene: its screen, in its own colours, with its name.
void SpringBoard::showApplicationScene()
{
    UIWindow* window = m_applicationWindow.get();
    for (auto subview : std::vector<rt::Ref<UIView>>(window->subviews()))
        subview->removeFromSuperview();
    const auto* installed = m_frontApplication ? platform::installedApplication(m_frontApplication->bundleIdentifier()) : nullptr;
    // With no front application, or one no longer installed, the window is hidden and left empty.
    if (!installed) {
        rt::send(window, UIView::sel_setHidden, true);
        return;
    }
    // A light-content status bar marks a dark application, so its window is black with a white
    // title; any other style gets a white window with a black title.
    bool darkApplication = installed->statusBarStyle == platform::StatusBarStyleLightContent;
    window->setBackgroundColor(darkApplication ? UIColor::blackColor() : UIColor::whiteColor());
    CGRect screen = UIScreen::mainScreen()->bounds();
    auto title = create<UILabel>();
    // The title starts 12 points below the status bar and spans the screen's width.
    title->setFrame(CGRect { { 0, platform::statusBarHeight() + 12 }, { screen.size.width, 40 } });
    title->setText(std::string(installed->displayName));
    title->setFont(UIFont::systemFontOfSize(34, 0.4).get());
    title->setTextColor(darkApplication ? UIColor::whiteColor() : UIColor::blackColor());
    title->setTextAlignment(NSTextAlignmentCenter);
    window->addSubview(title.get());
    rt::send(window, UIView::sel_setHidden, false);
}

#include "PillHidingTest.h"

#include "framework/TavrinSettings.h"
#include "host/SpringBoardQueries.h"
#include "platform/outside/SparkAppList.h"

namespace tavrin {

bool pillHidingTest()
{
    namespace sb = springboard;
    if (sb::isCoverSheetPushedAway() && !sb::isShowingHomescreen()) {
        auto front = sb::frontMostApplicationBundleIdentifier();
        if (front && SparkAppList::doesIdentifier(std::string(blacklistIdentifier), std::string(blacklistKey), *front))
            return true;
    }
    // The lock state is asked first: the settings file is read only when it matters.
    return sb::isUILocked() && !readBool(key::enableLS);
}

}

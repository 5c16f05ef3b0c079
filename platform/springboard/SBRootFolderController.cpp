/*
 * Keeps only the editing flag, set through the runtime by setEditing:animated:; the animated
 * argument is ignored.
 */
#include "platform/springboard/SBRootFolderController.h"

RT_DEFINE_CLASS(SBRootFolderController, NSObject)
{
    rt::addMethod(cls, sel_setEditing_animated, &SBRootFolderController::setEditing);
}

SBRootFolderController::~SBRootFolderController() = default;

void SBRootFolderController::setEditing(bool editing, bool)
{
    m_editing = editing;
}

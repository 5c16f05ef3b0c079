#pragma once

// The home screen's root folder of icons. Icon editing (the icons jiggle
// and can be moved) starts and ends with setEditing:animated:.

#include "platform/runtime/NSObject.h"

class SBRootFolderController : public NSObject {
    RT_DECLARE_CLASS(SBRootFolderController)
public:
    static inline const rt::Sel<void(bool, bool)> sel_setEditing_animated { "setEditing:animated:" };

    void setEditing(bool editing, bool animated);
    bool isEditing() const { return m_editing; }

    SBRootFolderController() = default;
    ~SBRootFolderController() override;

private:
    bool m_editing { false };
};

#pragma once

// A calendar or reminder list of the store: one file of its folder.

#include "platform/runtime/NSObject.h"

#include <optional>
#include <string>

class UIColor;

class EKCalendar : public NSObject {
    RT_DECLARE_CLASS(EKCalendar)
public:
    // Optional like every "title" of the system; always set here.
    static inline const rt::Sel<std::optional<std::string>()> sel_title { "title" };
    static inline const rt::Sel<bool()> sel_allowsContentModifications { "allowsContentModifications" };
    static inline const rt::Sel<rt::Ref<UIColor>()> sel_uiColor { "uiColor" };

    static rt::Ref<EKCalendar> make(std::string fileName, std::string title, std::string color, bool writable);

    std::string title() const { return m_title; }
    bool allowsContentModifications() const { return m_writable; }
    rt::Ref<UIColor> uiColor() const;
    // "#RRGGBB".
    const std::string& colorHex() const { return m_color; }
    // The file's name in the store's folder.
    const std::string& fileName() const { return m_fileName; }

private:
    std::string m_fileName;
    std::string m_title;
    std::string m_color;
    bool m_writable { false };
};

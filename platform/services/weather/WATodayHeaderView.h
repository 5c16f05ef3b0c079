#pragma once

// The header of a weather platter: the city, the condition in words, its
// picture and the temperature, and, when the weather source has one, an
// alert. Each text sits in a label inside the contentView of a vibrant
// UIVisualEffectView; the picture is an image view of the header itself.
//
// _updateContent restyles the header from the content last given: it makes
// what is missing (the alert's label is added at the first update after an
// alert appears, and removed at the first one after it goes), and gives every
// label the system's colour and every effect view its vibrancy again.

#include "platform/uikit/UIImage.h"
#include "platform/uikit/UIImageView.h"
#include "platform/uikit/UILabel.h"
#include "platform/uikit/UIView.h"
#include "platform/uikit/UIVisualEffectView.h"

#include <optional>
#include <string>
#include <vector>

class WATodayHeaderView : public UIView {
    RT_DECLARE_CLASS(WATodayHeaderView)
public:
    static inline const rt::Sel<void()> sel__updateContent { "_updateContent" };

    struct Content {
        std::string locationName;
        std::string conditionDescription;
        std::string temperature;
        rt::Ref<UIImage> conditionImage;
        std::optional<std::string> alert;
    };

    // Takes effect at the next _updateContent.
    void setContent(Content content) { m_content = std::move(content); }
    const Content& content() const { return m_content; }
    void updateContent();
    void layoutSubviews();

    UIImageView* conditionImageView() const { return m_conditionImageView.get(); }
    UILabel* alertLabel() const { return m_alertLabel.get(); }

    WATodayHeaderView();
    ~WATodayHeaderView() override;

private:
    struct Text {
        rt::Ref<UIVisualEffectView> effectView;
        rt::Ref<UILabel> label;
    };
    Text makeText(double fontSize, double weight, NSTextAlignment alignment);
    void restyle(Text&, double alpha);

    Content m_content;
    Text m_location;
    Text m_description;
    Text m_temperature;
    Text m_alert;
    rt::Ref<UIImageView> m_conditionImageView;
    rt::Ref<UILabel> m_alertLabel;
};

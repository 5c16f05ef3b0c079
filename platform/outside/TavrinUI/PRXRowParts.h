#pragma once

// Parts that several rows share: their title and subtitle labels, placed the
// same way in every titled row.

#include "PRXMetrics.h"

#include "platform/uikit/UIColor.h"
#include "platform/uikit/UIFont.h"
#include "platform/uikit/UILabel.h"

#include <algorithm>

namespace prx {

inline rt::Ref<UILabel> makeTitleLabel()
{
    auto label = rt::make<UILabel>();
    label->setFont(UIFont::systemFontOfSize(metrics::titleFontSize).get());
    return label;
}

inline rt::Ref<UILabel> makeSubtitleLabel()
{
    auto label = rt::make<UILabel>();
    label->setFont(UIFont::systemFontOfSize(metrics::subtitleFontSize).get());
    const auto* gray = metrics::subtitleGray;
    label->setTextColor(UIColor::colorWithRed(gray[0], gray[1], gray[2], 1).get());
    return label;
}

// The title over the subtitle, left in the row, leaving `trailing` points at
// the right for a control. Without a subtitle the title is centred vertically.
inline void layoutTitleAndSubtitle(UILabel* title, UILabel* subtitle, CGRect bounds, double trailing)
{
    double width = std::max(0.0, bounds.size.width - metrics::rowMargin - trailing);
    double height = bounds.size.height;
    if (!subtitle || subtitle->text().empty()) {
        title->setFrame(CGRectMake(metrics::rowMargin, 0, width, height));
        if (subtitle)
            subtitle->setFrame(CGRectMake(metrics::rowMargin, height, width, 0));
        return;
    }
    title->setFrame(CGRectMake(metrics::rowMargin, height / 2 - 21, width, 22));
    subtitle->setFrame(CGRectMake(metrics::rowMargin, height / 2 + 1, width, 18));
}

}

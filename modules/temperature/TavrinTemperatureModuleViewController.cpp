/*
 * Builds and feeds the temperature pill. init makes the condition image view and the right-aligned
 * label, adds a hidden system weather widget controller as a child to serve as data source, and
 * makes the weather platter by class name. updatePillData passes the widget's today model to the
 * platter, asks the widget to update, then copies its conditions image and temperature text into
 * the pill. viewWillLayoutSubviews and placeLabel put the icon at the left and the label at the
 * right edge.
 */
#include "TavrinTemperatureModuleViewController.h"

#include "framework/TavrinModule.h"
#include "framework/TavrinPillContainer.h"
#include "framework/TavrinWeatherPlatter.h"
#include "platform/services/weather/WALockscreenWidgetViewController.h"
#include "platform/services/weather/WAWeatherPlatterViewController.h"
#include "platform/uikit/UIColor.h"
#include "platform/uikit/UIFont.h"
#include "platform/uikit/UIImage.h"
#include "platform/uikit/UIImageView.h"
#include "platform/uikit/UILabel.h"

namespace {

constexpr double iconInset = 2.0;
constexpr double sideMargin = 10.0;
constexpr double fontSize = 12.0;

using Widget = WALockscreenWidgetViewController;
using Platter = WAWeatherPlatterViewController;

// A new object of a system class found by name, or nil when the class is
// missing from this system.
template<typename T>
rt::Ref<T> makeObjectOfClassNamed(const char* name)
{
    rt::Class* cls = rt::getClass(name);
    if (!cls)
        return nullptr;
    rt::Ref<rt::Object> object = cls->createInstance();
    // An init that returns nil yields nil too; otherwise the allocated object itself is cast to T.
    if (!rt::send(object.get(), NSObject::sel_init))
        return nullptr;
    return rt::Ref<T>(rt::cast<T>(object.get()));
}

}

RT_DEFINE_CLASS(TavrinTemperatureModuleViewController, TavrinContentModule)
{
}

TavrinTemperatureModuleViewController::TavrinTemperatureModuleViewController() = default;
TavrinTemperatureModuleViewController::~TavrinTemperatureModuleViewController() = default;

rt::Object* TavrinTemperatureModuleViewController::init()
{
    if (!rt::sendSuper(this, classObject(), NSObject::sel_init))
        return nullptr;

    m_conditionImageView = create<UIImageView>();
    // Aspect fit keeps the condition picture's proportions inside the square frame that layout
    // gives it.
    rt::send(static_cast<UIView*>(m_conditionImageView.get()), UIView::sel_setContentMode, static_cast<int>(UIViewContentModeScaleAspectFit));
    rt::send(static_cast<UIView*>(m_conditionImageView.get()), UIView::sel_setTintColor, UIColor::whiteColor());
    rt::send(view(), UIView::sel_addSubview, static_cast<UIView*>(m_conditionImageView.get()));

    m_temperatureLabel = create<UILabel>();
    m_temperatureLabel->setTextAlignment(NSTextAlignmentRight);
    m_temperatureLabel->setTextColor(rt::send(TavrinPillContainer::sharedInstance(), TavrinPillContainer::sel_textColor).get());
    m_temperatureLabel->setFont(UIFont::systemFontOfSize(fontSize, UIFontWeightSemibold).get());
    rt::send(view(), UIView::sel_addSubview, static_cast<UIView*>(m_temperatureLabel.get()));

    // The data source lives in the pill, invisible and out of the way of touches.
    m_weatherController = makeObjectOfClassNamed<UIViewController>("WALockscreenWidgetViewController");
    if (m_weatherController) {
        // The child is added before it is told of its new parent, the order that view controller
        // containment expects.
        rt::send(this, UIViewController::sel_addChildViewController, m_weatherController.get());
        rt::send(m_weatherController.get(), UIViewController::sel_didMoveToParentViewController, static_cast<UIViewController*>(this));
        UIView* widgetView = rt::send(m_weatherController.get(), UIViewController::sel_view);
        // Zero alpha and hidden together keep the widget's view out of sight and out of
        // hit-testing, while its controller stays in the hierarchy.
        rt::send(widgetView, UIView::sel_setAlpha, 0.0);
        rt::send(widgetView, UIView::sel_setHidden, true);
        rt::send(view(), UIView::sel_addSubview, widgetView);
    }

    // The platter is nil when no class of that name is registered.
    setPlatterViewController(makeObjectOfClassNamed<UIViewController>(TavrinWeatherPlatter::className));
    return this;
}

void TavrinTemperatureModuleViewController::updatePillData()
{
    UIViewController* platter = platterViewController().get();
    UIViewController* widget = m_weatherController.get();
    rt::send(platter, TavrinWeatherPlatter::sel_setTavrinView, true);
    // The platter gets the model the widget holds before this call's updateWeather, then redraws
    // from it.
    rt::send(platter, Platter::sel_setModel, rt::send(widget, Widget::sel_todayModel).get());
    rt::send(platter, Platter::sel__updateViewContent);

    rt::send(widget, Widget::sel_updateWeather);
    rt::send(m_conditionImageView.get(), UIImageView::sel_setImage, rt::send(widget, Widget::sel__conditionsImage).get());
    rt::send(m_temperatureLabel.get(), UILabel::sel_setText, rt::send(widget, Widget::sel__temperature));
    // The new text may change the label's width, so it is placed again.
    placeLabel();
}

void TavrinTemperatureModuleViewController::setDarkModeEnabled(bool enabled)
{
    m_temperatureLabel->setTextColor(tavrin::applyPillDarkMode(this, enabled));
}

void TavrinTemperatureModuleViewController::placeLabel()
{
    CGRect frame = view()->frame();
    UIView* label = m_temperatureLabel.get();
    rt::send(label, UIView::sel_sizeToFit);
    CGSize size = label->frame().size;
    // Sized to fit, then right-aligned 10 in from the edge and centred vertically: in a 200×30
    // pill, a 40×15 label lands at (150, 7.5).
    rt::send(label, UIView::sel_setFrame, CGRectMake(frame.size.width - size.width - sideMargin, frame.size.height / 2 - size.height / 2, size.width, size.height));
}

void TavrinTemperatureModuleViewController::viewWillLayoutSubviews()
{
    double height = view()->frame().size.height;
    // A square of the pill's height less 2 on each side, 10 from the left: a height of 30 gives
    // (10, 2, 26, 26).
    rt::send(static_cast<UIView*>(m_conditionImageView.get()), UIView::sel_setFrame,
        CGRectMake(sideMargin, iconInset, height - 2 * iconInset, height - 2 * iconInset));
    placeLabel();
}

bool TavrinTemperatureModuleViewController::hasExpandableContent()
{
    return true;
}

double TavrinTemperatureModuleViewController::expandedContentHeight()
{
    return platterHeight;
}

// The bundle's principal class: hands the host this one pill view controller.
TAVRIN_MODULE_PRINCIPAL_CLASS(TavrinTemperatureModule, TavrinTemperatureModuleViewController);

/*
 * Drives buttons, gesture recognizers, segmented controls, sliders, switches and text fields
 * through simulated platform touches and keystrokes. Each test records control events, delegate
 * calls and keyboard notifications as strings in one ControlRecorder log, then compares the whole
 * sequence. SetUp puts the main run loop on a manual clock, shows a key window and subscribes to
 * keyboard notifications. TearDown cancels any touch still down, ends editing, drops the observers
 * and hides the window, so no touch, keyboard or observer state carries into the next test.
 */
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/NSRunLoop.h"
#include "platform/uikit/TouchInput.h"
#include "platform/uikit/UIButton.h"
#include "platform/uikit/UILabel.h"
#include "platform/uikit/UILongPressGestureRecognizer.h"
#include "platform/uikit/UISegmentedControl.h"
#include "platform/uikit/UISlider.h"
#include "platform/uikit/UISwitch.h"
#include "platform/uikit/UITapGestureRecognizer.h"
#include "platform/uikit/UITextField.h"
#include "platform/uikit/UIWindow.h"

#include <gtest/gtest.h>

namespace {

// Collects control events and text-field delegate calls as readable strings.
class ControlRecorder : public NSObject {
    // Registers the class with the runtime; its methods are attached by the RT_DEFINE_CLASS body
    // below, not declared here.
    RT_DECLARE_CLASS(ControlRecorder)
public:
    // Each selector is typed with the signature of the method bound to it, so sends and the
    // lambdas below must agree.
    static inline const rt::Sel<void(UIButton*)> sel_buttonPressed { "buttonPressed:" };
    static inline const rt::Sel<void(UISegmentedControl*)> sel_segmentChanged { "segmentedControl:" };
    static inline const rt::Sel<void(rt::Object*, UIEvent*)> sel_changed { "changed:event:" };
    static inline const rt::Sel<void()> sel_touchedDown { "touchedDown" };
    static inline const rt::Sel<void(UIGestureRecognizer*)> sel_gesture { "gesture:" };

    std::vector<std::string> log;
    // When false, the return delegate call logs but leaves the field editing, as the
    // field-switching test needs.
    bool resignOnReturn { true };
};

// Each lambda receives the runtime receiver and casts it to ControlRecorder to reach the log.
RT_DEFINE_CLASS(ControlRecorder, NSObject)
{
    rt::addMethod(cls, sel_buttonPressed, [](rt::Object* self, rt::SEL, UIButton* button) {
        // A button with no title logs "pressed " with a trailing space, as the ancestor-gesture
        // test expects.
        static_cast<ControlRecorder*>(self)->log.push_back("pressed " + button->currentTitle().value_or(""));
    });
    rt::addMethod(cls, sel_segmentChanged, [](rt::Object* self, rt::SEL, UISegmentedControl* control) {
        static_cast<ControlRecorder*>(self)->log.push_back("segment " + std::to_string(control->selectedSegmentIndex()));
    });
    rt::addMethod(cls, sel_changed, [](rt::Object* self, rt::SEL, rt::Object* sender, UIEvent* event) {
        // Logs the sender's runtime class name, and " by touch" only when an event is passed.
        static_cast<ControlRecorder*>(self)->log.push_back(std::string("changed ") + rt::classOf(sender)->name() + (event ? " by touch" : ""));
    });
    rt::addMethod(cls, sel_touchedDown, [](rt::Object* self, rt::SEL) { static_cast<ControlRecorder*>(self)->log.push_back("down"); });
    rt::addMethod(cls, sel_gesture, [](rt::Object* self, rt::SEL, UIGestureRecognizer* recognizer) {
        // Logs the recognizer state as its integer value, so the expected strings hold raw
        // numbers.
        static_cast<ControlRecorder*>(self)->log.push_back("gesture " + std::to_string(recognizer->state()));
    });
    rt::addMethod(cls, UITextField::sel_textFieldShouldReturn, [](rt::Object* self, rt::SEL, UITextField* field) {
        auto* recorder = static_cast<ControlRecorder*>(self);
        recorder->log.push_back("should return");
        // Resigning here is what ends editing when return is pressed; the delegate answers true
        // either way.
        if (recorder->resignOnReturn)
            rt::send(field, UIResponder::sel_resignFirstResponder);
        return true;
    });
    rt::addMethod(cls, UITextField::sel_textFieldDidEndEditing, [](rt::Object* self, rt::SEL, UITextField* field) {
        static_cast<ControlRecorder*>(self)->log.push_back("ended " + field->text());
    });
}

class Controls : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Timers fire only when the test advances the run loop, which the long-press test relies
        // on.
        NSRunLoop::mainRunLoop()->useManualClock(1000);
        window = create<UIWindow>();
        rt::send(window.get(), UIWindow::sel_makeKeyAndVisible);
        recorder = create<ControlRecorder>();
        // Keyboard notification names go into the same log, so their order against delegate calls
        // can be checked.
        for (const char* name : { UIKeyboardWillShowNotification, UIKeyboardWillHideNotification }) {
            tokens.push_back(NSNotificationCenter::defaultCenter()->addObserverForName(name, nullptr,
                [this](NSNotification* note) { recorder->log.push_back(note->name()); }));
        }
    }
    void TearDown() override
    {
        // Releases any touch a failed test left down.
        platform::touchCancel();
        // Ends editing left over from a test, which would otherwise keep the keyboard state for
        // the next one.
        if (UITextField* field = UITextField::editingField())
            rt::send(field, UIResponder::sel_resignFirstResponder);
        // The observer blocks capture `this`; they must be removed before the fixture is
        // destroyed.
        for (auto& token : tokens)
            NSNotificationCenter::defaultCenter()->removeObserver(token.get());
        rt::send(window.get(), UIView::sel_setHidden, true);
    }

    // Down and up at one point with no time or movement between them.
    void tap(CGPoint point)
    {
        platform::touchDown(point);
        platform::touchUp(point);
    }
    template<typename T>
    T* place(rt::Ref<T> view, CGRect frame, UIView* parent = nullptr)
    {
        rt::send(view.get(), UIView::sel_setFrame, frame);
        rt::send(parent ? parent : window.get(), UIView::sel_addSubview, static_cast<UIView*>(view.get()));
        return view.get();
    }

    rt::Ref<UIWindow> window;
    rt::Ref<ControlRecorder> recorder;
    // Observer tokens kept for removal in TearDown.
    std::vector<rt::Ref<rt::Object>> tokens;
};

TEST_F(Controls, AButtonSendsTouchUpInsideOnlyForATouchThatEndsInside)
{
    auto* button = place(UIButton::buttonWithType(UIButtonTypeSystem), CGRectMake(100, 100, 100, 44));
    // Sent through the runtime, so the optional title and the state as unsigned long must match
    // the selector's types.
    rt::send(button, UIButton::sel_setTitle_forState, std::optional<std::string>("Save"), static_cast<unsigned long>(UIControlStateNormal));
    rt::send(button, UIControl::sel_addTarget_action_forControlEvents, static_cast<rt::Object*>(recorder.get()),
        ControlRecorder::sel_buttonPressed.sel(), static_cast<unsigned long>(UIControlEventTouchUpInside));
    button->addTarget(recorder, ControlRecorder::sel_touchedDown, UIControlEventTouchDown);
    EXPECT_EQ(button->titleLabel()->text(), "Save");

    platform::touchDown({ 150, 120 });
    EXPECT_TRUE(button->isHighlighted());
    platform::touchUp({ 150, 120 });
    EXPECT_FALSE(button->isHighlighted());
    // Touch-down fires on the press and touch-up-inside on the lift, in that order.
    EXPECT_EQ(recorder->log, (std::vector<std::string> { "down", "pressed Save" }));

    // Dragged off before the lift: no touch-up-inside.
    platform::touchDown({ 150, 120 });
    // y = 200 is below the button's 100–144 span, so the highlight goes off.
    platform::touchMove({ 150, 200 });
    EXPECT_FALSE(button->isHighlighted());
    platform::touchUp({ 150, 200 });
    // Only the touch-down entry is added: three entries in all.
    EXPECT_EQ(recorder->log.size(), 3u);

    // A disabled button does nothing; removing the target stops its action.
    rt::send(button, UIControl::sel_setEnabled, false);
    // The disabled button logs nothing, not even touch-down.
    tap({ 150, 120 });
    rt::send(button, UIControl::sel_setEnabled, true);
    button->removeTarget(recorder, ControlRecorder::sel_buttonPressed, UIControlEventTouchUpInside);
    tap({ 150, 120 });
    // After removal only the touch-down target is left, so the last tap adds a lone "down".
    EXPECT_EQ(recorder->log, (std::vector<std::string> { "down", "pressed Save", "down", "down" }));
}

TEST_F(Controls, ButtonsAndTheGesturesOfTheirAncestors)
{
    auto row = createWithFrame<UIView>(CGRectMake(0, 100, 390, 60));
    rt::send(window.get(), UIView::sel_addSubview, row.get());
    auto* button = place(UIButton::buttonWithType(UIButtonTypeCustom), CGRectMake(0, 0, 390, 60), row);
    button->addTarget(recorder, ControlRecorder::sel_buttonPressed, UIControlEventTouchUpInside);
    auto tap = UITapGestureRecognizer::initWithTarget(recorder, ControlRecorder::sel_gesture);
    auto press = UILongPressGestureRecognizer::initWithTarget(recorder, ControlRecorder::sel_gesture);
    rt::send(row.get(), UIView::sel_addGestureRecognizer, static_cast<UIGestureRecognizer*>(tap.get()));
    rt::send(row.get(), UIView::sel_addGestureRecognizer, static_cast<UIGestureRecognizer*>(press.get()));

    // The ancestor's tap does not take a tap on the button.
    this->tap({ 50, 130 });
    // The custom button has no title, hence "pressed "; the row's tap recognizer logs nothing.
    EXPECT_EQ(recorder->log, (std::vector<std::string> { "pressed " }));

    // A long press does, and the button's touch is cancelled.
    platform::touchDown({ 50, 130 });
    // Holding for half a second on the manual clock lets the long press begin, which cancels the
    // button's touch and clears its highlight.
    NSRunLoop::mainRunLoop()->advance(0.5);
    EXPECT_FALSE(button->isHighlighted());
    platform::touchUp({ 50, 130 });
    // The lift ends the long press and logs its second state; the button sends no press for the
    // cancelled touch.
    EXPECT_EQ(recorder->log, (std::vector<std::string> { "pressed ", "gesture 1", "gesture 3" }));
}

TEST_F(Controls, ASegmentedControlSelectsTheSegmentUnderTheTap)
{
    auto control = UISegmentedControl::initWithItems({ "Day", "Week", "Month" });
    EXPECT_EQ(control->numberOfSegments(), 3u);
    EXPECT_EQ(control->selectedSegmentIndex(), UISegmentedControlNoSegment);
    // The control has a width before it is placed, from its items alone.
    EXPECT_GT(control->frame().size.width, 0);
    place(control, CGRectMake(0, 100, 300, 32));
    control->addTarget(recorder, ControlRecorder::sel_segmentChanged, UIControlEventValueChanged);

    // Selecting from code sends nothing; an index past the segments is ignored.
    rt::send(control.get(), UISegmentedControl::sel_setSelectedSegmentIndex, 0L);
    // Index 3 is past the last of three segments and leaves 0 selected.
    rt::send(control.get(), UISegmentedControl::sel_setSelectedSegmentIndex, 3L);
    EXPECT_EQ(control->selectedSegmentIndex(), 0);

    // 300 points over three segments gives 100 each; x = 250 falls in segment 2.
    tap({ 250, 116 });
    EXPECT_EQ(control->selectedSegmentIndex(), 2);
    // A tap on the segment already selected sends no second event.
    tap({ 260, 110 });
    // x = 150 falls in segment 1.
    tap({ 150, 116 });
    EXPECT_EQ(recorder->log, (std::vector<std::string> { "segment 2", "segment 1" }));
    EXPECT_EQ(control->titleForSegmentAtIndex(1), "Week");
}

TEST_F(Controls, ASliderFollowsADragThatStartsOnItsThumb)
{
    auto* slider = place(createWithFrame<UISlider>(CGRectZero), CGRectMake(20, 100, 228, 31));
    slider->setMaximumValue(100);
    slider->addTarget(recorder, ControlRecorder::sel_changed, UIControlEventValueChanged);
    // 150 is clamped to the maximum of 100.
    rt::send(slider, UISlider::sel_setValue, 150.0f);
    EXPECT_EQ(slider->value(), 100);
    // The direct reset to 0 is not logged; only touch changes are.
    slider->setValue(0);

    // The thumb's centre runs from 14 to 214 in the slider: two points per unit.
    platform::touchDown({ 34, 115 });
    // Worked: x = 34 is 14 in the slider, the thumb at value 0; moving to x = 134 (local 114)
    // gives (114 − 14) / 2 = 50.
    platform::touchMove({ 134, 115 });
    EXPECT_FLOAT_EQ(slider->value(), 50);
    // Local x = 380 is past the track's end, so the value clamps to 100.
    platform::touchMove({ 400, 115 });
    platform::touchUp({ 400, 115 });
    EXPECT_FLOAT_EQ(slider->value(), 100);
    // One entry per move that changed the value; the lift at the same point adds none.
    EXPECT_EQ(recorder->log, (std::vector<std::string> { "changed UISlider by touch", "changed UISlider by touch" }));

    // A touch on the track away from the thumb moves nothing.
    platform::touchDown({ 60, 115 });
    // x = 60 (local 40) is far from the thumb, now at 214, so the drag is ignored.
    platform::touchMove({ 100, 115 });
    platform::touchUp({ 100, 115 });
    EXPECT_FLOAT_EQ(slider->value(), 100);
    EXPECT_EQ(recorder->log.size(), 2u);
}

TEST_F(Controls, ASwitchFlipsOnATapThatEndsInside)
{
    auto toggle = createWithFrame<UISwitch>(CGRectMake(100, 100, 200, 200));
    // The switch forces a 51×31 size, keeping only the requested origin.
    EXPECT_EQ(toggle->frame(), CGRectMake(100, 100, 51, 31));
    place(toggle, toggle->frame());
    toggle->addTarget(recorder, ControlRecorder::sel_changed, UIControlEventValueChanged);

    tap({ 120, 115 });
    EXPECT_TRUE(toggle->isOn());
    platform::touchDown({ 120, 115 });
    // The lift at y = 300 is outside the 100–131 span, so the switch stays on.
    platform::touchUp({ 120, 300 });
    EXPECT_TRUE(toggle->isOn());
    // Turning it off from code logs nothing; the log keeps only the tapped change.
    rt::send(toggle.get(), UISwitch::sel_setOn, false);
    EXPECT_EQ(recorder->log, (std::vector<std::string> { "changed UISwitch by touch" }));
}

TEST_F(Controls, ATextFieldEditsBetweenATapAndTheEndOfEditing)
{
    auto* field = place(createWithFrame<UITextField>(CGRectZero), CGRectMake(20, 100, 300, 40));
    field->setBorderStyle(UITextBorderStyleRoundedRect);
    field->setPlaceholder("Example");
    rt::send(field, UITextField::sel_setDelegate, static_cast<rt::Object*>(recorder.get()));

    // Typing with no field editing goes nowhere.
    platform::typeText("lost");
    EXPECT_EQ(field->text(), "");

    // The tap makes the field first responder, which posts the keyboard will-show notification
    // first in the log.
    tap({ 100, 120 });
    EXPECT_TRUE(field->isFirstResponder());
    EXPECT_TRUE(field->isEditing());
    platform::typeText("Hello wö");
    // Deleting backward removes the whole "ö", one character rather than one byte of its UTF-8
    // encoding.
    platform::deleteBackward();
    EXPECT_EQ(field->text(), "Hello w");
    platform::typeText("orld");
    // A second tap while editing changes nothing.
    tap({ 100, 120 });

    // Return asks the delegate, which ends editing here.
    platform::pressReturn();
    EXPECT_FALSE(field->isFirstResponder());
    EXPECT_EQ(recorder->log, (std::vector<std::string> {
                                 UIKeyboardWillShowNotification, "should return", "ended Hello world", UIKeyboardWillHideNotification }));
    // After editing ends, typing no longer reaches the field.
    platform::typeText("more");
    EXPECT_EQ(field->text(), "Hello world");
}

TEST_F(Controls, MovingBetweenFieldsKeepsTheKeyboardUp)
{
    auto* first = place(createWithFrame<UITextField>(CGRectZero), CGRectMake(20, 100, 300, 40));
    auto* second = place(createWithFrame<UITextField>(CGRectZero), CGRectMake(20, 200, 300, 40));
    first->setDelegate(recorder);
    // The delegate now answers return without resigning, so the first field stays editing.
    recorder->resignOnReturn = false;

    tap({ 100, 120 });
    // The newline in the typed text acts as return: it triggers the delegate call and is not
    // inserted.
    platform::typeText("one\n");
    EXPECT_TRUE(first->isEditing());
    // Tapping the second field ends the first ("ended one") and posts another will-show with no
    // will-hide between them.
    tap({ 100, 220 });
    EXPECT_TRUE(second->isEditing());
    EXPECT_FALSE(first->isEditing());
    // The second field has no delegate, so its end of editing logs only the will-hide
    // notification.
    rt::send(second, UIResponder::sel_resignFirstResponder);
    EXPECT_EQ(recorder->log, (std::vector<std::string> {
                                 UIKeyboardWillShowNotification, "should return", "ended one", UIKeyboardWillShowNotification,
                                 UIKeyboardWillHideNotification }));
}

}

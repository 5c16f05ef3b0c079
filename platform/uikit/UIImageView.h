#pragma once

// Image views draw their image into their bounds per contentMode (scale to
// fill by default, 1 aspect fit); a template image is drawn in the view's
// tint colour.

#include "platform/uikit/UIView.h"

class UIImageView : public UIView {
    RT_DECLARE_CLASS(UIImageView)
public:
    static inline const rt::Sel<rt::Object*(UIImage*)> sel_initWithImage { "initWithImage:" };
    static inline const rt::Sel<UIImage*()> sel_image { "image" };
    static inline const rt::Sel<void(UIImage*)> sel_setImage { "setImage:" };

    // A view the size of the image (zero without one).
    static rt::Ref<UIImageView> initWithImage(UIImage*);
    rt::Object* initWithImageSelector(UIImage*);

    UIImage* image() const;
    void setImage(UIImage*);
    // The image's size.
    CGSize sizeThatFits(CGSize) const;

    UIImageView();
    ~UIImageView() override;

protected:
    void fillRenderNode(render::Node&) const override;

private:
    rt::Ref<UIImage> m_image;
};

/*
 * Holds one image and reports it to the renderer as an image node. The image's point size sets the
 * initial frame and answers sizeThatFits. Setting the image marks the display as needing a redraw,
 * and the pixels, scale, template flag, tint and content mode go into the node.
 */
#include "UIImageView.h"

#include "platform/render/Node.h"
#include "platform/uikit/LayoutEngine.h"
#include "platform/uikit/UIColor.h"
#include "platform/uikit/UIImage.h"

RT_DEFINE_CLASS(UIImageView, UIView)
{
    rt::addMethod(cls, sel_initWithImage, &UIImageView::initWithImageSelector);
    rt::addMethod(cls, sel_image, &UIImageView::image);
    rt::addMethod(cls, sel_setImage, &UIImageView::setImage);
    rt::addMethod(cls, UIView::sel_sizeThatFits, &UIImageView::sizeThatFits);
}

UIImageView::UIImageView() = default;
UIImageView::~UIImageView() = default;

rt::Ref<UIImageView> UIImageView::initWithImage(UIImage* image)
{
    auto view = rt::make<UIImageView>();
    // Initialisation goes through the runtime selector, so the method registered for
    // initWithImage: does the work.
    rt::send(view.get(), sel_initWithImage, image);
    return view;
}

rt::Object* UIImageView::initWithImageSelector(UIImage* image)
{
    // With a null image the frame is zero-sized and the view holds no image.
    CGSize size = image ? image->size() : CGSizeZero;
    rt::Object* result = rt::send(this, sel_initWithFrame, CGRect { CGPointZero, size });
    setImage(image);
    return result;
}

UIImage* UIImageView::image() const
{
    return m_image.get();
}

void UIImageView::setImage(UIImage* image)
{
    // The Ref keeps the image alive for as long as the view shows it; null clears it.
    m_image = rt::Ref<UIImage>(image);
    platform::setNeedsDisplay();
}

CGSize UIImageView::sizeThatFits(CGSize) const
{
    return m_image ? m_image->size() : CGSizeZero;
}

void UIImageView::fillRenderNode(render::Node& node) const
{
    // Without pixels the node is left as the caller gave it, so nothing is drawn.
    if (!m_image || !m_image->renderImage())
        return;
    node.kind = render::Node::Kind::Image;
    node.image = m_image->renderImage();
    node.imageScale = m_image->scale();
    // A template image is drawn in the tint colour set on the next line.
    node.templateImage = m_image->isTemplate();
    node.tintColor = tintColor()->toRender();
    node.contentMode = contentMode();
}

#pragma once
// A view that shows one image; it holds a reference to the image.
#include "Platform/UIKit/UIImage.h"
#include "Platform/UIKit/UIView.h"

class UIImageView : public UIView
{
public:
    explicit UIImageView(CGRect frame = CGRect{}) : UIView(frame) {}
    // Sized to the image (in points); a null image gives an empty view.
    explicit UIImageView(std::shared_ptr<UIImage> image)
        : UIView(image ? CGRectMake(0, 0, image->width(), image->height()) : CGRect{}),
          m_Image(std::move(image))
    {
    }
    const std::shared_ptr<UIImage>& image() const { return m_Image; }
    void setImage(std::shared_ptr<UIImage> image) { m_Image = std::move(image); }

private:
    std::shared_ptr<UIImage> m_Image;
};

#include "Platform/UIKit/UIImage.h"

#include <png.h>

#include <cstring>

std::shared_ptr<UIImage> UIImage::imageWithContentsOfFile(const std::string& path)
{
    png_image image;
    std::memset(&image, 0, sizeof(image));
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return nullptr;
    image.format = PNG_FORMAT_RGBA;
    // A launch image is at most a screen; anything far larger is not one.
    if (image.width == 0 || image.height == 0 || image.width > 8192 || image.height > 8192)
    {
        png_image_free(&image);
        return nullptr;
    }
    auto result = std::shared_ptr<UIImage>(new UIImage);
    result->m_Pixels.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, result->m_Pixels.data(), 0, nullptr))
    {
        png_image_free(&image);
        return nullptr;
    }
    result->m_Width = static_cast<int>(image.width);
    result->m_Height = static_cast<int>(image.height);
    result->m_Path = path;
    const size_t slash = path.rfind('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    if (name.find("@3x") != std::string::npos)
        result->m_Scale = 3;
    else if (name.find("@2x") != std::string::npos)
        result->m_Scale = 2;
    return result;
}
